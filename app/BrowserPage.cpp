#include "app/BrowserPage.h"

#include "platform/engine/Engine.h"
#include "platform/save/SaveStore.h"
#include "platform/ui/Ui.h"
#include "platform/view/ScreenPoint.h"

#if defined(__EMSCRIPTEN__)
#include <cstdio>
#include <emscripten.h>
#include <string>

// web/page.js defines the flush: it holds the frames until IndexedDB has the file.
// clang-format off
EM_JS(void, RanksFlushSaves, (), {
    if (Module.ranksFlushSaves) Module.ranksFlushSaves();
});
// clang-format on

namespace {
Platform::Engine* shownEngine = nullptr;
std::string answer;
} // namespace

extern "C" {

// Every save entry as --dump-save prints it, one a line.
EMSCRIPTEN_KEEPALIVE const char* ranks_save_text() {
    answer.clear();
    if (!shownEngine) return answer.c_str();
    for (const auto& [key, value] : shownEngine->save().Entries())
        answer +=
            key + " " + Platform::SaveTypeName(value.type) + " " + Platform::SaveValueText(value) + "\n";
    return answer.c_str();
}

// Where a script would touch `name` (`cell:N`, or a UI widget's name) as "X Y" fractions of the
// screen from its top-left corner; empty when it is not on screen.
EMSCRIPTEN_KEEPALIVE const char* ranks_where(const char* name) {
    answer.clear();
    const Platform::Scene* scene = shownEngine ? shownEngine->scene() : nullptr;
    if (!scene) return answer.c_str();
    std::optional<glm::vec2> point;
    const std::string wanted = name;
    if (wanted.rfind("cell:", 0) == 0) {
        point = Platform::NamedPointOnScreen(*scene, wanted);
    } else if (const Platform::GameObject* object = scene->Find(wanted);
               object && object->activeInHierarchy()) {
        if (const auto* widget = object->GetComponent<Platform::UiWidget>())
            point = widget->ScreenRect().center();
    }
    if (!point) return answer.c_str();
    const glm::vec2 size = shownEngine->screenSize();
    char text[64];
    std::snprintf(text, sizeof text, "%.6f %.6f", point->x / size.x, point->y / size.y);
    answer = text;
    return answer.c_str();
}

} // extern "C"
#endif

namespace App {

void KeepSavesInBrowser([[maybe_unused]] Platform::SaveStore& store) {
#if defined(__EMSCRIPTEN__)
    store.onCommitted = [] { RanksFlushSaves(); };
#endif
}

void ShowRunToPage([[maybe_unused]] Platform::Engine& engine) {
#if defined(__EMSCRIPTEN__)
    shownEngine = &engine;
#endif
}

} // namespace App
