#pragma once
// The small platform services: diagnostic log, vibration, sound, analytics reports.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class Log {
public:
    void Write(const std::string& line);
    const std::vector<std::string>& lines() const { return lines_; }
    std::function<void(const std::string&)> onLine;

private:
    std::vector<std::string> lines_;
};

// A desktop has no motor: pulses are recorded and shown by whoever listens.
class Vibration {
public:
    void Vibrate(int milliseconds);
    const std::vector<int>& pulses() const { return pulses_; }
    std::function<void(int)> onPulse;

private:
    std::vector<int> pulses_;
};

// How a sound effect is started: its loudness (0..1), its playback speed (2 plays it an octave
// higher and twice as fast) and a wait in seconds before it sounds.
struct SoundStart {
    float volume = 1.0f;
    float pitch = 1.0f;
    float delay = 0.0f;
};

// Where started sounds go to be heard: the window's mixer. Headless there is none.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void Play(std::string_view name, const SoundStart& start) = 0;
    virtual void PlayMusic(std::string_view name) = 0; // empty: no music
    virtual void SetMuted(bool muted) = 0;
};

// Sound effects started by name, and one music loop. While switched off nothing is started
// and no music plays; the loop asked for meanwhile starts when sound comes back on. Many starts
// of one sound at the same moment (a melee's hits in one frame) are cut to kMaxAtOnce, so they
// do not pile up into one deafening blow. `onTrace` hears "sound NAME" for every effect
// started, "music NAME" and "music off" for the loop.
class Sound {
public:
    static constexpr int kMaxAtOnce = 3;
    static constexpr double kAtOnce = 0.05; // seconds between starts that count as one moment

    void Play(std::string_view name, const SoundStart& start = {});
    void PlayMusic(std::string_view name);
    void StopMusic() { PlayMusic({}); }
    void SetOn(bool on);
    bool on() const { return on_; }
    // Room for a moment's starts of this many different sounds, taken ahead of the first busy
    // moment; more starts (delayed ones) still find room.
    void KeepRoomFor(size_t sounds) { recent_.reserve(static_cast<size_t>(kMaxAtOnce) * sounds); }
    const std::string& music() const { return music_; }
    // The game clock, set by the engine each frame: when a start happens.
    void SetTime(double now) { now_ = now; }
    // Null for none; the output is told the current state at once.
    void SetOutput(SoundOutput* output);

    std::function<void(const std::string&)> onTrace;

private:
    bool AtOnceFull(std::string_view name, double at);
    void Trace(const std::string& line) const {
        if (onTrace) onTrace(line);
    }

    struct Recent {
        std::string name;
        double at;
    };
    std::vector<Recent> recent_; // starts of the last moments, to cut piles by
    std::string music_;
    SoundOutput* output_ = nullptr;
    double now_ = 0.0;
    bool on_ = true;
};

// The game-started and game-finished reports, as JSON lines in a file (when one is set).
class Analytics {
public:
    void SetOutputFile(std::string path) { path_ = std::move(path); }
    void GameStarted(int level);
    void GameFinished(bool completed, float score, int level);
    const std::vector<std::string>& reports() const { return reports_; }
    std::function<void(const std::string& kind, int level)> onReport;

private:
    void Append(const std::string& json);
    std::string path_;
    std::vector<std::string> reports_;
    bool writeFailed_ = false;
};

} // namespace Platform
