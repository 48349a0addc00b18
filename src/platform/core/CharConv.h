#pragma once
// Locale-independent number text for floats and doubles: std::to_chars and std::from_chars where
// the standard library has them for floating point, and a stand-in of the same results where it
// does not (the browser build's library has them for integers only). Integers go to the standard
// functions directly.

#include <charconv>
#include <system_error>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define RANKS_OWN_FLOAT_CHARCONV 1
#endif

namespace Platform {

// The stand-in, built everywhere so the desktop tests hold it to the standard library's results.
namespace OwnCharConv {
// The shortest text that reads back as the same value, in fixed or scientific form, whichever is
// shorter (fixed on a tie), as std::to_chars writes it.
std::to_chars_result ToChars(char* first, char* last, float value);
std::to_chars_result ToChars(char* first, char* last, double value);
// Fixed or scientific form with `precision` digits after the point.
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision);
// The general format of std::from_chars: no leading spaces, no '+', no hexadecimal.
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);
} // namespace OwnCharConv

#if RANKS_OWN_FLOAT_CHARCONV
inline std::to_chars_result ToChars(char* first, char* last, float value) {
    return OwnCharConv::ToChars(first, last, value);
}
inline std::to_chars_result ToChars(char* first, char* last, double value) {
    return OwnCharConv::ToChars(first, last, value);
}
inline std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                                    int precision) {
    return OwnCharConv::ToChars(first, last, value, format, precision);
}
inline std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return OwnCharConv::FromChars(first, last, value);
}
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return OwnCharConv::FromChars(first, last, value);
}
#else
inline std::to_chars_result ToChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
inline std::to_chars_result ToChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}
inline std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                                    int precision) {
    return std::to_chars(first, last, value, format, precision);
}
inline std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
#endif

template <typename Int> std::from_chars_result FromChars(const char* first, const char* last, Int& value) {
    return std::from_chars(first, last, value);
}

} // namespace Platform
