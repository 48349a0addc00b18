#pragma once
// Draws a scene's world through its main camera: every active mesh renderer as a lit
// primitive, outlines for materials with "_OutlineWidth", see-through materials blended
// back to front, and particles as camera-facing billboards.

#include "render/GlProgram.h"
#include "render/MeshLibrary.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace Platform {
class MeshRenderer;
class Scene;
} // namespace Platform

namespace Render {

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(std::string& error);
    // Clears the framebuffer with the camera's background and draws. A missing scene or
    // camera leaves a plain dark frame.
    void Draw(const Platform::Scene* scene, glm::ivec2 framebuffer);

private:
    struct Item {
        const Platform::MeshRenderer* renderer;
        glm::mat4 model;
        glm::mat3 normalMatrix;
        glm::vec4 color;
        float depth;
        float outline;
        bool mirrored;
    };
    struct ParticleVertex {
        glm::vec3 position;
        glm::vec4 color;
        glm::vec2 corner;
    };
    void Collect(const Platform::Scene& scene, glm::vec3 eye, glm::vec3 forward);
    void DrawItems(const std::vector<Item>& items);
    void DrawOutlines(float pixelScale, glm::ivec2 framebuffer);
    void DrawParticles(const Platform::Scene& scene, glm::vec3 right, glm::vec3 up);

    MeshLibrary meshes_;
    GlProgram lit_, outline_, particle_;
    unsigned particleArray_ = 0, particleBuffer_ = 0;
    glm::mat4 viewProjection_{1.0f};
    std::vector<Item> opaque_, transparent_;
    std::vector<ParticleVertex> particleVertices_;
};

} // namespace Render
