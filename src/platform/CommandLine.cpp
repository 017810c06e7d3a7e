#include "CommandLine.h"
#include "services/Process.h"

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

namespace {
// The command line does not change while the program runs: split on first
// use, so a scan over thousands of arguments stays linear.
struct Arguments {
    bool split = false;
    std::vector<AnsiString> args;
};
Arguments& Kept() {
    static Arguments arguments;
    return arguments;
}
Arguments& Split() {
    Arguments& arguments = Kept();
    if (!arguments.split) {
        arguments.args = SplitCommandLine(sys::CommandLine());
        arguments.split = true;
    }
    return arguments;
}
}  // namespace

int ParamCount() {
    const auto& args = Split().args;
    return args.empty() ? 0 : static_cast<int>(args.size()) - 1;
}

AnsiString ParamStr(int index) {
    if (index == 0) return sys::ModuleFileName();
    const auto& args = Split().args;
    if (index < 0 || static_cast<std::size_t>(index) >= args.size()) return AnsiString();
    return args[index];
}

void ForgetCommandLine() {
    Arguments& arguments = Kept();
    arguments.split = false;
    arguments.args.clear();
}
