#pragma once
// What the game and the web page it runs in ask of each other; nothing on the desktop.

namespace Platform {
class Engine;
class SaveStore;
} // namespace Platform

namespace App {

// After each commit the page copies the save file to the browser's lasting storage, and the game
// runs no further frame until that copy is done.
void KeepSavesInBrowser(Platform::SaveStore& store);

// The run the page's test harness asks about (web/page.js: RanksPage.saveText, RanksPage.where).
void ShowRunToPage(Platform::Engine& engine);

} // namespace App
