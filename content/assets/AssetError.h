#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace Content {

// A bad asset: which file, which field, what was expected. Its text reads
// `FILE: field "FIELD": expected WHAT`.
class AssetError : public std::runtime_error {
public:
    AssetError(const std::string& file, const std::string& field, const std::string& expected);
    // A fault of the file as a whole (unreadable, too large, not JSON); `field` stays empty.
    AssetError(const std::string& file, const std::string& problem);
    std::string file, field, expected;
};

// The largest asset file read; the tuning files are a few hundred bytes, so anything near this
// is not tuning data.
inline constexpr std::size_t kMaxAssetFileBytes = 4 * 1024 * 1024;

} // namespace Content
