// Windows texts as JSON strings, for the probes that report what the program
// shows. Header-only: each probe is one file compiled on its own.
#pragma once

#include <cstdio>
#include <string>

// A JSON string literal, quotes, backslashes and control characters escaped.
// Every UTF-16 unit beyond ASCII goes out as a \u escape, which JSON reads as
// UTF-16 (pairs included): the probe converts no text itself, so it cannot
// share a fault with the program's own conversion, which it checks.
inline std::string Quoted(const std::wstring& text)
{
    std::string result = "\"";
    for (const wchar_t c : text) {
        if (c == L'"' || c == L'\\') {
            result += '\\';
            result += char(c);
        } else if (c < L' ' || c > L'~') {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", unsigned(c));
            result += escape;
        } else {
            result += char(c);
        }
    }
    return result + "\"";
}
