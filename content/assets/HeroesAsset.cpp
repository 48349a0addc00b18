#include "content/assets/HeroesAsset.h"

#include "content/assets/AssetJson.h"

#include <set>

namespace Content {

namespace {

std::string Name(const AssetJson& json, const AssetJson::Json& at, const std::string& key,
                 const std::string& path) {
    const AssetJson::Json& v = json.Field(at, key, path);
    if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>().size() > 40)
        json.Fail(path, "a name of 1 to 40 characters");
    return v.get<std::string>();
}

const AssetJson::Json& List(const AssetJson& json, const AssetJson::Json& at, const std::string& key,
                            const std::string& path, size_t minSize, size_t maxSize) {
    const AssetJson::Json& v = json.Field(at, key, path);
    if (!v.is_array() || v.size() < minSize || v.size() > maxSize)
        json.Fail(path,
                  "a list of " + std::to_string(minSize) + " to " + std::to_string(maxSize) + " entries");
    return v;
}

AttackMove ReadMove(const AssetJson& json, const AssetJson::Json& at, const std::string& path) {
    AttackMove move;
    move.name = Name(json, at, "name", path + ".name");
    const std::string swing = Name(json, at, "path", path + ".path");
    if (swing == "Forehand")
        move.path = AttackMove::Path::Forehand;
    else if (swing == "Backhand")
        move.path = AttackMove::Path::Backhand;
    else if (swing == "Overhead")
        move.path = AttackMove::Path::Overhead;
    else
        json.Fail(path + ".path", "Forehand, Backhand or Overhead");
    move.arc = json.Float(at, "arc", 30.0f, 300.0f, path + ".arc");
    move.duration = json.Float(at, "duration", 0.2f, 3.0f, path + ".duration");
    return move;
}

HeroTemplateAsset ReadHero(const AssetJson& json, const AssetJson::Json& at, const std::string& path) {
    HeroTemplateAsset hero;
    hero.idHero = Name(json, at, "idHero", path + ".idHero");
    hero.title = Name(json, at, "title", path + ".title");
    hero.heroType = json.Int(at, "heroType", 0, 3, path + ".heroType");
    hero.level = static_cast<float>(json.Int(at, "level", 1, 1000, path + ".level"));
    hero.spell = json.Float(at, "spell", 0.5f, 600.0f, path + ".spell");
    hero.health = json.Float(at, "health", 1.0f, 1e7f, path + ".health");
    hero.power = json.Float(at, "power", 0.0f, 1e7f, path + ".power");
    hero.progress = json.Int(at, "progress", 0, 4, path + ".progress");
    const auto& moves = List(json, at, "attackMoves", path + ".attackMoves", 2, 8);
    std::set<std::string> names;
    for (size_t i = 0; i < moves.size(); ++i) {
        const std::string where = path + ".attackMoves[" + std::to_string(i) + "]";
        hero.attackMoves.push_back(ReadMove(json, moves[i], where));
        if (!names.insert(hero.attackMoves.back().name).second)
            json.Fail(where + ".name", "a name no other move of this hero has");
    }
    hero.runSpeed = json.Float(at, "runSpeed", 0.5f, 20.0f, path + ".runSpeed");
    hero.armour = json.Color(at, "armour", path + ".armour");
    hero.trim = json.Color(at, "trim", path + ".trim");
    hero.blade = json.Color(at, "blade", path + ".blade");
    hero.scale = json.Float(at, "scale", 0.5f, 2.0f, path + ".scale");
    const AssetJson::Json& twoBlades = json.Field(at, "twoBlades", path + ".twoBlades");
    if (!twoBlades.is_boolean()) json.Fail(path + ".twoBlades", "true or false");
    hero.twoBlades = twoBlades.get<bool>();
    return hero;
}

} // namespace

HeroesAsset ReadHeroesAsset(const AssetJson& json) {
    HeroesAsset asset;
    const auto& heroes = json.Array(json.root(), "heroes", 4, 4);
    std::set<std::string> ids;
    std::set<int> types;
    for (size_t i = 0; i < heroes.size(); ++i) {
        const std::string at = "heroes[" + std::to_string(i) + "]";
        asset.heroes[i] = ReadHero(json, heroes[i], at);
        if (!ids.insert(asset.heroes[i].idHero).second)
            json.Fail(at + ".idHero",
                      "an identifier no other hero has (heroes sharing one share their saved stats)");
        if (!types.insert(asset.heroes[i].heroType).second)
            json.Fail(at + ".heroType", "a hero type no other hero has");
    }
    const auto& controls = json.Field(json.root(), "controls", "controls");
    asset.controls.dilayAttack = json.Float(controls, "dilayAttack", 0.05f, 5.0f, "controls.dilayAttack");
    asset.controls.fieldOfView = json.Float(controls, "fieldOfView", 20.0f, 120.0f, "controls.fieldOfView");
    asset.controls.runFov = json.Float(controls, "runFov", 20.0f, 120.0f, "controls.runFov");
    asset.controls.timeSprint = json.Float(controls, "timeSprint", 0.0f, 30.0f, "controls.timeSprint");
    return asset;
}

} // namespace Content
