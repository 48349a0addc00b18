#pragma once
// Animator parameters by name: bools, floats (optionally damped) and triggers. Clips and
// their states are content of each template.

#include "platform/scene/Component.h"

#include <map>
#include <string>

namespace Platform {

class Animator final : public Component {
public:
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    // Moves the value toward `value`, reaching about 63% of the way in `dampTime` seconds.
    void SetFloat(const std::string& name, float value, float dampTime, float deltaTime);
    float GetFloat(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name) { triggers_[name] = false; }
    bool IsTriggerSet(const std::string& name) const;
    // Consumes a set trigger: true once per SetTrigger.
    bool ConsumeTrigger(const std::string& name);
    int TriggerCount(const std::string& name) const; // how often it was ever set

private:
    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    std::map<std::string, bool> triggers_;
    std::map<std::string, int> triggerCounts_;
};

} // namespace Platform
