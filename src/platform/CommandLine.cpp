#include "CommandLine.h"
#include "Services.h"

std::vector<AnsiString> SplitCommandLine(const AnsiString& commandLine) {
    std::vector<AnsiString> args;
    std::size_t i = 0;
    const std::size_t n = commandLine.size();
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (true) {
        while (i < n && isBlank(commandLine[i])) ++i;
        if (i >= n) break;
        AnsiString arg;
        bool quoted = false;
        for (; i < n; ++i) {
            char c = commandLine[i];
            if (c == '"') {
                quoted = !quoted;
                continue;
            }
            if (!quoted && isBlank(c)) break;
            arg += c;
        }
        args.push_back(std::move(arg));
    }
    return args;
}

int ParamCount() {
    auto args = SplitCommandLine(sys::CommandLine());
    return args.empty() ? 0 : static_cast<int>(args.size()) - 1;
}

AnsiString ParamStr(int index) {
    if (index == 0) return sys::ModuleFileName();
    auto args = SplitCommandLine(sys::CommandLine());
    if (index < 0 || static_cast<std::size_t>(index) >= args.size()) return AnsiString();
    return args[index];
}
