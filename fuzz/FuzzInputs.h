#pragma once
// What each fuzz target does with one input, shared by the libFuzzer programs (fuzz/, a clang
// build) and by the test that replays the kept inputs (fuzz/corpus/, fuzz/regressions/) in the
// normal and the sanitizer builds. Each either accepts the input or refuses it the way the game
// does (one message); anything else (a crash, a stray exception, a message of several lines,
// a sanitizer report) is a fault, and aborts.

#include <cstddef>
#include <cstdint>
#include <string>

namespace FuzzInputs {

// The first byte picks one of the asset files ('0' to '9' the first ten, in the order the game
// reads them; any other byte by its value modulo their number, so 'A' is the eleventh,
// sounds.json); the rest is that file's text.
void ReadAsset(const std::uint8_t* data, std::size_t size);

// The input is an input script.
void ParseScript(const std::uint8_t* data, std::size_t size);

// The input is a save file on disk: a 4-byte little-endian length, that many bytes of the
// database file, and the rest (when there is any) as its write-ahead log. The store opens it,
// loads every entry, saves one value and opens the file again.
void OpenSave(const std::uint8_t* data, std::size_t size);

// The folder the save inputs are written to (one per process), made on first use.
std::string ScratchFolder();

} // namespace FuzzInputs
