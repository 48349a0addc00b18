#include "platform/core/Text.h"

#include "platform/core/CharConv.h"

namespace Platform {

std::string FormatFloat(float value) {
    char buffer[64];
    const auto result = ToChars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace Platform
