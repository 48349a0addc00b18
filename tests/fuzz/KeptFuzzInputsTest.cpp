// Every kept fuzz input, the seed inputs and those of faults found and mended, played through
// the same code as the libFuzzer programs: a fault aborts the test.
#include "fuzz/FuzzInputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The fuzz folder is found as a sibling of the assets folder, so RANKS_ASSETS_SOURCE must not end
// in a slash: parent_path would then give the assets folder itself.
std::vector<fs::path> KeptInputs(const std::string& target) {
    const fs::path fuzz = fs::path(RANKS_ASSETS_SOURCE).parent_path() / "fuzz";
    std::vector<fs::path> files;
    for (const char* kind : {"corpus", "regressions"}) {
        const fs::path folder = fuzz / kind / target;
        // A target may have just one of the two folders; directory_iterator would throw on a
        // missing one.
        if (!fs::is_directory(folder)) continue;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    return files;
}

void PlayAll(const std::string& target, void (*play)(const std::uint8_t*, std::size_t)) {
    const std::vector<fs::path> files = KeptInputs(target);
    // Without this a wrong path or a misspelt target would pass with nothing played.
    ASSERT_FALSE(files.empty()) << "no kept inputs for " << target;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // An empty file is played too, with size 0 and a pointer that may be null.
        play(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

TEST(KeptFuzzInputs, AssetReader) {
    PlayAll("AssetReader", FuzzInputs::ReadAsset);
}

TEST(KeptFuzzInputs, ScriptParser) {
    PlayAll("ScriptParser", FuzzInputs::ParseScript);
}

TEST(KeptFuzzInputs, SaveStore) {
    PlayAll("SaveStore", FuzzInputs::OpenSave);
}

} // namespace
