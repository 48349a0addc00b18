#pragma once

#include <stdexcept>
#include <string>

namespace Content {

// A bad asset: which file, which field, what was expected. Its text reads
// `FILE: field "FIELD": expected WHAT`.
class AssetError : public std::runtime_error {
public:
    AssetError(const std::string& file, const std::string& field, const std::string& expected);
    std::string file, field, expected;
};

} // namespace Content
