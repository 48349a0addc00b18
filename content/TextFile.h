#pragma once
// Reads a small text file whole, refusing what is not one: a directory, a device or pipe, an
// unreadable file, or one larger than the caller's bound. Both the tuning data and the runner's
// scripts come in this way, so a bad path gives a reason, never an exception or a hang.

#include <cstddef>
#include <optional>
#include <string>

namespace Content {

// The text of the regular file at `path`, of at most `maxBytes` bytes. When it cannot be had,
// nothing, and `problem` says why in a few words: "is missing", "is a directory, not a file",
// "is larger than 4 MiB", "cannot be read: Permission denied".
std::optional<std::string> ReadTextFile(const std::string& path, std::size_t maxBytes, std::string& problem);

// "4 MiB", "1500 bytes": a byte bound as messages show it.
std::string SizeText(std::size_t bytes);

} // namespace Content
