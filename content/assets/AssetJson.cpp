/*
 * Parses one asset file and hands out its fields as checked values. The constructor refuses broken
 * JSON, a root that is not an object and repeated keys, so the readers can start from a sound
 * object. Readers that take a key fetch the value through Field, test its type and then its range,
 * and convert it only after that. A failed test ends in Fail, which throws, so no reader returns a
 * substitute value. Field, Array and LevelList return references into the parsed tree, which last
 * only as long as this object.
 */
#include "content/assets/AssetJson.h"

#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace Content {

namespace {
// A bound as a message shows it: fixed notation without trailing zeros ("0.01", "100").
std::string BoundText(float v) {
    // std::to_string writes six decimals: 0.01 gives "0.010000" and is cut to "0.01"; 100 gives
    // "100.000000", is cut to "100." and then loses the point. The point stops the loop, so the
    // zeros of 100 itself stay.
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
// Follows the parse to name the first key that an object gives twice, by its path
// ("heroes[1].spell"): the parser itself keeps the last value in silence.
class DuplicateKeys {
public:
    // Called by the parser at each step. One frame is kept for each object or array still open, so
    // the stack describes the current position. Returning true tells the parser to keep what it
    // has read.
    bool operator()(int, AssetJson::Json::parse_event_t event, const AssetJson::Json& parsed) {
        using Event = AssetJson::Json::parse_event_t;
        switch (event) {
        case Event::object_start:
        case Event::array_start:
            // Counted before the new frame is pushed, because an object or array is itself an
            // element of the array around it.
            CountElement();
            // The index starts at -1, so the first element counted becomes 0.
            frames_.push_back({event == Event::array_start, {}, -1, {}});
            break;
        case Event::object_end:
        case Event::array_end:
            if (!frames_.empty()) frames_.pop_back();
            break;
        case Event::key:
            if (!frames_.empty() && parsed.is_string()) {
                Frame& top = frames_.back();
                top.key = parsed.get<std::string>();
                // insert reports false when this object already had the key. Only the first such
                // path is kept; later repeats do not replace it.
                if (!top.keys.insert(top.key).second && first.empty()) first = Path();
            }
            break;
        case Event::value:
            CountElement();
            break;
        }
        return true;
    }
    std::string first; // the path of the first key given twice; empty when none is

private:
    struct Frame {
        bool array;
        std::string key; // objects: the key being read
        int index;       // arrays: the element being read
        std::set<std::string> keys;
    };
    void CountElement() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    }
    // Joins the open frames from the outside in. The root at key "heroes", an array at element 1
    // and an object at key "spell" give "heroes", then "heroes[1]", then "heroes[1].spell".
    std::string Path() const {
        std::string path;
        for (const Frame& f : frames_)
            path += f.array ? "[" + std::to_string(f.index) + "]" : (path.empty() ? "" : ".") + f.key;
        return path;
    }
    std::vector<Frame> frames_;
};
} // namespace

AssetJson::AssetJson(std::string file, const std::string& text) : file_(std::move(file)) {
    DuplicateKeys duplicates;
    try {
        // std::ref is needed because the parser takes its callback by value: it would fill a copy,
        // and `first` would stay empty here.
        root_ = Json::parse(text, std::ref(duplicates));
    } catch (const Json::parse_error& e) {
        throw AssetError(file_, "is not valid JSON (at byte " + std::to_string(e.byte) + ")");
    } catch (const Json::exception&) { // a number too large for a double
        throw AssetError(file_, "is not valid JSON (a number out of range)");
    }
    if (!root_.is_object()) throw AssetError(file_, "is not a JSON object");
    if (!duplicates.first.empty()) Fail(duplicates.first, "a key given once (it is given twice)");
}

void AssetJson::Fail(const std::string& path, const std::string& expected) const {
    throw AssetError(file_, path, expected);
}

const AssetJson::Json& AssetJson::Field(const Json& at, const std::string& key,
                                        const std::string& path) const {
    // A value that is not an object is reported as a missing field too, so callers may pass a list
    // entry without testing its type first.
    if (!at.is_object() || !at.contains(key)) Fail(path, "a value (it is missing)");
    return at.at(key);
}

int AssetJson::Int(const Json& at, const std::string& key, int min, int max, const std::string& path) const {
    const std::string where = path.empty() ? key : path;
    return IntValue(Field(at, key, where), min, max, where);
}

int AssetJson::IntValue(const Json& v, int min, int max, const std::string& path) const {
    // A number written with a fraction, such as 5.0, is refused. The range is tested as long long
    // before narrowing, so 3000000000 is an error and not some other int.
    if (!v.is_number_integer() || v.get<long long>() < min || v.get<long long>() > max)
        Fail(path, "a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return v.get<int>();
}

float AssetJson::Float(const Json& at, const std::string& key, float min, float max,
                       const std::string& path) const {
    const std::string where = path.empty() ? key : path;
    const Json& v = Field(at, key, where);
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < min || v.get<double>() > max)
        Fail(where, "a number from " + BoundText(min) + " to " + BoundText(max));
    return v.get<float>();
}

bool AssetJson::Bool(const Json& at, const std::string& key, const std::string& path) const {
    const std::string where = path.empty() ? key : path;
    const Json& v = Field(at, key, where);
    if (!v.is_boolean()) Fail(where, "true or false");
    return v.get<bool>();
}

// `extra` is a set of single characters, not a word: " -" admits spaces and hyphens anywhere in
// the text.
std::string AssetJson::Name(const Json& at, const std::string& key, size_t maxLength,
                            const std::string& extra, const std::string& path) const {
    const std::string where = path.empty() ? key : path;
    const Json& v = Field(at, key, where);
    const std::string expected = "text of 1 to " + std::to_string(maxLength) + " letters, digits" +
                                 (extra.empty() ? "" : " or \"" + extra + "\"");
    if (!v.is_string()) Fail(where, expected);
    const std::string text = v.get<std::string>();
    if (text.empty() || text.size() > maxLength) Fail(where, expected);
    for (const char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!plain && extra.find(c) == std::string::npos) Fail(where, expected);
    }
    return text;
}

std::string AssetJson::Text(const Json& v, size_t maxLength, const std::string& path) const {
    const std::string expected = "a text of 1 to " + std::to_string(maxLength) + " characters";
    if (!v.is_string()) Fail(path, expected);
    const std::string text = v.get<std::string>();
    if (text.empty() || text.size() > maxLength) Fail(path, expected);
    // The cast matters where char is signed: the bytes of a letter like "é" would be negative and
    // pass for control characters. A tab is refused.
    for (const char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F)
            Fail(path, expected + ", with no control characters but line breaks");
    return text;
}

const AssetJson::Json& AssetJson::Array(const Json& at, const std::string& key, size_t minSize,
                                        size_t maxSize, const std::string& path) const {
    const std::string where = path.empty() ? key : path;
    const Json& v = Field(at, key, where);
    if (!v.is_array() || v.size() < minSize || v.size() > maxSize)
        Fail(where, "a list of " + std::to_string(minSize) + " to " + std::to_string(maxSize) + " entries");
    return v;
}

const AssetJson::Json& AssetJson::LevelList(const std::string& key) const {
    const Json& levels = Array(root_, key, 9, 9);
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string at = key + "[" + std::to_string(i) + "].level";
        // Entry 0 must hold level 1, entry 3 level 4, and so on. Callers rely on this to use the
        // list index as level - 1.
        if (Int(levels[i], "level", 1, 9, at) != static_cast<int>(i) + 1)
            Fail(at, "levels in order, " + std::to_string(i + 1) + " here");
    }
    return levels;
}

int AssetJson::Choice(const Json& at, const std::string& key, std::initializer_list<const char*> choices,
                      const std::string& path) const {
    const std::string where = path.empty() ? key : path;
    const Json& v = Field(at, key, where);
    int index = 0;
    std::string listed;
    for (const char* choice : choices) {
        if (v.is_string() && v.get<std::string>() == choice) return index;
        const bool last = index + 1 == static_cast<int>(choices.size());
        // Builds the message while searching: three choices read "Lines", "Circles" or "Triangle".
        // A value that is not text matches nothing and ends in the same message.
        listed += std::string(index == 0 ? "" : last ? " or " : ", ") + "\"" + choice + "\"";
        ++index;
    }
    Fail(where, listed);
}

glm::vec3 AssetJson::Color(const Json& at, const std::string& key, const std::string& path) const {
    const Json& v = Field(at, key, path);
    if (!v.is_array() || v.size() != 3) Fail(path, "three numbers from 0 to 1");
    glm::vec3 c;
    for (int i = 0; i < 3; ++i) {
        if (!v[i].is_number() || v[i].get<double>() < 0.0 || v[i].get<double>() > 1.0)
            Fail(path, "three numbers from 0 to 1");
        c[i] = v[i].get<float>();
    }
    return c;
}

} // namespace Content
