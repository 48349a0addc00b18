/*
 * Builds a shell command from a program and its arguments, runs it to the end and returns its exit
 * code and both outputs as a value. Standard output comes through a pipe and is also split into
 * lines; standard error goes through a file in the caller's temporary folder, so that folder must
 * outlive the call. The result's lookups then read those lines, where a leading "T " marks a
 * traced event and the rest is taken as the save dump.
 */
#pragma once
// Runs the `ranks` binary (or another of the project's programs) like a user would and
// collects what it printed.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace E2E {

struct RunResult {
    int exitCode = -1;
    std::string out, err;
    std::vector<std::string> lines; // standard output, line by line
    bool Has(const std::string& line) const {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }
    // Gives the first match only, or -1 when there is none, so a test for a negative time means
    // "never happened". "T 1.234 scene 1" matches "scene 1" and gives 1.234.
    double TimeOf(const std::string& rest) const { // "T 1.234 rest"
        for (const auto& l : lines)
            if (l.size() > 8 && l.rfind("T ", 0) == 0 && l.substr(l.find(' ', 2) + 1) == rest)
                return std::stod(l.substr(2));
        return -1.0;
    }
    // What --dump-save printed: each key with its "type value".
    std::map<std::string, std::string> Dump() const {
        std::map<std::string, std::string> entries;
        for (const auto& l : lines) {
            if (l.rfind("T ", 0) == 0) continue;
            const auto space = l.find(' ');
            // "indexPrice int 1" becomes "indexPrice" with "int 1"; a repeated key keeps its last
            // value.
            entries[l.substr(0, space)] = l.substr(space + 1);
        }
        return entries;
    }
};

class TempDir {
public:
    TempDir() {
        // The process id separates test programs running side by side, the counter the folders
        // within one.
        path_ = std::filesystem::temp_directory_path() /
                ("ranks-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(File(name)) << text;
        return File(name);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

// A quote inside closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs `binary` with `args`, its standard error in a file of `dir`.
inline RunResult RunProgram(const std::string& binary, const std::vector<std::string>& args,
                            const TempDir& dir) {
    std::string command = Quote(binary);
    for (const auto& a : args)
        command += " " + Quote(a);
    const std::string errFile = dir.File("stderr.txt");
    command += " 2>" + Quote(errFile) + " </dev/null";
    RunResult run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only after pclose, when the program has finished writing.
    std::ifstream err(errFile);
    std::stringstream ss;
    ss << err.rdbuf();
    run.err = ss.str();
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        run.lines.push_back(line);
    return run;
}

inline RunResult RunRanks(const std::vector<std::string>& args, const TempDir& dir) {
    return RunProgram(RANKS_BINARY, args, dir);
}

} // namespace E2E
