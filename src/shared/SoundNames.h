#pragma once
// The sounds the game plays, by the names the tuning data (assets/sounds.json) gives them.
// Every one must be there: the assets are checked for them when they load.

namespace Quillnest::Cor::SoundNames {

// Camp.
inline constexpr const char* Button = "button"; // a menu button pressed
inline constexpr const char* Buy = "buy";       // a soldier, a hero or an upgrade bought
inline constexpr const char* Merge = "merge";   // two soldiers merged; higher for higher levels
inline constexpr const char* PickUp = "pickup"; // a grid soldier picked up
inline constexpr const char* Drop = "drop";     // and put down
// Battle.
inline constexpr const char* BattleStart = "battlestart";
inline constexpr const char* Swing = "swing";
inline constexpr const char* Hit = "hit";     // a blow on flesh
inline constexpr const char* Block = "block"; // a blow on the hero's raised shield
inline constexpr const char* Spell = "spell";
inline constexpr const char* Fall = "fall"; // a fighter falls
inline constexpr const char* Win = "win";
inline constexpr const char* Lose = "lose";
// The reward.
inline constexpr const char* Coin = "coin"; // a coin lands; each one of a run a little higher
inline constexpr const char* Crystal = "crystal";
// The tutorial's text typing itself out.
inline constexpr const char* Type = "type";

inline constexpr const char* kEffects[] = {Button, Buy,   Merge, PickUp, Drop, BattleStart, Swing,   Hit,
                                           Block,  Spell, Fall,  Win,    Lose, Coin,        Crystal, Type};

// Music loops.
inline constexpr const char* CampMusic = "camp";
inline constexpr const char* BattleMusic = "battle";

inline constexpr const char* kMusic[] = {CampMusic, BattleMusic};

} // namespace Quillnest::Cor::SoundNames
