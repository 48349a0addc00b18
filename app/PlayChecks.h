#pragma once
// The rules that random play holds the game to after every frame. Each check gives the first
// broken rule as one line, or nothing:
// - a grid cell is full exactly when it holds a soldier;
// - no balance is negative, on screen or in the save;
// - a battle scene decides its outcome at most once;
// - every saved value is one the game could have written under its key;
// - when camp opens, its soldiers are those of the saved roster (after a relaunch: the roster
//   saved before it, which the launcher compares with the store it reopened);
// - no empty handle was dereferenced;
// - the engine's own records agree: the scene's objects, components and poses, the physics
//   world's bodies and the crowd's agents (their Validate checks).

#include "platform/engine/Engine.h"
#include "platform/save/SaveStore.h"

#include <functional>
#include <string>

namespace App {

// Why `value` under `key` is not one the game could have written, as a phrase; empty when it is.
using SavedValueRule = std::function<std::string(const std::string& key, const Platform::SaveValue& value)>;

class PlayChecks {
public:
    explicit PlayChecks(SavedValueRule rule);

    // A launch begins on `engine`; call before its first frame.
    void Launched(Platform::Engine& engine);
    // Every trace line of the game, in order (outcomes are counted from them).
    void Trace(const std::string& line);
    // Before each frame: which scene the frame starts in.
    void BeforeFrame();
    // After each frame: the first broken rule, or nothing.
    std::string AfterFrame();

private:
    std::string CheckCells() const;
    std::string CheckBalances() const;
    std::string CheckSave() const;
    std::string CheckCampRoster();
    std::string CheckEngineRecords() const;

    SavedValueRule rule_;
    Platform::Engine* engine_ = nullptr;
    // Scenes are told apart by the order they became active in (an address may come again).
    long long scenes_ = 0;
    long long frameScene_ = -1;    // the scene the current frame began in
    long long rosterChecked_ = -1; // the last scene whose camp roster was checked
    int outcomes_ = 0;             // outcome events since the current scene became active
    long long emptyHandles_ = 0;   // the process's count when the launch began
};

} // namespace App
