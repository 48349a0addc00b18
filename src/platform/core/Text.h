#pragma once

#include <string>

namespace Platform {

// The general text form of a float: the shortest text that reads back as the same float,
// with "." as the decimal separator ("1.25", "0.1", "12.5", "1").
std::string FormatFloat(float value);

} // namespace Platform
