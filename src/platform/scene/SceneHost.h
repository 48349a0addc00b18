#pragma once
// What a scene and its components may ask of whoever runs them: the clock, the services and
// scene changes. The engine is the one host; the scene module knows it only through this.

#include "platform/core/Random.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/save/SaveStore.h"

#include <glm/vec2.hpp>
#include <memory>
#include <string>

namespace Platform {

// A scene that loads in the background. Its progress stops at 0.9 while activation is held.
struct AsyncLoad {
    int buildIndex = -1;
    float progress = 0.0f;
    bool allowSceneActivation = true;
    bool isDone = false;
};

class SceneHost {
public:
    virtual ~SceneHost() = default;

    virtual SaveStore& save() = 0;
    // Gameplay randomness: the same seed and inputs give the same game.
    virtual Random& random() = 0;
    virtual Log& log() = 0;
    virtual Vibration& vibration() = 0;
    virtual Sound& sound() = 0;
    virtual Analytics& analytics() = 0;
    virtual const Time& time() const = 0;

    // Screen in reference units: 720 high, as wide as the window's aspect.
    virtual glm::vec2 screenSize() const = 0;
    // Horizontal and vertical keyboard axes (arrows / WASD), each -1..1.
    virtual glm::vec2 keyboardAxes() const = 0;
    // A player at a desktop, with keys to steer by: the window without an input script. Off
    // headless and whenever a script plays, so a script gives the same game everywhere.
    [[nodiscard]] virtual bool desktopControls() const = 0;

    // Every traced happening ("scene 2", "save key int 5", ...) without its time stamp.
    virtual void Trace(const std::string& line) const = 0;
    // One line about bad input that the game worked around (a damaged save value, ...).
    virtual void Warn(const std::string& message) const = 0;

    // Replaces the current scene at the end of the frame.
    virtual void LoadScene(int buildIndex) = 0;
    [[nodiscard]] virtual std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex) = 0;
};

} // namespace Platform
