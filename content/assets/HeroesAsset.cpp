/*
 * Reads the heroes, their upgrade lists and attack moves, then the selected hero and the control
 * settings. Each hero is written straight into its slot of the asset, so later checks can compare
 * it with the slots filled before. The helpers take the hero's path, such as "heroes[1]", and
 * extend it, so an error names the exact entry. The selected hero is read after the heroes,
 * because its check looks at their owned flags.
 */
#include "content/assets/HeroesAsset.h"

#include "content/assets/AssetJson.h"
#include "platform/core/Text.h"

#include <limits>

namespace Content {

namespace {

using Quillnest::Cor::Helpers::HeroType;

constexpr int kMaxInt = std::numeric_limits<int>::max();

// The limits of one stat, used both for a hero's base value and for its upgrade steps, so the two
// cannot drift apart.
struct StatRange {
    float min, max;
};
constexpr StatRange kSpell{0.5f, 300.0f};
constexpr StatRange kHealth{1.0f, 1000000.0f};
constexpr StatRange kPower{0.0f, 1000000.0f};

// Reads one upgrade track, an object holding the lists "stats" and "price", and checks every stat
// against the same range as the hero's base value.
UpgradeSteps ReadSteps(const AssetJson& json, const AssetJson::Json& hero, const std::string& key,
                       StatRange range, const std::string& at) {
    const std::string path = at + "." + key;
    const AssetJson::Json& list = json.Field(hero, key, path);
    UpgradeSteps steps;
    const auto& stats = json.Array(list, "stats", 1, 100, path + ".stats");
    for (size_t i = 0; i < stats.size(); ++i) {
        const std::string where = path + ".stats[" + std::to_string(i) + "]";
        // The entries are bare numbers without a key, so Float cannot read them and the check is
        // made here.
        if (!stats[i].is_number() || stats[i].get<double>() < range.min || stats[i].get<double>() > range.max)
            json.Fail(where, "a number from " + Platform::FormatFloat(range.min) + " to " +
                                 Platform::FormatFloat(range.max));
        steps.stats.push_back(stats[i].get<float>());
    }
    // The number of stats is the minimum here, so each stat has a price at the same index. With 5
    // stats, 5 to 100 prices are accepted.
    const auto& prices = json.Array(list, "price", stats.size(), 100, path + ".price");
    for (size_t i = 0; i < prices.size(); ++i)
        steps.price.push_back(
            json.IntValue(prices[i], 0, kMaxInt, path + ".price[" + std::to_string(i) + "]"));
    return steps;
}

std::vector<AttackMove> ReadMoves(const AssetJson& json, const AssetJson::Json& hero, const std::string& at) {
    const std::string path = at + ".attackMoves";
    const auto& list = json.Array(hero, "attackMoves", 2, 8, path);
    std::vector<AttackMove> moves;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string where = path + "[" + std::to_string(i) + "]";
        AttackMove move;
        move.name = json.Name(list[i], "name", 32, "", where + ".name");
        // Looks only at the moves already stored, which is enough: of two equal names, the later
        // one is reported.
        for (const AttackMove& earlier : moves)
            if (earlier.name == move.name)
                json.Fail(where + ".name", "a name no other move of this hero has");
        // The position in this list is cast straight to the enumeration, so the names must stay in
        // the order of AttackMove::Path.
        move.path = static_cast<AttackMove::Path>(
            json.Choice(list[i], "path", {"Forehand", "Backhand", "Overhead"}, where + ".path"));
        move.arc = json.Float(list[i], "arc", 30.0f, 300.0f, where + ".arc");
        move.duration = json.Float(list[i], "duration", 0.2f, 3.0f, where + ".duration");
        moves.push_back(std::move(move));
    }
    return moves;
}

} // namespace

HeroesAsset ReadHeroesAsset(const AssetJson& json) {
    HeroesAsset asset;
    const auto& heroes = json.Array(json.root(), "heroes", HeroesAsset::kHeroCount, HeroesAsset::kHeroCount);
    for (size_t i = 0; i < heroes.size(); ++i) {
        const std::string at = "heroes[" + std::to_string(i) + "]";
        const AssetJson::Json& h = heroes[i];
        HeroAsset& hero = asset.heroes[i];
        hero.idHero = json.Name(h, "idHero", 32, "_", at + ".idHero");
        hero.name = json.Name(h, "name", 16, " -", at + ".name");
        // The texts must match the file letter for letter, and their order must follow HeroType,
        // because the index is cast to it.
        hero.heroType = static_cast<HeroType>(
            json.Choice(h, "heroType", {"Kinght", "Cosak", "Ninja", "DragonKinght"}, at + ".heroType"));
        // Compares with earlier heroes only, as the later slots are not filled yet. Each pair is
        // still checked once, when its second hero is read.
        for (size_t j = 0; j < i; ++j) {
            if (asset.heroes[j].idHero == hero.idHero)
                json.Fail(at + ".idHero",
                          "an identifier no other hero has (heroes[" + std::to_string(j) + "] has it)");
            if (asset.heroes[j].heroType == hero.heroType)
                json.Fail(at + ".heroType",
                          "a type no other hero has (heroes[" + std::to_string(j) + "] has it)");
        }
        hero.level = json.Int(h, "level", 1, 1000, at + ".level");
        hero.spell = json.Float(h, "spell", kSpell.min, kSpell.max, at + ".spell");
        hero.health = json.Float(h, "health", kHealth.min, kHealth.max, at + ".health");
        hero.power = json.Float(h, "power", kPower.min, kPower.max, at + ".power");
        hero.owned = json.Bool(h, "owned", at + ".owned");
        // Needs `owned` read first: a hero owned from the start may cost 0, while one still to be
        // bought must cost at least 1.
        hero.price = json.Int(h, "price", hero.owned ? 0 : 1, kMaxInt, at + ".price");
        hero.spellUpgrades = ReadSteps(json, h, "spellUpgrades", kSpell, at);
        hero.healthUpgrades = ReadSteps(json, h, "healthUpgrades", kHealth, at);
        hero.powerUpgrades = ReadSteps(json, h, "powerUpgrades", kPower, at);
        hero.attackMoves = ReadMoves(json, h, at);
        hero.runSpeed = json.Float(h, "runSpeed", 0.5f, 20.0f, at + ".runSpeed");
    }
    asset.selectedHero = json.Int(json.root(), "selectedHero", 0, HeroesAsset::kHeroCount - 1);
    // Int has already limited the index to the heroes there are, so it can be used here without
    // another check.
    if (!asset.heroes[static_cast<size_t>(asset.selectedHero)].owned)
        json.Fail("selectedHero", "a hero owned from the start");
    const AssetJson::Json& controls = json.Field(json.root(), "controls", "controls");
    // The full path is passed because the default would name only the key, without "controls."
    // before it.
    asset.controls.dilayAttack = json.Float(controls, "dilayAttack", 0.05f, 5.0f, "controls.dilayAttack");
    asset.controls.fieldOfView = json.Float(controls, "fieldOfView", 20.0f, 120.0f, "controls.fieldOfView");
    asset.controls.runFov = json.Float(controls, "runFov", 20.0f, 120.0f, "controls.runFov");
    asset.controls.timeSprint = json.Float(controls, "timeSprint", 0.0f, 30.0f, "controls.timeSprint");
    return asset;
}

} // namespace Content
