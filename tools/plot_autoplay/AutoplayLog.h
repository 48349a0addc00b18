#pragma once
// Reads what `ranks --autoplay` printed: one line per battle,
//   battle N level L won|lost money M crystals C army a,b,c [more fields]
// Every other line (trace lines, the summary) is passed over.

#include <string>
#include <variant>
#include <vector>

namespace Plot {

struct Battle {
    int number = 0;
    int level = 0;
    bool won = false;
};

struct LogError {
    std::string message; // one line, naming the file and, for a bad line, its number
};

// The battles of one output, in the order printed; battle numbers must rise.
std::variant<std::vector<Battle>, LogError> ParseAutoplayLog(const std::string& text,
                                                             const std::string& name);
// The same from a file.
std::variant<std::vector<Battle>, LogError> ReadAutoplayLog(const std::string& path);

} // namespace Plot
