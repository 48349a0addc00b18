#include "content/assets/AssetError.h"

#include "platform/core/Text.h"

namespace Content {

AssetError::AssetError(const std::string& f, const std::string& fi, const std::string& e)
    // A field's path may hold any key of the file, so it is escaped like other outside text.
    : std::runtime_error(f + ": field \"" + Platform::EscapeForMessage(fi) + "\": expected " + e), file(f),
      field(fi), expected(e) {}

AssetError::AssetError(const std::string& f, const std::string& problem)
    : std::runtime_error(f + ": " + problem), file(f), expected(problem) {}

} // namespace Content
