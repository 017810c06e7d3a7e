// The settings file's integer rule, on its own so it can be checked alone.
#include "IniFiles.h"
#include "SysUtils.h"

std::int32_t IniTextToInt(const AnsiString& text, std::int32_t defaultValue) {
    AnsiString t = text;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t = "$" + t.substr(2);
    std::int32_t value;
    return TryStrToInt(t, value) ? value : defaultValue;
}
