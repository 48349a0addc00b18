#pragma once
// The checks every asset reader uses: one file's JSON and typed reads of its fields. Every
// fault throws an AssetError naming the file and the field ("levels[2].scale").

#include "content/assets/AssetError.h"

#include <glm/vec3.hpp>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

namespace Content {

class AssetJson {
public:
    using Json = nlohmann::json;

    // `text` is the content of the file called `file`; it must hold one JSON object.
    AssetJson(std::string file, const std::string& text);

    const Json& root() const { return root_; }
    const std::string& file() const { return file_; }

    // The field `key` of the object `at`; `path` names it in messages. The readers below take
    // the key itself as the path unless given one.
    const Json& Field(const Json& at, const std::string& key, const std::string& path) const;
    int Int(const Json& at, const std::string& key, int min, int max, const std::string& path = "") const;
    int IntValue(const Json& value, int min, int max, const std::string& path) const;
    float Float(const Json& at, const std::string& key, float min, float max,
                const std::string& path = "") const;
    bool Bool(const Json& at, const std::string& key, const std::string& path = "") const;
    // Text of 1 to `maxLength` characters, each a letter, a digit or `extra`.
    std::string Name(const Json& at, const std::string& key, size_t maxLength, const std::string& extra,
                     const std::string& path = "") const;
    // A text for the player: 1 to `maxLength` bytes of UTF-8, no control characters but line breaks.
    std::string Text(const Json& value, size_t maxLength, const std::string& path) const;
    // A list of `minSize` to `maxSize` entries.
    const Json& Array(const Json& at, const std::string& key, size_t minSize, size_t maxSize,
                      const std::string& path = "") const;
    // The list `key` of the nine soldier levels: objects whose "level" is 1 to 9, in that order.
    const Json& LevelList(const std::string& key) const;
    // A text, one of `choices`; returns its index there.
    int Choice(const Json& at, const std::string& key, std::initializer_list<const char*> choices,
               const std::string& path = "") const;
    // Three numbers from 0 to 1.
    glm::vec3 Color(const Json& at, const std::string& key, const std::string& path) const;

    [[noreturn]] void Fail(const std::string& path, const std::string& expected) const;

private:
    std::string file_;
    Json root_;
};

} // namespace Content
