#include "SystemPath_qt.h"
#include "Text_qt.h"
#include <utility>
#include <vector>

namespace qtbackend {

namespace {
// The system paths whose program form lost characters, each beside that form.
std::vector<std::pair<AnsiString, std::string>>& LossyPaths() {
    static std::vector<std::pair<AnsiString, std::string>> paths;
    return paths;
}
}  // namespace

AnsiString ProgramPath(const std::string& systemPath) {
    bool lossy = false;
    AnsiString path = Narrow(QString::fromUtf8(systemPath.data(), static_cast<qsizetype>(systemPath.size())), &lossy);
    if (lossy) {
        auto& known = LossyPaths();
        bool seen = false;
        for (auto& entry : known) seen = seen || entry.second == systemPath;
        if (!seen) known.emplace_back(path, systemPath);
    }
    return path;
}

std::string SystemPath(const AnsiString& programPath) {
    // The longest known folder the path lies in gives the real bytes of its start.
    const std::pair<AnsiString, std::string>* best = nullptr;
    for (const auto& entry : LossyPaths()) {
        const AnsiString& start = entry.first;
        if (programPath.compare(0, start.size(), start) != 0) continue;
        bool atBoundary = programPath.size() == start.size() || start.back() == '/' || programPath[start.size()] == '/';
        if (atBoundary && (!best || start.size() > best->first.size())) best = &entry;
    }
    if (!best) return Widen(programPath).toStdString();
    return best->second + Widen(programPath.substr(best->first.size())).toStdString();
}

}  // namespace qtbackend
