#pragma once
// What the game asks of the web page it runs in; nothing on the desktop.

namespace Platform {
class SaveStore;
}

namespace App {

// After each commit the page copies the save file to the browser's lasting storage, and the game
// runs no further frame until that copy is done.
void KeepSavesInBrowser(Platform::SaveStore& store);

} // namespace App
