/*
 * Draws the 3D view of a scene from its main camera. Draw clears the frame, has Collect sort the
 * enabled meshes into opaque and transparent items, then draws opaque meshes, outlines,
 * transparent meshes and particles, in that order. Each pass relies on the depth and blend state
 * set before it, and the blended ones come last so that they mix with what is already behind them.
 * The item lists, particle vertices and view-projection matrix are members refilled for each frame
 * that has a camera. Init must have succeeded first.
 */
#include "render/SceneRenderer.h"

#include "platform/view/Camera.h"
#include "platform/view/Rendering.h"
#include "render/Gl.h"
#include "render/ReferenceScreen.h"
#include "render/SceneWalk.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace Render {

namespace {

// Lighting is done in world space, so the fragment shader gets the world position and normal. The
// normal may not be unit length here, since uNormalMatrix also carries scale; the fragment shader
// normalises it.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * world;
}
)";

// One sun and a sky/ground ambient, with a faint rim so shapes read against the background.
const char* kLitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, uToLight), 0.0);
    vec3 ambient = mix(vec3(0.36, 0.34, 0.33), vec3(0.58, 0.62, 0.70), 0.5 + 0.5 * n.y);
    vec3 toEye = normalize(uEye - vWorld);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.18;
    vec3 lit = uColor.rgb * (ambient + sun * vec3(0.70, 0.68, 0.62)) + vec3(rim);
    fragColor = vec4(min(lit, vec3(1.0)), uColor.a);
}
)";

// The outline hull: the back faces of the mesh pushed outward on screen by a fixed number of
// pixels, so the outline keeps its width at any distance.
const char* kOutlineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec3 aHullNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec2 uPixels;
void main() {
    vec4 clip = uViewProjection * (uModel * vec4(aPosition, 1.0));
    vec2 push = (uViewProjection * vec4(normalize(uNormalMatrix * aHullNormal), 0.0)).xy;
    if (dot(push, push) > 1e-10) clip.xy += normalize(push) * uPixels * clip.w;
    gl_Position = clip;
}
)";

const char* kOutlineFragment = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aCorner;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vCorner;
void main() {
    vColor = aColor;
    vCorner = aCorner;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// A round dot on a square: white in the middle, its full colour from radius 0.5, fading out
// between 0.55 and 1. The square's corners lie at about 1.41 and are discarded.
const char* kParticleFragment = R"(
in vec4 vColor;
in vec2 vCorner;
out vec4 fragColor;
void main() {
    float d = length(vCorner);
    float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, d));
    if (a <= 0.003) discard;
    fragColor = vec4(mix(vec3(1.0), vColor.rgb, smoothstep(0.0, 0.5, d)), a);
}
)";

// Points from the surface towards the sun, in world space; the shader's dot product needs it at
// unit length.
const glm::vec3 kToLight = glm::normalize(glm::vec3(0.35f, 0.85f, -0.45f));
const glm::vec4 kOutlineColor{1.0f, 0.96f, 0.62f, 1.0f};
const glm::vec4 kNoCameraColor{0.08f, 0.08f, 0.10f, 1.0f};
// "_OutlineWidth" counts reference pixels at the 720-high reference screen, doubled.
constexpr float kOutlinePixelsPerUnit = 2.0f;

// The program must already be in use: glUniform calls write to the current program, whatever p is.
void SetMatrix(const GlProgram& p, const char* name, const glm::mat4& m) {
    glUniformMatrix4fv(p.Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

} // namespace

SceneRenderer::~SceneRenderer() {
    if (particleArray_) glDeleteVertexArrays(1, &particleArray_);
    if (particleBuffer_) glDeleteBuffers(1, &particleBuffer_);
}

bool SceneRenderer::Init(std::string& error) {
    if (!lit_.Build(kLitVertex, kLitFragment, error)) return false;
    if (!outline_.Build(kOutlineVertex, kOutlineFragment, error)) return false;
    if (!particle_.Build(kParticleVertex, kParticleFragment, error)) return false;
    meshes_.Upload();

    glGenVertexArrays(1, &particleArray_);
    glGenBuffers(1, &particleBuffer_);
    glBindVertexArray(particleArray_);
    // glVertexAttribPointer records the buffer bound at that moment, so this bind comes first. The
    // buffer gets its data later, in DrawParticles.
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(ParticleVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ParticleVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ParticleVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ParticleVertex, corner)));
    glBindVertexArray(0);
    return true;
}

// Refills both lists from the active objects. Items keep raw renderer pointers, so they are good
// just for the Draw call that collected them.
void SceneRenderer::Collect(const Platform::Scene& scene, glm::vec3 eye, glm::vec3 forward) {
    opaque_.clear();
    transparent_.clear();
    std::vector<Platform::MeshRenderer*> renderers;
    ForEachActiveObject(scene, [&](const Platform::GameObject& object) {
        renderers.clear();
        object.GetComponents(renderers);
        if (renderers.empty()) return;
        const glm::mat4 model = object.transform.WorldMatrix();
        const float det = glm::determinant(glm::mat3(model));
        if (std::abs(det) < 1e-12f) return; // scaled to nothing
        // The inverse transpose keeps normals at right angles to the surface under uneven scale:
        // scaling x by 2 turns the normal (1, 1, 0) into (0.5, 1, 0). It divides by the
        // determinant, hence the test above.
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
        // Distance along the view direction to the object's origin, used for sorting.
        const float depth = glm::dot(glm::vec3(model[3]) - eye, forward);
        for (const Platform::MeshRenderer* r : renderers) {
            if (!r->enabled()) continue;
            const Platform::Material* m = r->sharedMaterial.get();
            const glm::vec4 color = m ? m->color : glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
            // Fully clear meshes drop out here, and their outlines with them.
            if (color.w <= 0.0f) continue;
            const float outline = m ? m->GetFloat("_OutlineWidth") : 0.0f;
            (color.w < 1.0f ? transparent_ : opaque_)
                .push_back({r, model, normalMatrix, color, depth, outline, det < 0.0f});
        }
    });
    // Far to near, because blending needs whatever lies behind to be drawn already. Equal depths
    // keep the scene order, so they don't swap from frame to frame.
    std::stable_sort(transparent_.begin(), transparent_.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
}

void SceneRenderer::DrawItems(const std::vector<Item>& items) {
    for (const Item& item : items) {
        const GpuMesh& mesh = meshes_.Get(item.renderer->mesh);
        // A negative determinant, as from a scale of (-1, 1, 1), reverses the winding on screen,
        // so the front side is swapped to match.
        glFrontFace(item.mirrored ? GL_CCW : GL_CW);
        SetMatrix(lit_, "uModel", item.model);
        glUniformMatrix3fv(lit_.Uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(item.normalMatrix));
        glUniform4fv(lit_.Uniform("uColor"), 1, glm::value_ptr(item.color));
        glBindVertexArray(mesh.vertexArray);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr);
    }
}

// Runs after the opaque pass, whose depth hides the hull behind an opaque body so that just its
// rim shows. Program and culling are switched when the first outlined item turns up.
void SceneRenderer::DrawOutlines(float pixelScale, glm::ivec2 framebuffer) {
    bool any = false;
    for (const std::vector<Item>* list : {&opaque_, &transparent_}) {
        for (const Item& item : *list) {
            if (item.outline <= 0.0f) continue;
            if (!any) {
                glUseProgram(outline_.id());
                SetMatrix(outline_, "uViewProjection", viewProjection_);
                glUniform4fv(outline_.Uniform("uColor"), 1, glm::value_ptr(kOutlineColor));
                glCullFace(GL_FRONT);
                any = true;
            }
            const float pixels = std::min(item.outline, 8.0f) * kOutlinePixelsPerUnit * pixelScale;
            // Clip space is 2 units across the framebuffer. With an outline of 1 and a framebuffer
            // 1440 high, pixelScale is 2, pixels is 4 and push.y is 8 / 1440, about 0.0056.
            const glm::vec2 push = glm::vec2(2.0f * pixels) / glm::vec2(framebuffer);
            const GpuMesh& mesh = meshes_.Get(item.renderer->mesh);
            glFrontFace(item.mirrored ? GL_CCW : GL_CW);
            SetMatrix(outline_, "uModel", item.model);
            glUniformMatrix3fv(outline_.Uniform("uNormalMatrix"), 1, GL_FALSE,
                               glm::value_ptr(item.normalMatrix));
            glUniform2f(outline_.Uniform("uPixels"), push.x, push.y);
            glBindVertexArray(mesh.vertexArray);
            glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr);
        }
    }
    glCullFace(GL_BACK);
}

void SceneRenderer::DrawParticles(const Platform::Scene& scene, glm::vec3 right, glm::vec3 up) {
    particleVertices_.clear();
    ForEachActiveObject(scene, [&](const Platform::GameObject& object) {
        const auto* system = EnabledComponent<Platform::ParticleSystem>(object);
        if (!system) return;
        for (const Platform::ParticleSystem::Particle& p : system->particles()) {
            // 0 at birth and 1 at the end; a zero lifetime counts as ended, which makes the alpha
            // 0. At half life the alpha is 0.75 of the colour's and the size 0.8 of the
            // particle's.
            const float life = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
            const glm::vec4 color{glm::vec3(system->settings.color), system->settings.color.w * (1.0f - life * life)};
            const float half = 0.5f * p.size * (1.0f - 0.4f * life);
            const glm::vec2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
            for (glm::vec2 c : corners)
                particleVertices_.push_back({p.position + (right * c.x + up * c.y) * half, color, c});
        }
    });
    if (particleVertices_.empty()) return;
    glUseProgram(particle_.id());
    SetMatrix(particle_, "uViewProjection", viewProjection_);
    glBindVertexArray(particleArray_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVertices_.size() * sizeof(ParticleVertex)),
                 particleVertices_.data(), GL_STREAM_DRAW);
    // The front-face setting is still what the last mesh left, so culling could drop these quads.
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleVertices_.size()));
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::Draw(const Platform::Scene* scene, glm::ivec2 framebuffer) {
    glViewport(0, 0, framebuffer.x, framebuffer.y);
    const Platform::Camera* camera = scene ? Platform::MainCamera(*scene) : nullptr;
    const glm::vec4 background = camera ? camera->background : kNoCameraColor;
    // glClear respects the depth mask, so writes must be on before the clear.
    glDepthMask(GL_TRUE);
    glClearColor(background.x, background.y, background.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a camera the cleared background is the whole picture. An empty framebuffer would
    // divide by zero in the aspect below.
    if (!camera || framebuffer.x <= 0 || framebuffer.y <= 0) return;

    const Platform::Transform& eye = camera->transform();
    const float aspect = static_cast<float>(framebuffer.x) / static_cast<float>(framebuffer.y);
    viewProjection_ = camera->ProjectionMatrix(aspect) * camera->ViewMatrix();
    Collect(*scene, eye.position(), eye.forward());

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    glUseProgram(lit_.id());
    SetMatrix(lit_, "uViewProjection", viewProjection_);
    glUniform3fv(lit_.Uniform("uToLight"), 1, glm::value_ptr(kToLight));
    const glm::vec3 eyePosition = eye.position();
    glUniform3fv(lit_.Uniform("uEye"), 1, glm::value_ptr(eyePosition));
    DrawItems(opaque_);

    DrawOutlines(static_cast<float>(framebuffer.y) / kReferenceHeight, framebuffer);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still tested against the opaque depth but don't write their own, so one
    // can't hide another drawn after it.
    glDepthMask(GL_FALSE);
    if (!transparent_.empty()) {
        // DrawOutlines may have switched programs. The uniforms set for the opaque pass are kept
        // by the program and still hold.
        glUseProgram(lit_.id());
        DrawItems(transparent_);
    }
    DrawParticles(*scene, eye.right(), eye.up());

    // Puts the state back so that whatever draws next doesn't inherit depth testing, culling or a
    // flipped front face.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glUseProgram(0);
}

} // namespace Render
