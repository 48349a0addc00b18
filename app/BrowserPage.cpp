#include "app/BrowserPage.h"

#include "platform/save/SaveStore.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// web/page.js defines the flush: it holds the frames until IndexedDB has the file.
EM_JS(void, RanksFlushSaves, (), {
    if (Module.ranksFlushSaves) Module.ranksFlushSaves();
});
#endif

namespace App {

void KeepSavesInBrowser([[maybe_unused]] Platform::SaveStore& store) {
#if defined(__EMSCRIPTEN__)
    store.onCommitted = [] { RanksFlushSaves(); };
#endif
}

} // namespace App
