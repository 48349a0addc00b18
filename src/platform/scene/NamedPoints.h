#pragma once
// Points of a scene that scripts, tests and tools address by name, such as "cell:3". Whoever
// builds the scene registers one resolver per kind (the text before the colon); the askers
// know the name only, never what stands at the point.

#include "platform/scene/SceneSystem.h"

#include <functional>
#include <glm/vec3.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

class Scene;

class NamedPoints final : public SceneSystem {
public:
    // Given the text after "KIND:", the world point it names now, or nothing when it names none.
    using Resolver = std::function<std::optional<glm::vec3>(std::string_view argument)>;

    explicit NamedPoints(Scene&) {}

    void Add(const std::string& kind, Resolver resolver);
    // The world point of "KIND:ARGUMENT"; nothing for an unknown kind or a point that is absent.
    [[nodiscard]] std::optional<glm::vec3> Resolve(std::string_view name) const;

private:
    std::map<std::string, Resolver, std::less<>> resolvers_;
};

// The point named `name` in `scene`; nothing when the scene names no such point.
[[nodiscard]] std::optional<glm::vec3> FindNamedPoint(const Scene& scene, std::string_view name);

} // namespace Platform
