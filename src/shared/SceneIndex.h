#pragma once
// The four scenes. A scene's index is the only identity it has in the code.

namespace Quillnest::Cor::SceneIndex {

inline constexpr int Boot = 0;           // picks the first real scene while showing the loading bar
inline constexpr int TutorialBattle = 1; // the first battle, guided by the tutorial
inline constexpr int Main = 2;           // grid, roster, hero store, settings, main menu
inline constexpr int Battle = 3;

} // namespace Quillnest::Cor::SceneIndex
