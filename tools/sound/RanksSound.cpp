// ranks-sound: renders the game's sounds from the tuning data into WAV files, to listen to
// them and measure them.
//
//   ranks-sound NAME FILE.wav   one sound (a music loop: one pass of it)
//   ranks-sound --all DIR       every sound, as DIR/NAME.wav
//   ranks-sound --list          every sound: its length, peak and offset
//   --assets DIR                the tuning data of DIR instead of the game's own
//
// Exit status: 0; 1 when a file cannot be written; 2 for a bad command line or an unknown
// sound; 3 for bad assets.

#include "content/Assets.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Request {
    std::string name, file, allDir, assets;
    bool list = false;
};

int Usage(const std::string& problem) {
    std::fprintf(stderr,
                 "ranks-sound: %s\nusage: ranks-sound [--assets DIR] NAME FILE.wav | --all DIR | --list\n",
                 problem.c_str());
    return 2;
}

void PrintMeasure(const Platform::SoundClip& clip, int rate) {
    float peak = 0.0f;
    double sum = 0.0;
    for (const float s : clip.samples) {
        peak = std::max(peak, std::abs(s));
        sum += s;
    }
    const double mean = clip.samples.empty() ? 0.0 : sum / static_cast<double>(clip.samples.size());
    std::printf("%-12s %-6s %7.3f s  peak %.3f (%+.1f dBFS)  offset %+.6f\n", clip.name.c_str(),
                clip.loop ? "music" : "effect", clip.seconds(rate), peak,
                peak > 0.0f ? 20.0 * std::log10(peak) : -999.0, mean);
}

bool Write(const Platform::SoundClip& clip, const std::string& path, int rate) {
    std::string error;
    if (Platform::WriteWav(path, clip.samples, rate, error)) return true;
    std::fprintf(stderr, "ranks-sound: cannot write %s: %s\n", path.c_str(), error.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    Request r;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--list") {
            r.list = true;
        } else if (args[i] == "--all" || args[i] == "--assets") {
            if (i + 1 >= args.size()) return Usage(args[i] + " needs a folder");
            std::string& folder = args[i] == "--all" ? r.allDir : r.assets;
            folder = args[++i];
        } else if (args[i].starts_with("--")) {
            return Usage("unknown option " + args[i]);
        } else {
            positional.push_back(args[i]);
        }
    }
    const int modes = (r.list ? 1 : 0) + (r.allDir.empty() ? 0 : 1) + (positional.empty() ? 0 : 1);
    if (modes != 1) return Usage("give one of NAME FILE.wav, --all DIR or --list");
    if (!positional.empty() && positional.size() != 2) return Usage("expected NAME FILE.wav");

    std::optional<Content::Assets> assets;
    const std::string folder = r.assets.empty() ? Content::DefaultAssetsFolder() : r.assets;
    try {
        assets = Content::LoadAssets(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ranks-sound: bad assets in %s: %s\n", folder.c_str(), e.what());
        return 3;
    }
    const Platform::SoundBank bank(assets->sounds.set);
    const int rate = bank.sampleRate();

    if (r.list) {
        for (const Platform::SoundClip& clip : bank.clips())
            PrintMeasure(clip, rate);
        return 0;
    }
    if (!r.allDir.empty()) {
        for (const Platform::SoundClip& clip : bank.clips())
            if (!Write(clip, (std::filesystem::path(r.allDir) / (clip.name + ".wav")).string(), rate))
                return 1;
        return 0;
    }
    const int index = bank.Find(positional[0]);
    if (index < 0) {
        std::string names;
        for (const Platform::SoundClip& clip : bank.clips())
            names += " " + clip.name;
        return Usage("no sound named \"" + positional[0] + "\"; the sounds are:" + names);
    }
    return Write(bank.clip(index), positional[1], rate) ? 0 : 1;
}
