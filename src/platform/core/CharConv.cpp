/*
 * Converts floating-point numbers to and from text through the C library, with results in the form
 * of std::to_chars and std::from_chars. Shortest output tries growing precisions until the text
 * reads back as the same value, then picks fixed or scientific form by length. Parsing first
 * refuses what strtod would take too freely, then lets it do the work.
 */
#include "platform/core/CharConv.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Platform::OwnCharConv {

namespace {

// Nothing is written when the text does not fit, and no terminating zero is added when it does.
std::to_chars_result Put(char* first, char* last, const std::string& text) {
    if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

template <typename T> bool ReadsBack(const char* text, T value) {
    // A value is read back at its own width, so a float needs only the digits that tell it from
    // other floats.
    if constexpr (sizeof(T) == sizeof(float))
        return std::strtof(text, nullptr) == value;
    else
        return std::strtod(text, nullptr) == value;
}

// The fewest significant digits that read back as `value` (positive and finite), with the power of
// ten of the first one; printf rounds correctly, so the first precision that reads back is it.
template <typename T> std::string Shortest(T value, int maxDigits, int& exponent) {
    char buffer[64];
    for (int digits = 1;; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
        // At 9 digits for float and 17 for double every finite value reads back, so the search can
        // end there.
        if (digits == maxDigits || ReadsBack(buffer, value)) break;
    }
    const char* e = std::strchr(buffer, 'e');
    exponent = std::atoi(e + 1);
    std::string out;
    // "1.25e+02" yields the digits "125" and the exponent 2.
    for (const char* p = buffer; p < e; ++p)
        if (*p != '.') out += *p;
    while (out.size() > 1 && out.back() == '0')
        out.pop_back();
    return out;
}

template <typename T> std::to_chars_result ShortestText(char* first, char* last, T value, int maxDigits) {
    if (std::isnan(value)) return Put(first, last, std::signbit(value) ? "-nan" : "nan");
    std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return Put(first, last, sign + "inf");
    // Zero is settled here because Shortest expects a positive value; its sign is kept, giving
    // "-0" for negative zero.
    if (value == 0) return Put(first, last, sign + "0");
    int exponent = 0;
    const std::string digits = Shortest(std::fabs(value), maxDigits, exponent);
    const int count = static_cast<int>(digits.size());

    std::string fixed;
    if (exponent >= count - 1) {
        // A whole number: of the texts as short, the standard picks the nearest, its exact digits.
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
        fixed = whole;
    } else if (exponent >= 0) {
        // Digits "125" with exponent 1 give "12.5"; in the branch below, exponent -3 gives
        // "0.00125".
        fixed = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    } else {
        fixed = "0." + std::string(-exponent - 1, '0') + digits;
    }
    char power[16];
    std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    const std::string scientific = digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") + power;
    // On equal length the fixed form wins: 10000 stays as it is, against "1e+04", while 100000
    // becomes "1e+05".
    return Put(first, last, sign + (scientific.size() < fixed.size() ? scientific : fixed));
}

template <typename T> std::from_chars_result ParseFloating(const char* first, const char* last, T& value) {
    const char* p = first;
    // The minus is stepped over only for the checks; the copy below starts at `first`, so the sign
    // is still parsed.
    if (p < last && *p == '-') ++p;
    // What std::from_chars refuses and strtod would take.
    const bool refused = p == last || *p == '+' || *p == ' ' || (*p >= '\t' && *p <= '\r') || *p == '-';
    if (refused) return {first, std::errc::invalid_argument};
    // No hexadecimal: "0x10" reads as the 0 before the x.
    const bool hex = last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    // The input range need not end in a zero, which strtod requires, so it is copied. For
    // hexadecimal the copy ends after the 0, and parsing stops at the x.
    const std::string text(first, hex ? p + 1 : last);
    char* end = nullptr;
    errno = 0;
    T parsed;
    if constexpr (sizeof(T) == sizeof(float))
        parsed = std::strtof(text.c_str(), &end);
    else
        parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    // Carries the stopping place in the copy back to the caller's own text.
    const char* stop = first + (end - text.c_str());
    // Out of range past the largest value or below the smallest subnormal one; a subnormal is a value.
    if (errno == ERANGE && (parsed == 0 || std::isinf(parsed))) return {stop, std::errc::result_out_of_range};
    // Assigned only on success, so a failed parse leaves the caller's value alone.
    value = parsed;
    return {stop, std::errc()};
}

} // namespace

std::to_chars_result ToChars(char* first, char* last, float value) {
    return ShortestText(first, last, value, 9);
}

std::to_chars_result ToChars(char* first, char* last, double value) {
    return ShortestText(first, last, value, 17);
}

std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision) {
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer,
                                format == std::chars_format::scientific ? "%.*e" : "%.*f", precision, value);
    // snprintf returns the full length the text needs, so a result of 512 or more means it was cut
    // short.
    if (n < 0 || n >= static_cast<int>(sizeof buffer)) return {last, std::errc::value_too_large};
    return Put(first, last, std::string(buffer, n));
}

std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return ParseFloating(first, last, value);
}

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return ParseFloating(first, last, value);
}

} // namespace Platform::OwnCharConv
