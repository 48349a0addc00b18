#pragma once
// Writes mono samples as a 16-bit PCM WAV file, so a sound can be listened to and measured.

#include <string>
#include <vector>

namespace Platform {

// False, with `error` saying why, when the file cannot be written.
bool WriteWav(const std::string& path, const std::vector<float>& samples, int sampleRate, std::string& error);

} // namespace Platform
