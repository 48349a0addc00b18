/*
 * Takes the game's requests for log lines, vibration, sound and reports, and passes them to
 * whichever listeners are set. Sound has the most state: Play checks a start against the recent
 * ones before tracing it and sending it to the output, while the wanted music is remembered apart
 * from whether sound is on.
 */
#include "platform/core/Services.h"

#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Platform {

void Log::Write(const std::string& line) {
    lines_.push_back(line);
    if (onLine) onLine(line);
}

void Vibration::Vibrate(int milliseconds) {
    pulses_.push_back(milliseconds);
    if (onPulse) onPulse(milliseconds);
}

// Compares planned times, so delayed starts count too. With three starts of one name at 2.00 s, a
// fourth at 2.04 is refused and one at 2.06 is let through.
bool Sound::AtOnceFull(std::string_view name, double at) {
    // A start more than a moment past can pile up with nothing new: it is forgotten.
    std::erase_if(recent_, [this](const Recent& r) { return r.at < now_ - kAtOnce; });
    int together = 0;
    for (const Recent& r : recent_)
        if (r.name == name && std::abs(r.at - at) < kAtOnce) ++together;
    return together >= kMaxAtOnce;
}

void Sound::Play(std::string_view name, const SoundStart& start) {
    if (!on_ || name.empty()) return;
    // A negative delay counts as none.
    const double at = now_ + std::max(0.0f, start.delay);
    if (AtOnceFull(name, at)) return;
    recent_.push_back({std::string(name), at});
    Trace("sound " + std::string(name));
    if (output_) output_->Play(name, start);
}

void Sound::PlayMusic(std::string_view name) {
    if (name == music_) return;
    // Stored even while sound is off, so that SetOn can start the loop later.
    music_ = std::string(name);
    if (!on_) return;
    Trace(music_.empty() ? "music off" : "music " + music_);
    if (output_) output_->PlayMusic(music_);
}

void Sound::SetOn(bool on) {
    if (on == on_) return;
    on_ = on;
    // Starts from before the switch no longer count towards the limit.
    recent_.clear();
    if (output_) output_->SetMuted(!on_);
    if (on_ && !music_.empty()) {
        Trace("music " + music_);
        if (output_) output_->PlayMusic(music_);
    }
}

void Sound::SetOutput(SoundOutput* output) {
    output_ = output;
    if (!output_) return;
    // A new output may join midway, so it gets the mute state first and then the current loop,
    // whose empty name means silence.
    output_->SetMuted(!on_);
    if (on_) output_->PlayMusic(music_);
}

void Analytics::GameStarted(int level) {
    Append("{\"report\":\"start\",\"level\":" + std::to_string(level) + "}");
    if (onReport) onReport("start", level);
}

void Analytics::GameFinished(bool completed, float score, int level) {
    Append("{\"report\":\"finish\",\"completed\":" + std::string(completed ? "true" : "false") +
           ",\"score\":" + FormatFloat(score) + ",\"level\":" + std::to_string(level) + "}");
    if (onReport) onReport("finish", level);
}

void Analytics::Append(const std::string& json) {
    // The report is kept in memory even when no file is set or the write fails.
    reports_.push_back(json);
    if (path_.empty()) return;
    // A report that cannot be delivered changes nothing in the game.
    if (std::FILE* f = std::fopen(path_.c_str(), "a")) {
        std::fprintf(f, "%s\n", json.c_str());
        std::fclose(f);
    } else if (!writeFailed_) {
        // Warns once per Analytics object, not for each report.
        writeFailed_ = true;
        std::fprintf(stderr, "ranks: warning: cannot write analytics to %s\n", path_.c_str());
    }
}

} // namespace Platform
