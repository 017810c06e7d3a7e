// The baselines' settings file, the plain way, for both systems: one pass
// over the lines to read the four values the first view shows, and one pass
// to make the file with the six values a quit keeps (each key's line in its
// section replaced, a key not there added after its section's last line, a
// section not there added at the end). No class library.
#pragma once
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace plain {

struct Values {
    int hour = 23, minute = 59, exitMinutes = 30;
    bool clockMode = true;
};

inline std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Calls each(line) for every line, without its LF (a CR before it is the
// line's, for the writer to keep).
template <class Each>
void EachLine(std::string_view bytes, Each each) {
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        each(bytes.substr(at, end - at));
        at = end + 1;
    }
}

// key=value wherever it stands, as the first view needs.
inline Values Read(std::string_view bytes) {
    Values v;
    EachLine(bytes, [&v](std::string_view line) {
        line = Trimmed(line);
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) return;
        const std::string_view key = Trimmed(line.substr(0, eq));
        const std::string number(Trimmed(line.substr(eq + 1)));
        char* end = nullptr;
        const long value = std::strtol(number.c_str(), &end, 10);
        if (number.empty() || *end) return;
        if (key == "hour") v.hour = static_cast<int>(value);
        else if (key == "minute") v.minute = static_cast<int>(value);
        else if (key == "ExitTimer") v.exitMinutes = static_cast<int>(value);
        else if (key == "mode2") v.clockMode = value != 0;
    });
    return v;
}

// The file with the values a quit keeps; lines it adds end as the first line does.
inline std::string WithValues(std::string_view bytes, const Values& v) {
    struct Key {
        const char* section;
        const char* name;
        std::string value;
        bool seen = false;
    };
    Key keys[] = {{"Time", "hour", std::to_string(v.hour)},     {"Time", "minute", std::to_string(v.minute)},
                  {"Time", "ExitTimer", std::to_string(v.exitMinutes)}, {"Option", "mode1", "1"},
                  {"Option", "mode2", v.clockMode ? "1" : "0"}, {"Option", "tray", "0"}};
    const std::size_t firstEnd = bytes.find('\n');
    const char* newLine = firstEnd != std::string_view::npos && firstEnd > 0 && bytes[firstEnd - 1] == '\r' ? "\r\n" : "\n";
    std::string out;
    out.reserve(bytes.size() + 64);
    std::string_view section;
    auto addMissing = [&](std::string_view of) {
        for (Key& k : keys)
            if (!k.seen && of == k.section) {
                out.append(k.name).append("=").append(k.value).append(newLine);
                k.seen = true;
            }
    };
    auto ours = [&](std::string_view t) -> Key* {
        const std::size_t eq = t.find('=');
        if (eq == 0 || eq == std::string_view::npos) return nullptr;
        const std::string_view name = Trimmed(t.substr(0, eq));
        for (Key& k : keys)
            if (!k.seen && section == k.section && name == k.name) return &k;
        return nullptr;
    };
    EachLine(bytes, [&](std::string_view line) {
        const std::string_view t = Trimmed(line);
        if (!t.empty() && t.front() == '[') {
            addMissing(section);
            const std::size_t close = t.find(']');
            section = Trimmed(t.substr(1, (close == std::string_view::npos ? t.size() : close) - 1));
        } else if (Key* k = ours(t)) {
            k->seen = true;
            out.append(k->name).append("=").append(k->value);
            out.append(line.size() && line.back() == '\r' ? "\r\n" : "\n");
            return;
        }
        out.append(line).append("\n");
    });
    addMissing(section);
    for (const char* of : {"Time", "Option"}) {
        bool missing = false;
        for (const Key& k : keys) missing = missing || (!k.seen && std::strcmp(k.section, of) == 0);
        if (missing) out.append("[").append(of).append("]").append(newLine);
        addMissing(of);
    }
    return out;
}

}  // namespace plain
