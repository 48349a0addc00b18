#include "platform/core/Services.h"

#include "platform/core/Text.h"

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
    reports_.push_back(json);
    if (path_.empty()) return;
    // A report that cannot be delivered changes nothing in the game.
    if (std::FILE* f = std::fopen(path_.c_str(), "a")) {
        std::fprintf(f, "%s\n", json.c_str());
        std::fclose(f);
    } else if (!writeFailed_) {
        writeFailed_ = true;
        std::fprintf(stderr, "ranks: warning: cannot write analytics to %s\n", path_.c_str());
    }
}

} // namespace Platform
