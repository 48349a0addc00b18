#include "platform/engine/Engine.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A relaunch builds the new engine before the old one is gone: the new one keeps the trace.
TEST(EngineServices, ANewEngineOnTheSameStoreKeepsTracingSavesAfterTheOldOneGoes) {
    Platform::MemorySaveStore store;
    std::vector<std::string> first, second;
    auto engine = std::make_unique<Platform::Engine>(store, 1);
    engine->traceSink = [&first](const std::string& line) { first.push_back(line); };
    store.SaveInt("a", 1);
    auto next = std::make_unique<Platform::Engine>(store, 2);
    next->traceSink = [&second](const std::string& line) { second.push_back(line); };
    engine.reset();
    store.SaveInt("a", 2);
    EXPECT_EQ(first, std::vector<std::string>{"save a int 1"});
    EXPECT_EQ(second, std::vector<std::string>{"save a int 2"});
    next.reset();
    store.SaveInt("a", 3); // no engine left to hear it
}

} // namespace
