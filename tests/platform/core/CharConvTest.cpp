// The browser build writes and reads floating-point text with its own stand-in (its standard
// library lacks it); here it must give exactly what the desktop's standard library gives.
#include "platform/core/CharConv.h"

#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// Writes the expected text with the standard library. The format pack picks the std::to_chars
// overload: empty gives the shortest form, a chars_format and a precision give fixed digits.
// to_chars adds no terminating zero, so the string has to end at result.ptr.
template <typename T, typename... Format> std::string Std(T value, Format... format) {
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format...);
    return std::string(buffer, result.ptr);
}

// Takes the same arguments and buffer size as Std, so a difference between the two strings can
// only come from the conversion itself.
template <typename T, typename... Format> std::string Own(T value, Format... format) {
    char buffer[512];
    const auto result = Platform::OwnCharConv::ToChars(buffer, buffer + sizeof buffer, value, format...);
    return std::string(buffer, result.ptr);
}

// Neighbours here fall on both sides of the switch in notation. The shortest form takes whichever
// of plain and exponent text is shorter, and plain on a tie: 0.001 stays "0.001", as "1e-03" is no
// shorter, while 1e-4 becomes "1e-04".
const std::vector<double> kValues = {0.0,
                                     -0.0,
                                     1.0,
                                     0.1,
                                     0.25,
                                     1.25,
                                     12.5,
                                     100.0,
                                     1000.0,
                                     123456.0,
                                     1e6,
                                     1.5e6,
                                     1e7,
                                     1e-5,
                                     1e-4,
                                     0.001,
                                     3.14159,
                                     2.0 / 3,
                                     1e21,
                                     1e-7,
                                     65504.0,
                                     -7.75,
                                     0.3,
                                     1e15,
                                     1.5e-10,
                                     9.99e8,
                                     4.2e-3,
                                     16777216,
                                     0.05,
                                     1e100,
                                     -1234.5678,
                                     5e-324,
                                     1.7976931348623157e308,
                                     std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::min(),
                                     std::numeric_limits<float>::denorm_min(),
                                     std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity()};

TEST(CharConv, ShortestTextMatchesTheStandardLibrary) {
    for (double d : kValues) {
        // Narrowing first matters because the shortest digits depend on the type: 0.1f prints
        // "0.1", but the same value widened to double needs many more digits.
        const float f = static_cast<float>(d);
        EXPECT_EQ(Own(f), Std(f)) << d;
        EXPECT_EQ(Own(d), Std(d)) << d;
    }
    // Every float of a sweep over many magnitudes, as game values and timings come.
    for (float f = 1e-6f; f < 1e9f; f *= 1.37f)
        EXPECT_EQ(Own(f), Std(f)) << f;
}

TEST(CharConv, FixedTextMatchesTheStandardLibrary) {
    for (double d : kValues) {
        // Leaves out 1e100, the largest float and double, and both infinities; 1e21 and the tiny
        // values stay in.
        if (std::abs(d) > 1e30) continue;
        EXPECT_EQ(Own(d, std::chars_format::fixed, 2), Std(d, std::chars_format::fixed, 2)) << d;
        // With no decimals, 12.5 is an exact tie and goes to the even neighbour, "12", while -7.75
        // gives "-8".
        EXPECT_EQ(Own(d, std::chars_format::fixed, 0), Std(d, std::chars_format::fixed, 0)) << d;
    }
}

TEST(CharConv, ParsingTakesAndRefusesWhatTheStandardLibraryDoes) {
    // Parsing may stop early and still succeed: "12.50x" gives 12.5 with the pointer left on the
    // x, and "0x10" gives 0. A leading plus or space is refused.
    const std::vector<std::string> texts = {
        "1", "-2.5", "0.1",  "1e3", "1E-3", "12.50x", ".5",     "5.",  "+1",           " 1",     "-",
        "",  "abc",  "0x10", "inf", "-nan", "1e999",  "1e-999", "--1", "3.4028236e38", "1.5e-45"};
    for (const std::string& text : texts) {
        // The range depends on the type: "3.4028236e38" overflows a float but fits a double.
        for (bool asFloat : {true, false}) {
            // No text parses to -1, so a parser that reports success without storing a value is
            // caught.
            float fs = -1, fo = -1;
            double ds = -1, dOwn = -1;
            const char* first = text.data();
            const char* last = first + text.size();
            if (asFloat) {
                const auto s = std::from_chars(first, last, fs);
                const auto o = Platform::OwnCharConv::FromChars(first, last, fo);
                EXPECT_EQ(o.ec, s.ec) << text;
                // The end pointer and value are compared only after success; for a refused text
                // just the error code has to agree.
                if (s.ec == std::errc()) {
                    EXPECT_EQ(o.ptr, s.ptr) << text;
                    // NaN never equals itself, so two NaN results need their own test to count as
                    // a match.
                    EXPECT_TRUE(fo == fs || (std::isnan(fo) && std::isnan(fs))) << text;
                }
            } else {
                const auto s = std::from_chars(first, last, ds);
                const auto o = Platform::OwnCharConv::FromChars(first, last, dOwn);
                EXPECT_EQ(o.ec, s.ec) << text;
                if (s.ec == std::errc()) {
                    EXPECT_EQ(o.ptr, s.ptr) << text;
                    EXPECT_TRUE(dOwn == ds || (std::isnan(dOwn) && std::isnan(ds))) << text;
                }
            }
        }
    }
}

} // namespace
