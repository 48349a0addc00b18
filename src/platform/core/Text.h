#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Platform {

// The general text form of a float: the shortest text that reads back as the same float,
// with "." as the decimal separator ("1.25", "0.1", "12.5", "1").
std::string FormatFloat(float value);

// Outside text (an argument, a script line, a path, a save key) as it goes into a one-line
// message: bytes outside printable ASCII become \xNN, quotes and backslashes get a backslash,
// and text longer than `maxLength` characters is cut there, with "..." after it. Every quote
// of a message is cut at kQuotedLength, paths too.
inline constexpr std::size_t kQuotedLength = 80;
std::string EscapeForMessage(std::string_view text, std::size_t maxLength = kQuotedLength);
// The same in double quotes, any "..." after the closing quote: "abc" or "abcd"...
std::string QuoteForMessage(std::string_view text, std::size_t maxLength = kQuotedLength);

} // namespace Platform
