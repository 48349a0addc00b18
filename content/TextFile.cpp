#include "content/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace Content {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string ErrorText(int error) {
    return error != 0 ? std::string("cannot be read: ") + std::strerror(error) : "cannot be read";
}

} // namespace

std::string SizeText(std::size_t bytes) {
    constexpr std::size_t kMiB = 1024 * 1024;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::optional<std::string> ReadTextFile(const std::string& path, std::size_t maxBytes, std::string& problem) {
    // The kind is checked before opening: opening a pipe would wait for a writer, and reading a
    // directory fails only on the first read.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        problem = "is missing";
        return std::nullopt;
    }
    if (ec) {
        problem = "cannot be read: " + ec.message();
        return std::nullopt;
    }
    if (status.type() == std::filesystem::file_type::directory) {
        problem = "is a directory, not a file";
        return std::nullopt;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        problem = "is not a regular file";
        return std::nullopt;
    }

    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        problem = ErrorText(errno);
        return std::nullopt;
    }
    // One byte past the bound tells a file that is too large, however it grew since the check.
    std::string text;
    char buffer[64 * 1024];
    while (text.size() <= maxBytes) {
        const std::size_t want = std::min(sizeof buffer, maxBytes + 1 - text.size());
        const std::size_t got = std::fread(buffer, 1, want, file.get());
        text.append(buffer, got);
        if (got < want) break;
    }
    if (std::ferror(file.get())) {
        problem = ErrorText(errno);
        return std::nullopt;
    }
    if (text.size() > maxBytes) {
        problem = "is larger than " + SizeText(maxBytes);
        return std::nullopt;
    }
    return text;
}

} // namespace Content
