#include "Program.h"
#include "SysUtils.h"
#include "app/Main.h"

namespace harness {

int RunProgram(const AnsiString& arguments, std::function<void()> user) {
    return sim::RunProcess(arguments, std::move(user), &VelmoraMain);
}

AnsiString SettingsPath() { return ExtractFilePath(sim::world().exePath) + "Velmora.ini"; }

}  // namespace harness
