#pragma once
// Looks at a save file and its write-ahead log on disk before SQLite reads them, for the damage
// that SQLite itself would read as data or drop in silence:
// - a main file shorter or longer than its own header's page count (pages past the end would
//   read as zeros), unless the log's committed frames hold the missing pages;
// - a log whose header fails its checks, or whose committed frames fail theirs (SQLite stops at
//   the first bad frame and forgets every commit after it).
// A log that simply ends inside a commit that was being written is not damage: that commit was
// never complete, and SQLite rightly ignores it. Frames left over from an earlier generation of
// the log (other salts) are not damage either; our store never leaves any (it truncates the log
// at each checkpoint), but other writers do.

#include <cstdint>
#include <string>

namespace Platform {

struct SaveFileCheck {
    std::string mainDamage; // why the main file cannot be trusted; empty when it is whole
    std::string logDamage;  // why the log cannot be trusted; empty when it is whole or absent
    // Frames of the log that SQLite will read (up to its last intact commit).
    std::uint32_t intactFrames = 0;
};

// Reads PATH, PATH-wal and PATH-shm (whichever exist); never writes.
SaveFileCheck CheckSaveFiles(const std::string& path);

} // namespace Platform
