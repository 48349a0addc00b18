/*
 * Checks that FormatFloat writes the shortest decimal text that strtof turns back into the same
 * float, on chosen values and on a sweep.
 */
#include "platform/core/Text.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace Platform {
namespace {

TEST(TextTest, FloatTextIsTheShortestThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    for (const Case c : {Case{1.25f, "1.25"}, Case{0.1f, "0.1"}, Case{12.5f, "12.5"}, Case{1.0f, "1"},
                         Case{0.0f, "0"}, Case{-3.75f, "-3.75"}, Case{100.0f, "100"}, Case{0.3f, "0.3"},
                         Case{1.0f / 3.0f, "0.33333334"}, Case{16777216.0f, "16777216"}})
        EXPECT_EQ(FormatFloat(c.value), c.text);
    // Rounding in the repeated addition yields values with long fractions too.
    for (float v = -50.0f; v < 50.0f; v += 0.37f)
        ASSERT_EQ(std::strtof(FormatFloat(v).c_str(), nullptr), v) << FormatFloat(v);
}

} // namespace
} // namespace Platform
