/*
 * Finds a world point by passing the text after a name's first colon to the resolver registered
 * for the text before it.
 */
#include "platform/scene/NamedPoints.h"

#include "platform/scene/Scene.h"

namespace Platform {

void NamedPoints::Add(const std::string& kind, Resolver resolver) {
    resolvers_[kind] = std::move(resolver);
}

std::optional<glm::vec3> NamedPoints::Resolve(std::string_view name) const {
    // "cell:3" asks the resolver of "cell" for "3"; later colons stay in the argument.
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    auto it = resolvers_.find(name.substr(0, colon));
    if (it == resolvers_.end()) return std::nullopt;
    return it->second(name.substr(colon + 1));
}

std::optional<glm::vec3> FindNamedPoint(const Scene& scene, std::string_view name) {
    const NamedPoints* points = scene.FindSystem<NamedPoints>();
    return points ? points->Resolve(name) : std::nullopt;
}

} // namespace Platform
