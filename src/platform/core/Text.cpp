/*
 * Turns floats and outside text into short strings for messages and reports; the two message
 * functions share AppendEscaped and differ in the quotes.
 */
#include "platform/core/Text.h"

#include <charconv>
#include <cstdio>

namespace Platform {

std::string FormatFloat(float value) {
    char buffer[64];
    // The shortest form of any float fits easily in 64 characters, so the error code is not
    // checked.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

namespace {
// Escapes `text` whole; the callers cut it first.
void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        // Where char is signed, a byte such as 0xE9 would be negative and print as ffffffe9
        // without this cast.
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte > 0x7e) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
}
} // namespace

std::string EscapeForMessage(std::string_view text, std::size_t maxLength) {
    std::string out;
    // The limit counts input bytes, so escaping can make the result up to four times longer.
    AppendEscaped(out, text.substr(0, maxLength));
    if (text.size() > maxLength) out += "...";
    return out;
}

std::string QuoteForMessage(std::string_view text, std::size_t maxLength) {
    std::string out = "\"";
    AppendEscaped(out, text.substr(0, maxLength));
    out += '"';
    if (text.size() > maxLength) out += "...";
    return out;
}

} // namespace Platform
