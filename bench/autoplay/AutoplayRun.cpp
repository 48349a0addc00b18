// Whole-game runs of the built-in player: `ranks --headless --autoplay N` from a fresh save, one
// seed after another on one core, with the game time each run played against the wall time and
// the CPU time it took. It prints its own table:
//
//   autoplay_run [--ranks PATH] [--battles N] [--seeds A-B] [--core C] [--dir DIR]
//
// PATH defaults to the `ranks` beside this build's app folder; the run is pinned to core C
// (default 0) so that runs compare across builds and sittings. The save file lives in DIR
// (default the temporary folder): every save is committed at once, so on a slow disk the wall
// time holds the disk's too; /dev/shm leaves the game's own. game/cpu is the figure that a busy
// machine disturbs least.

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Run {
    double gameSeconds = -1.0;
    int battles = 0, won = 0;
    double wallSeconds = 0.0, cpuSeconds = 0.0;
};

double ChildCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

Run PlayOnce(const std::string& ranks, int battles, int seed, const std::filesystem::path& save) {
    std::filesystem::remove(save);
    const std::string command = "'" + ranks + "' --headless --seed " + std::to_string(seed) + " --save '" +
                                save.string() + "' --autoplay " + std::to_string(battles) + " 2>/dev/null";
    Run run;
    const double cpuBefore = ChildCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    FILE* out = popen(command.c_str(), "r");
    if (!out) return run;
    char line[512];
    while (std::fgets(line, sizeof line, out)) {
        double seconds = 0.0;
        int n = 0, won = 0;
        if (std::sscanf(
                line,
                "autoplay %d battles won %d lost %*d level %*d longest-losing-streak %*d game-seconds %lf",
                &n, &won, &seconds) == 3) {
            run.battles = n;
            run.won = won;
            run.gameSeconds = seconds;
        }
    }
    pclose(out);
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = ChildCpuSeconds() - cpuBefore;
    std::filesystem::remove(save);
    for (const char* suffix : {"-wal", "-shm"})
        std::filesystem::remove(save.string() + suffix);
    return run;
}

} // namespace

int main(int argc, char** argv) {
    const char* usage =
        "usage: autoplay_run [--ranks PATH] [--battles N] [--seeds A-B] [--core C] [--dir DIR]\n";
    std::string ranks =
        (std::filesystem::path(argv[0]).parent_path().parent_path() / "app" / "ranks").string();
    int battles = 100, first = 1, last = 5, core = 0;
    std::filesystem::path dir = std::filesystem::temp_directory_path();
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i], value = i + 1 < argc ? argv[i + 1] : "";
        if (option == "--ranks" && !value.empty())
            ranks = value;
        else if (option == "--battles" && !value.empty())
            battles = std::atoi(value.c_str());
        else if (option == "--core" && !value.empty())
            core = std::atoi(value.c_str());
        else if (option == "--dir" && !value.empty())
            dir = value;
        else if (option != "--seeds" || std::sscanf(value.c_str(), "%d-%d", &first, &last) != 2) {
            std::fputs(usage, stderr);
            return option == "--help" ? 0 : 2;
        }
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) std::perror("autoplay_run: pinning to one core");

    const std::filesystem::path save = dir / ("autoplay-run-" + std::to_string(getpid()) + ".db");
    std::printf("%-5s %8s %5s %10s %9s %8s %10s %9s\n", "seed", "battles", "won", "game-s", "wall-s", "cpu-s",
                "game/wall", "game/cpu");
    double game = 0.0, wall = 0.0, cpu = 0.0;
    auto row = [](const char* name, const std::string& battles, const std::string& won, double g, double w,
                  double c) {
        std::printf("%-5s %8s %5s %10.1f %9.2f %8.2f %9.0fx %8.0fx\n", name, battles.c_str(), won.c_str(), g,
                    w, c, g / w, g / c);
    };
    for (int seed = first; seed <= last; ++seed) {
        const Run r = PlayOnce(ranks, battles, seed, save);
        if (r.gameSeconds < 0.0) {
            std::fprintf(stderr, "autoplay_run: %s printed no summary for seed %d\n", ranks.c_str(), seed);
            return 1;
        }
        row(std::to_string(seed).c_str(), std::to_string(r.battles), std::to_string(r.won), r.gameSeconds,
            r.wallSeconds, r.cpuSeconds);
        game += r.gameSeconds;
        wall += r.wallSeconds;
        cpu += r.cpuSeconds;
    }
    row("all", "", "", game, wall, cpu);
    return 0;
}
