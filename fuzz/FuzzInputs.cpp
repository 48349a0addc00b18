/*
 * Feeds raw bytes to the asset readers, the script parser or the save store, and aborts when the
 * outcome breaks a rule checked here. A refusal is a valid outcome as long as its message passes
 * OneLine; accepted script events and save entries are checked further for range and order. Save
 * inputs also need a folder on disk, named by a single static Scratch whose constructor registers
 * the save enums before a store is opened.
 */
#include "fuzz/FuzzInputs.h"

#include "app/CommandLine.h"
#include "app/InputScript.h"
#include "content/Assets.h"
#include "content/assets/AssetJson.h"
#include "platform/save/SaveStore.h"
#include "shared/UnitType.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>
#include <utility>

namespace FuzzInputs {

namespace {

// Being noreturn, this lets callers go on as if the check held: OpenSave dereferences its second
// store straight after a null test. The abort skips static destructors, so the scratch folder
// stays on disk after a fault.
[[noreturn]] void Fault(const std::string& what) {
    std::fprintf(stderr, "fuzz input fault: %s\n", what.c_str());
    std::abort();
}

// The game's refusals are one line each.
void OneLine(const std::string& message, const char* what) {
    if (message.empty() || message.find('\n') != std::string::npos || message.find('\r') != std::string::npos)
        Fault(std::string(what) + " is not one line: " + App::EscapeForMessage(message, 400));
}

// RANKS_ASSET_READER(GridAsset) pairs Content::GridAsset::kFile with a call to
// Content::ReadGridAsset. The lambda captures nothing, so it converts to the plain function
// pointer the table holds.
#define RANKS_ASSET_READER(Asset)                                                                            \
    std::pair<const char*, void (*)(const Content::AssetJson&)> {                                            \
        Content::Asset::kFile, [](const Content::AssetJson& json) { (void)Content::Read##Asset(json); }      \
    }

void WriteFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) Fault("cannot write " + path.string());
}

// Every entry the store offers is a value of ours.
void CheckEntries(Platform::SaveStore& store) {
    for (const auto& [key, value] : store.Entries()) {
        if (value.type == Platform::SaveType::Bool && value.intValue != 0 && value.intValue != 1)
            Fault("a bool entry holds " + std::to_string(value.intValue));
        // FindEnum is dereferenced unchecked, so the enums must be registered first; Scratch's
        // constructor does that.
        if (value.type == Platform::SaveType::UnitType &&
            !Platform::SaveStore::FindEnum(Platform::SaveType::UnitType)->Contains(value.intValue))
            Fault("a UnitType entry holds " + std::to_string(value.intValue));
        // Loads of every type: a value of another type gives the fallback, with one warning.
        (void)store.LoadBool(key, false);
        (void)store.LoadInt(key, 0);
        (void)store.LoadFloat(key, 0.0f);
        (void)store.LoadUnitType(key, 0);
    }
}

std::unique_ptr<Platform::SqliteSaveStore> Open(const std::string& path) {
    std::vector<std::string> warnings;
    auto store = Platform::SqliteSaveStore::Open(path, warnings, Platform::SaveSync::Normal);
    for (const std::string& w : warnings)
        OneLine(w, "a save warning");
    // Warnings from opening arrive in the vector; later ones, such as those from mismatched loads,
    // come through this callback.
    if (store) store->onWarning = [](const std::string& line) { OneLine(line, "a save warning"); };
    return store;
}

struct Scratch {
    std::filesystem::path folder;
    Scratch() {
        folder = std::filesystem::temp_directory_path() / ("ranks-fuzz-save-" + std::to_string(::getpid()));
        Quillnest::Cor::Helpers::RegisterSaveEnums();
    }
    // The error_code overload reports a failed removal without throwing out of a destructor.
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

} // namespace

std::string ScratchFolder() {
    return TheScratch().folder.string();
}

void ReadAsset(const std::uint8_t* data, std::size_t size) {
    // The order is part of the input format. A twelfth entry would also change the modulo: 'A'
    // (65) gives 65 % 11 = 10 now, but 65 % 12 = 5 then.
    static const std::pair<const char*, void (*)(const Content::AssetJson&)> kReaders[] = {
        RANKS_ASSET_READER(BootAsset),   RANKS_ASSET_READER(EconomyAsset),  RANKS_ASSET_READER(SettingsAsset),
        RANKS_ASSET_READER(GridAsset),   RANKS_ASSET_READER(SoldiersAsset), RANKS_ASSET_READER(BattleAsset),
        RANKS_ASSET_READER(ArmyAsset),   RANKS_ASSET_READER(RewardsAsset),  RANKS_ASSET_READER(TutorialAsset),
        RANKS_ASSET_READER(HeroesAsset), RANKS_ASSET_READER(SoundsAsset),
    };
    if (size == 0) return;
    // The first byte picks the reader: a digit the first ten, any other byte its value modulo
    // their number ('A' is sounds.json).
    constexpr unsigned kCount = std::size(kReaders);
    const unsigned pick = data[0] >= '0' && data[0] <= '9' ? data[0] - '0' : data[0] % kCount;
    const auto& [file, read] = kReaders[pick];
    try {
        // The reader gets the text after the picking byte, so a one-byte input tests an empty
        // file.
        read(Content::AssetJson(file, std::string(reinterpret_cast<const char*>(data) + 1, size - 1)));
    } catch (const Content::AssetError& e) {
        OneLine(e.what(), "an asset error");
    }
}

void ParseScript(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const App::ScriptResult result = App::ParseScript(in, "fuzz");
    if (!result.ok()) {
        OneLine(result.error, "a script error");
        return;
    }
    double previous = 0.0;
    for (const App::ScriptEvent& e : result.events) {
        // The negated comparison also catches NaN, which fails every ordered test. Equal times
        // pass, and starting from 0 rules out negative ones.
        if (!(e.time >= previous) || e.time > App::kMaxRunSeconds + 1e-6)
            Fault("a script time out of order or range");
        if (!(e.seconds >= 0.0) || e.seconds > App::kMaxRunSeconds) Fault("a duration out of range");
        if (e.action == App::ScriptAction::Stick &&
            !(e.x >= -1.0f && e.x <= 1.0f && e.y >= -1.0f && e.y <= 1.0f))
            Fault("stick axes out of range");
        previous = e.time;
    }
}

void OpenSave(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = TheScratch().folder;
    std::error_code ignored;
    // A log left by the previous input would otherwise be paired with the new database.
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "save.db";
    std::uint32_t mainSize = 0;
    // The top byte is widened to unsigned before its shift, since 24 places could reach the sign
    // bit of an int.
    if (size >= 4) mainSize = data[0] | data[1] << 8 | data[2] << 16 | std::uint32_t(data[3]) << 24;
    const std::size_t rest = size >= 4 ? size - 4 : 0;
    // With 10 bytes and a stored length of 4, rest is 6: 4 bytes go to the database and 2 to the
    // log. A stored length of 100 is cut to 6 and leaves no log. Inputs under 4 bytes make an
    // empty database.
    if (mainSize > rest) mainSize = static_cast<std::uint32_t>(rest);
    WriteFile(path, data + (size - rest), mainSize);
    if (rest > mainSize) WriteFile(path.string() + "-wal", data + (size - rest) + mainSize, rest - mainSize);

    bool kept = false;
    {
        auto store = Open(path.string());
        // A null store is an accepted refusal of a damaged file; only the second open has to
        // succeed.
        if (!store) return;
        CheckEntries(*store);
        store->SaveInt("fuzzProbe", 7);
        // The flag outlives this block, whose end destroys the first store before the file is
        // opened again.
        kept = store->KeepsSaves();
    }
    // What was saved is there at the next open, and the file opens without damage.
    auto again = Open(path.string());
    if (!again) Fault("the store could not open the file it wrote");
    CheckEntries(*again);
    if (kept && again->LoadInt("fuzzProbe", 0) != 7) Fault("a committed save was lost at the next open");
}

} // namespace FuzzInputs
