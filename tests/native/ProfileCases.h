// Reader for tests/data/profile_cases.txt, the table of profile-file cases
// (the format is described at the top of that file). Plain C++17 with no
// test framework, so the native tests and the program run under Wine
// against the system's functions share it.
#pragma once
#include <cstddef>
#include <fstream>
#include <istream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace profile_cases {

struct Step {
    enum class Kind { Get, Put };
    Kind kind = Kind::Get;
    int line = 0;  // in the table file, for messages
    std::string section;
    std::string key;
    std::string argument;  // get: the default; put: the value
    std::string expected;  // get: the value read; put: the whole file text after
    // A known difference of Wine's profile functions: what they give instead.
    bool wineDiffers = false;
    std::string wineExpected;
};

struct Case {
    std::string name;
    int line = 0;
    std::string text;  // the file text before the first step
    std::vector<Step> steps;
};

class ParseError : public std::runtime_error {
public:
    ParseError(int line, const std::string& what)
        : std::runtime_error("profile cases, line " + std::to_string(line) + ": " + what) {}
};

namespace detail {

inline int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits what follows the word into quoted fields, decoding the escapes.
inline std::vector<std::string> QuotedFields(const std::string& rest, int line) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    const std::size_t n = rest.size();
    for (;;) {
        while (i < n && (rest[i] == ' ' || rest[i] == '\t')) ++i;
        if (i == n) break;
        if (rest[i] != '"') throw ParseError(line, "expected a quoted field");
        ++i;
        std::string field;
        bool closed = false;
        while (i < n) {
            char c = rest[i++];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c != '\\') {
                field += c;
                continue;
            }
            if (i == n) break;
            char e = rest[i++];
            switch (e) {
                case 'r': field += '\r'; break;
                case 'n': field += '\n'; break;
                case 't': field += '\t'; break;
                case 'v': field += '\v'; break;
                case '0': field += '\0'; break;
                case '\\': field += '\\'; break;
                case '"': field += '"'; break;
                case 'x': {
                    int hi = i < n ? HexValue(rest[i]) : -1;
                    int lo = i + 1 < n ? HexValue(rest[i + 1]) : -1;
                    if (hi < 0 || lo < 0) throw ParseError(line, "\\x needs two hexadecimal digits");
                    field += static_cast<char>(hi * 16 + lo);
                    i += 2;
                    break;
                }
                default: throw ParseError(line, std::string("unknown escape \\") + e);
            }
        }
        if (!closed) throw ParseError(line, "unterminated quoted field");
        if (i < n && rest[i] != ' ' && rest[i] != '\t') throw ParseError(line, "fields must be separated by blanks");
        fields.push_back(field);
    }
    return fields;
}

}  // namespace detail

inline std::vector<Case> Parse(std::istream& in) {
    std::vector<Case> cases;
    std::string raw;
    int line = 0;
    bool haveText = false;
    while (std::getline(in, raw)) {
        ++line;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();  // the table itself may have CR LF
        std::size_t start = raw.find_first_not_of(" \t");
        if (start == std::string::npos || raw[start] == '#') continue;
        std::size_t wordEnd = raw.find_first_of(" \t", start);
        std::string word = raw.substr(start, wordEnd == std::string::npos ? std::string::npos : wordEnd - start);
        std::string rest = wordEnd == std::string::npos ? std::string() : raw.substr(wordEnd);

        if (word == "case") {
            std::size_t b = rest.find_first_not_of(" \t");
            std::size_t e = rest.find_last_not_of(" \t");
            if (b == std::string::npos) throw ParseError(line, "a case needs a name");
            Case c;
            c.name = rest.substr(b, e - b + 1);
            c.line = line;
            cases.push_back(c);
            haveText = false;
            continue;
        }
        if (cases.empty()) throw ParseError(line, "'" + word + "' before the first case");
        Case& current = cases.back();
        std::vector<std::string> fields = detail::QuotedFields(rest, line);
        if (word == "text") {
            if (haveText) throw ParseError(line, "a case has one text");
            if (fields.size() != 1) throw ParseError(line, "text takes one field");
            current.text = fields[0];
            haveText = true;
        } else if (word == "get" || word == "put") {
            if (!haveText) throw ParseError(line, "'" + word + "' before the case's text");
            if (fields.size() != 4) throw ParseError(line, word + " takes four fields");
            Step step;
            step.kind = word == "get" ? Step::Kind::Get : Step::Kind::Put;
            step.line = line;
            step.section = fields[0];
            step.key = fields[1];
            step.argument = fields[2];
            step.expected = fields[3];
            current.steps.push_back(step);
        } else if (word == "wine") {
            if (current.steps.empty()) throw ParseError(line, "'wine' must follow a get or put");
            if (fields.size() != 1) throw ParseError(line, "wine takes one field");
            Step& last = current.steps.back();
            if (last.wineDiffers) throw ParseError(line, "a step has one wine difference");
            if (fields[0] == last.expected) throw ParseError(line, "wine gives what the step expects: no difference");
            last.wineDiffers = true;
            last.wineExpected = fields[0];
        } else {
            throw ParseError(line, "unknown word '" + word + "'");
        }
    }
    for (const Case& c : cases)
        if (c.steps.empty()) throw ParseError(c.line, "case " + c.name + " has no steps");
    return cases;
}

inline std::vector<Case> ParseText(const std::string& table) {
    std::istringstream in(table);
    return Parse(in);
}

inline std::vector<Case> Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    return Parse(in);
}

}  // namespace profile_cases
