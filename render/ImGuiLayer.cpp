/*
 * Runs one Dear ImGui context with a single font and its OpenGL backend. Init comes first; each
 * frame then goes through BeginFrame, drawing into the world and overlay lists, and Render, which
 * submits both. The lists belong to the frame BeginFrame opened, so fetch them again in each one.
 */
#include "render/ImGuiLayer.h"

#include "render/Gl.h"

#include <algorithm>
#include <backends/imgui_impl_opengl3.h>
#include <cstdio>
#include <imgui.h>

namespace Render {

namespace {
// Latin-1 plus the arrows, bullet, stars and multiplication sign a game's labels use.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x2022, 0x2022, 0x2190, 0x2193, 0x2605, 0x2606, 0};
} // namespace

ImGuiLayer::~ImGuiLayer() {
    // The backend shuts down while its context still exists. The checks are separate because a
    // failed Init can leave a context without a backend.
    if (backend_) ImGui_ImplOpenGL3_Shutdown();
    if (context_) ImGui::DestroyContext(context_);
}

bool ImGuiLayer::Init(std::string& error) {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;

    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 2;
    // Opened just to test that it exists: by default ImGui asserts on a missing font file.
    if (std::FILE* f = std::fopen(kFontPath, "rb")) {
        std::fclose(f);
        font_ = io.Fonts->AddFontFromFileTTF(kFontPath, kFontPixels, &config, kGlyphRanges);
    }
    if (!font_) {
        std::fprintf(stderr, "ranks: font %s not found, using the built-in one\n", kFontPath);
        font_ = io.Fonts->AddFontDefault();
    }
    if (!ImGui_ImplOpenGL3_Init(kImGuiGlslVersion)) {
        error = "the UI renderer did not start";
        return false;
    }
    backend_ = true;
    return true;
}

void ImGuiLayer::BeginFrame(glm::ivec2 windowSize, glm::ivec2 framebuffer, float dt) {
    ImGuiIO& io = ImGui::GetIO();
    // At least 1 each way keeps the scale below finite for an empty window.
    const glm::vec2 size = glm::max(glm::vec2(windowSize), glm::vec2(1.0f));
    io.DisplaySize = ImVec2(size.x, size.y);
    io.DisplayFramebufferScale =
        ImVec2(static_cast<float>(framebuffer.x) / size.x, static_cast<float>(framebuffer.y) / size.y);
    // ImGui asserts on a zero step after its first frame.
    io.DeltaTime = std::max(dt, 1e-4f);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
}

void ImGuiLayer::Render() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

ImDrawList* ImGuiLayer::world() const {
    return ImGui::GetBackgroundDrawList();
}

ImDrawList* ImGuiLayer::overlay() const {
    return ImGui::GetForegroundDrawList();
}

} // namespace Render
