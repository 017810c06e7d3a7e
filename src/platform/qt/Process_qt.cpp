// The process: its command line, its executable, its end.
#include "SystemPath_qt.h"
#include "Text_qt.h"
#include "services/Process.h"
#include <QCoreApplication>
#include <QStringList>
#include <climits>
#include <cstdio>
#include <unistd.h>

AnsiString sys::CommandLine() {
    // As one line the class library splits again: each argument quoted
    // where it holds a blank or is empty.
    AnsiString line = "\"" + ModuleFileName() + "\"";
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        AnsiString argument = qtbackend::Narrow(arguments[i]);
        bool quote = argument.empty() || argument.find_first_of(" \t") != AnsiString::npos;
        line += quote ? " \"" + argument + "\"" : " " + argument;
    }
    return line;
}

AnsiString sys::ModuleFileName() {
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return AnsiString();
    return qtbackend::ProgramPath(std::string(path, static_cast<std::size_t>(n)));
}

void sys::EndProcess(int code) {
    // The exit steps have run; nothing of Qt's is left to tear down.
    std::fflush(nullptr);
    ::_exit(code);
}
