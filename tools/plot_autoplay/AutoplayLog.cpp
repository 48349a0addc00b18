/*
 * Turns the printed text of a run into a list of battles, or into one error message. Text is cut
 * into lines and each line into words; a line whose first word is "battle" has its fields checked
 * in order, and the first bad or out-of-order one ends the whole parse. The file reader only
 * guards and loads the bytes, then hands them to the text parser, so both report problems in the
 * same form.
 */
#include "AutoplayLog.h"

#include "app/CommandLine.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace Plot {

namespace {

// The words are views into the caller's line, so they must not outlive it. A '\r' counts as a
// blank, so lines ending in "\r\n" give the same words.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        std::size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
            ++end;
        if (end > i) words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

// Only digits: the runner prints no signs.
std::optional<long long> Count(std::string_view word) {
    // Signs are refused before the conversion, which is why ParseBattle tests the level against an
    // upper bound alone.
    if (word.empty() || word[0] == '-' || word[0] == '+') return std::nullopt;
    return App::ParseInteger<long long>(word);
}

// `digit` tells whether the last character was a digit, so a comma needs one before it and
// something after it: "3,0,12" passes, while "3,,4" and "3," fail.
bool IsArmy(std::string_view word) {
    if (word == "-") return true; // no soldiers
    bool digit = false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] >= '0' && word[i] <= '9') {
            digit = true;
        } else if (word[i] != ',' || !digit || i + 1 == word.size()) {
            return false;
        } else {
            digit = false;
        }
    }
    return digit;
}

// What is wrong with a battle line, or nothing.
std::optional<std::string> ParseBattle(const std::vector<std::string_view>& w, Battle& battle) {
    // This check must come first, since fields up to w[9] are read without another. The army value
    // in w[10] may be absent, and later fields are ignored.
    if (w.size() < 10) return "a battle line has at least 10 fields";
    const struct {
        std::size_t at;
        const char* key;
    } keys[] = {{2, "level"}, {5, "money"}, {7, "crystals"}, {9, "army"}};
    for (const auto& k : keys)
        if (w[k.at] != k.key) return "field " + std::to_string(k.at + 1) + " should be \"" + k.key + "\"";
    const auto number = Count(w[1]);
    const auto level = Count(w[3]);
    // The upper limits keep the casts to int below from overflowing.
    if (!number || *number < 1 || *number > 1000000000) return std::string("bad battle number");
    if (!level || *level > 1000000) return std::string("bad level");
    if (w[4] != "won" && w[4] != "lost") return std::string("the result should be won or lost");
    if (!Count(w[6])) return std::string("bad money");
    if (!Count(w[8])) return std::string("bad crystals");
    if (w.size() > 10 && !IsArmy(w[10])) return std::string("bad army");
    battle = {static_cast<int>(*number), static_cast<int>(*level), w[4] == "won"};
    return std::nullopt;
}

} // namespace

std::variant<std::vector<Battle>, LogError> ParseAutoplayLog(const std::string& text,
                                                             const std::string& name) {
    std::vector<Battle> battles;
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        const std::vector<std::string_view> words = Words(line);
        if (words.empty() || words[0] != "battle") continue;
        const std::string where = name + ":" + std::to_string(lineNumber) + ": ";
        Battle battle;
        if (const auto problem = ParseBattle(words, battle))
            return LogError{where + "malformed battle line (" + *problem +
                            "): " + App::QuoteForMessage(line)};
        // Equal numbers are refused too, but gaps are fine: 7 may follow 3, 3 may not follow 3.
        if (!battles.empty() && battle.number <= battles.back().number)
            return LogError{where + "battle " + std::to_string(battle.number) + " follows battle " +
                            std::to_string(battles.back().number)};
        battles.push_back(battle);
    }
    if (battles.empty()) return LogError{name + ": no battle lines"};
    return battles;
}

std::variant<std::vector<Battle>, LogError> ReadAutoplayLog(const std::string& path) {
    const std::string name = App::EscapeForMessage(path);
    constexpr std::uintmax_t kMaxBytes = 64u << 20;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return LogError{name + ": cannot read the file"};
    // On failure file_size returns the largest uintmax_t, so a file whose size cannot be read also
    // stops here.
    if (std::filesystem::file_size(path, error) > kMaxBytes) return LogError{name + ": longer than 64 MiB"};
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // An empty file sets the fail bit on `text`, not on `file`, so it passes here and ends as "no
    // battle lines".
    if (!file || file.bad()) return LogError{name + ": cannot read the file"};
    return ParseAutoplayLog(text.str(), name);
}

} // namespace Plot
