#pragma once
// The small platform services: diagnostic log, vibration, analytics reports.

#include <functional>
#include <string>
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
