/*
 * Builds the whole WAV image in memory, a 44-byte header and then the samples, and writes it in
 * one call. The Put helpers append to the buffer in order, so the sequence of calls is the file's
 * layout.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Platform {

namespace {
// WAV numbers are stored low byte first, whatever the machine's own order.
void Put16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}
void PutTag(std::vector<unsigned char>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}
} // namespace

bool WriteWav(const std::string& path, const std::vector<float>& samples, int sampleRate,
              std::string& error) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<unsigned char> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    // Counts everything after this field: the 44 header bytes less the first 8, plus the data.
    Put32(bytes, 36 + dataBytes);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    Put32(bytes, 16);
    Put16(bytes, 1); // PCM
    Put16(bytes, 1); // mono
    Put32(bytes, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, then bytes per sample frame, then bits per sample.
    Put32(bytes, static_cast<std::uint32_t>(sampleRate) * 2);
    Put16(bytes, 2);
    Put16(bytes, 16);
    PutTag(bytes, "data");
    Put32(bytes, dataBytes);
    for (const float s : samples) {
        // Clamping first makes loud samples flatten instead of wrapping round; 1 becomes 32767 and
        // -1 becomes -32767.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closed even after a short write, and checked because buffered data may fail only when
    // flushed.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        error = "the file could not be written whole";
        return false;
    }
    return true;
}

} // namespace Platform
