#include "content/Assets.h"

#include "content/TextFile.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace Content {

AssetError::AssetError(const std::string& f, const std::string& fi, const std::string& e)
    : std::runtime_error(f + ": field \"" + fi + "\": expected " + e), file(f), field(fi), expected(e) {}

AssetError::AssetError(const std::string& f, const std::string& problem)
    : std::runtime_error(f + ": " + problem), file(f), expected(problem) {}

namespace {

using Json = nlohmann::json;

// Reads one file's fields with their checks; every fault names the file and the field.
class Reader {
public:
    Reader(const std::string& folder, const std::string& name) : file_(name) {
        const std::string path = (std::filesystem::path(folder) / name).string();
        std::string problem;
        std::optional<std::string> text = ReadTextFile(path, kMaxAssetFileBytes, problem);
        if (!text) throw AssetError(file_, problem);
        try {
            root_ = Json::parse(*text);
        } catch (const Json::parse_error& e) {
            throw AssetError(file_, "is not valid JSON (at byte " + std::to_string(e.byte) + ")");
        } catch (const Json::exception&) { // a number too large for a double
            throw AssetError(file_, "is not valid JSON (a number out of range)");
        }
        if (!root_.is_object()) throw AssetError(file_, "is not a JSON object");
    }

    const Json& Field(const Json& at, const std::string& key, const std::string& path) const {
        if (!at.is_object() || !at.contains(key)) throw AssetError(file_, path, "a value (it is missing)");
        return at.at(key);
    }
    int Int(const Json& at, const std::string& key, int min, int max, const std::string& path = "") const {
        const std::string where = path.empty() ? key : path;
        const Json& v = Field(at, key, where);
        return IntValue(v, min, max, where);
    }
    int IntValue(const Json& v, int min, int max, const std::string& where) const {
        if (!v.is_number_integer() || v.get<long long>() < min || v.get<long long>() > max)
            throw AssetError(file_, where,
                             "a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        return v.get<int>();
    }
    float Float(const Json& at, const std::string& key, float min, float max,
                const std::string& path = "") const {
        const std::string where = path.empty() ? key : path;
        const Json& v = Field(at, key, where);
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < min ||
            v.get<double>() > max)
            throw AssetError(file_, where, "a number from " + Text(min) + " to " + Text(max));
        return v.get<float>();
    }
    std::string String(const Json& at, const std::string& key, const std::string& path) const {
        const Json& v = Field(at, key, path);
        if (!v.is_string()) throw AssetError(file_, path, "a text");
        return v.get<std::string>();
    }
    bool Bool(const Json& at, const std::string& key) const {
        const Json& v = Field(at, key, key);
        if (!v.is_boolean()) throw AssetError(file_, key, "true or false");
        return v.get<bool>();
    }
    const Json& Array(const Json& at, const std::string& key, size_t minSize, size_t maxSize,
                      const std::string& path = "") const {
        const std::string where = path.empty() ? key : path;
        const Json& v = Field(at, key, where);
        if (!v.is_array() || v.size() < minSize || v.size() > maxSize)
            throw AssetError(file_, where,
                             "a list of " + std::to_string(minSize) + " to " + std::to_string(maxSize) +
                                 " entries");
        return v;
    }
    glm::vec3 Color(const Json& at, const std::string& key, const std::string& path) const {
        const Json& v = Field(at, key, path);
        if (!v.is_array() || v.size() != 3) throw AssetError(file_, path, "three numbers from 0 to 1");
        glm::vec3 c;
        for (int i = 0; i < 3; ++i) {
            if (!v[i].is_number() || v[i].get<double>() < 0.0 || v[i].get<double>() > 1.0)
                throw AssetError(file_, path, "three numbers from 0 to 1");
            c[i] = v[i].get<float>();
        }
        return c;
    }
    const Json& root() const { return root_; }
    const std::string& file() const { return file_; }

private:
    static std::string Text(float v) {
        std::string s = std::to_string(v);
        while (s.size() > 1 && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    std::string file_;
    Json root_;
};

constexpr int kMaxInt = std::numeric_limits<int>::max();

} // namespace

Assets LoadAssets(const std::string& folder) {
    Assets a;
    {
        Reader r(folder, "boot.json");
        a.boot.progressAnimationMultiplier = r.Float(r.root(), "progressAnimationMultiplier", 0.01f, 100.0f);
    }
    {
        Reader r(folder, "economy.json");
        a.economy.startMoney = r.Int(r.root(), "startMoney", 0, kMaxInt);
        a.economy.startCrystals = r.Int(r.root(), "startCrystals", 0, kMaxInt);
        const auto& prices = r.Array(r.root(), "prices", 1, 10000);
        int previous = 0;
        for (size_t i = 0; i < prices.size(); ++i) {
            const std::string where = "prices[" + std::to_string(i) + "]";
            const int p = r.IntValue(prices[i], std::max(previous, 1), kMaxInt, where);
            a.economy.prices.push_back(p);
            previous = p;
        }
    }
    {
        Reader r(folder, "settings.json");
        a.settings.vibrationOff = r.Bool(r.root(), "vibrationOff");
        a.settings.sliderMin = r.Float(r.root(), "sliderMin", 0.0f, 100.0f);
        a.settings.sliderMax = r.Float(r.root(), "sliderMax", a.settings.sliderMin, 100.0f);
        a.settings.sensitivity = r.Float(r.root(), "sensitivity", a.settings.sliderMin, a.settings.sliderMax);
        a.settings.wholeNumbers = r.Bool(r.root(), "wholeNumbers");
    }
    {
        Reader r(folder, "grid.json");
        a.grid.columns = r.Int(r.root(), "columns", 1, 8);
        a.grid.rows = r.Int(r.root(), "rows", 1, 6);
        a.grid.spacing = r.Float(r.root(), "spacing", 1.0f, 5.0f);
        const size_t cells = static_cast<size_t>(a.grid.columns * a.grid.rows);
        const auto& roster = r.Array(r.root(), "defaultRoster", cells, cells);
        for (size_t i = 0; i < roster.size(); ++i)
            a.grid.defaultRoster.push_back(
                r.IntValue(roster[i], 0, 9, "defaultRoster[" + std::to_string(i) + "]"));
    }
    {
        Reader r(folder, "soldiers.json");
        const auto& levels = r.Array(r.root(), "levels", 9, 9);
        for (size_t i = 0; i < levels.size(); ++i) {
            const std::string at = "levels[" + std::to_string(i) + "]";
            const int level = r.Int(levels[i], "level", 1, 9, at + ".level");
            if (level != static_cast<int>(i) + 1)
                throw AssetError(r.file(), at + ".level",
                                 "levels in order, " + std::to_string(i + 1) + " here");
            a.soldiers[i].color = r.Color(levels[i], "color", at + ".color");
            a.soldiers[i].scale = r.Float(levels[i], "scale", 0.2f, 3.0f, at + ".scale");
        }
    }
    {
        Reader r(folder, "battle.json");
        const auto& levels = r.Array(r.root(), "soldiers", 9, 9);
        for (size_t i = 0; i < levels.size(); ++i) {
            const std::string at = "soldiers[" + std::to_string(i) + "]";
            const int level = r.Int(levels[i], "level", 1, 9, at + ".level");
            if (level != static_cast<int>(i) + 1)
                throw AssetError(r.file(), at + ".level",
                                 "levels in order, " + std::to_string(i + 1) + " here");
            a.battle.soldiers[i].health = r.Float(levels[i], "health", 1.0f, 1e7f, at + ".health");
            a.battle.soldiers[i].power = r.Float(levels[i], "power", 0.0f, 1e7f, at + ".power");
        }
        BattleTuning& b = a.battle;
        b.attackRange = r.Float(r.root(), "attackRange", 0.1f, 10.0f);
        b.minTimeAttack = r.Float(r.root(), "minTimeAttack", 0.1f, 30.0f);
        b.maxTimeAttack = r.Float(r.root(), "maxTimeAttack", b.minTimeAttack, 30.0f);
        b.speed = r.Float(r.root(), "speed", 0.1f, 50.0f);
        b.acceleration = r.Float(r.root(), "acceleration", 0.1f, 500.0f);
        b.stoppingDistance = r.Float(r.root(), "stoppingDistance", 0.0f, 5.0f);
        b.sensorRadius = r.Float(r.root(), "sensorRadius", 0.1f, 20.0f);
        b.heroHealth = r.Float(r.root(), "heroHealth", 1.0f, 1e9f);
    }
    {
        Reader r(folder, "army.json");
        const auto& levels = r.Array(r.root(), "levels", kMinArmyLevels, 10000);
        static const char* const kFormations[] = {"Lines", "Circles", "Triangle"};
        for (size_t i = 0; i < levels.size(); ++i) {
            const std::string at = "levels[" + std::to_string(i) + "]";
            ArmyLevel level;
            const std::string formation = r.String(levels[i], "formation", at + ".formation");
            level.formation = -1;
            for (int f = 0; f < 3; ++f)
                if (formation == kFormations[f]) level.formation = f;
            if (level.formation < 0)
                throw AssetError(r.file(), at + ".formation", "\"Lines\", \"Circles\" or \"Triangle\"");
            const auto& soldiers =
                r.Array(levels[i], "soldiers", 1, kFormationPoints, at + ".soldiers");
            for (size_t k = 0; k < soldiers.size(); ++k)
                level.soldiers.push_back(
                    r.IntValue(soldiers[k], 1, 9, at + ".soldiers[" + std::to_string(k) + "]"));
            a.armyLevels.push_back(std::move(level));
        }
    }
    return a;
}

std::string DefaultAssetsFolder() {
    return RANKS_ASSETS_DIR;
}

} // namespace Content
