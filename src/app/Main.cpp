// The entry function: the application object is prepared, the one form is
// made and the message loop runs until the form closes.
#include "app/Main.h"
#include "Forms.h"
#include "services/Places.h"
#include "window/Form1.h"

int VelmoraMain() {
    try {
        Application->Initialize();
        Application->SetTitle("Velmora");
        // Named by its full path: Windows Help would otherwise also look in
        // the current folder, which is not ours when started from Startup.
        Application->HelpFile = sys::ProgramFolder() + "Velmora.HLP";
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    }
    return 0;
}
