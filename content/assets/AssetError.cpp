#include "content/assets/AssetError.h"

namespace Content {

AssetError::AssetError(const std::string& f, const std::string& fi, const std::string& e)
    : std::runtime_error(f + ": field \"" + fi + "\": expected " + e), file(f), field(fi), expected(e) {}

AssetError::AssetError(const std::string& f, const std::string& problem)
    : std::runtime_error(f + ": " + problem), file(f), expected(problem) {}

} // namespace Content
