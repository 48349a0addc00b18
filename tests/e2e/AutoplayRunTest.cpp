// The built-in player through the binary: a fresh save's first launch and five battles, whose
// books must balance against the shipped tuning, then a second launch that goes on from there.

#include "RanksProcess.h"
#include "content/Assets.h"

#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <sstream>

namespace E2E {
namespace {

// One result line. The level is printed counting from 1, while the save counts from 0. Money and
// crystals are the balances at that point, not what the battle paid.
struct BattleLine {
    int number = 0, level = 0;
    bool won = false;
    int money = 0, crystals = 0;
};

// "battle N level L won|lost money M crystals C army ..." and nothing else.
std::vector<BattleLine> Battles(const RunResult& run) {
    std::vector<BattleLine> battles;
    for (const auto& l : run.lines) {
        // Searching backwards from position 0 can only match at the start, which makes this a
        // "starts with" test. The summary line starts with "autoplay", so it is not taken for a
        // battle.
        if (l.rfind("battle ", 0) != 0) continue;
        std::istringstream in(l);
        std::string word, result;
        BattleLine b;
        in >> word >> b.number >> word >> b.level >> result >> word >> b.money >> word >> b.crystals >> word;
        // These are EXPECT and not ASSERT because an ASSERT can only be used in a function that
        // returns void.
        EXPECT_TRUE(result == "won" || result == "lost") << l;
        // Also proves that the fields before it were read: once a number fails to parse, the
        // stream stops and word keeps an earlier label such as "money".
        EXPECT_EQ(word, "army") << l;
        b.won = result == "won";
        battles.push_back(b);
    }
    return battles;
}

// Callers end the prefix with a space where a longer word or number could follow, so that "level 1
// " does not match level 12.
int Count(const RunResult& run, const std::string& prefix) {
    int n = 0;
    for (const auto& l : run.lines)
        n += l.rfind(prefix, 0) == 0;
    return n;
}

int Value(const std::map<std::string, std::string>& dump, const std::string& key) {
    // An entry is a type and a value, such as "int 5", and the part after the space is converted.
    // A missing key throws, which fails the test instead of passing for 0.
    return std::stoi(dump.at(key).substr(dump.at(key).find(' ') + 1));
}

// Every write of an int key in the trace, split into what came in and what went out.
struct Flow {
    // -1 means that no write was seen, which works as long as the saved values are not negative.
    int first = -1, last = -1;
    int in = 0, out = 0, outs = 0;
};
// The start must be the balance before the run, because the first write is compared with it. From
// 100, the writes 150, 120 and 120 give in 50, out 30 and outs 1. Only the net change of a write
// is visible, so a reward and a purchase merged into one write would be miscounted.
Flow FlowOf(const RunResult& run, const std::string& key, int start) {
    Flow f;
    int previous = start;
    const std::string marker = " save " + key + " int ";
    for (const auto& l : run.lines) {
        const auto at = l.find(marker);
        // Only trace lines count. The spaces inside the marker keep a key from matching another
        // one that merely contains it.
        if (l.rfind("T ", 0) != 0 || at == std::string::npos) continue;
        const int value = std::stoi(l.substr(at + marker.size()));
        if (f.first < 0) f.first = value;
        if (value > previous) f.in += value - previous;
        if (value < previous) {
            f.out += previous - value;
            ++f.outs;
        }
        previous = f.last = value;
    }
    return f;
}

// Purchases count from 0 and the price list must not be empty. Past its end the last step repeats:
// with prices 10, 20 and 35, purchase 3 costs 35 + 15 = 50 and purchase 4 costs 65. A list of one
// price repeats that price.
int PriceOf(const Content::EconomyAsset& economy, int purchase) {
    const auto& p = economy.prices;
    if (purchase < static_cast<int>(p.size())) return p[static_cast<size_t>(purchase)];
    const int step = p.size() >= 2 ? p.back() - p[p.size() - 2] : 0;
    return p.back() + step * (purchase - static_cast<int>(p.size()) + 1);
}

// What the store's purchases recorded in the save cost in crystals.
int CrystalsSpent(const Content::HeroesAsset& heroes, const std::map<std::string, std::string>& dump) {
    int spent = 0;
    for (const auto& hero : heroes.heroes) {
        const auto owned = dump.find("isOpenSkin" + hero.idHero);
        // A hero owned from the start costs nothing, whatever the save says about him.
        if (!hero.owned && owned != dump.end() && owned->second == "bool true") spent += hero.price;
        const std::pair<const char*, const Content::UpgradeSteps*> lists[] = {
            {"Spell", &hero.spellUpgrades}, {"Health", &hero.healthUpgrades}, {"Power", &hero.powerUpgrades}};
        for (const auto& [stat, steps] : lists) {
            // No entry means that nothing was bought for this stat.
            const auto bought = dump.find("indexLvl" + std::string(stat) + hero.idHero);
            if (bought == dump.end()) continue;
            const int n = Value(dump, bought->first);
            // The saved index is the number of steps bought, so the first n prices are added: with
            // 5, 10 and 20 and an index of 2, that is 15. The index must not exceed the length of
            // the list.
            spent += std::accumulate(steps->price.begin(), steps->price.begin() + n, 0);
        }
    }
    return spent;
}

// The army level after `wins` wins from `level`: one up a win, after the last back to index 15.
int LevelAfter(int level, int wins, int levels) {
    // Levels count from 0 here. With 20 of them, two wins from 18 lead to 19 and then to 15. A
    // loss is no win and leaves the level as it is.
    for (int i = 0; i < wins; ++i)
        level = level + 1 >= levels ? 15 : level + 1;
    return level;
}

// Asks for the trace, which FlowOf needs, and for the save dump, which Value needs, so both can be
// held against each other.
std::vector<std::string> Args(const std::string& save, int battles, int seed) {
    return {"--headless", "--seed",     std::to_string(seed),    "--save",
            save,         "--autoplay", std::to_string(battles), "--trace",
            "--dump-save"};
}

TEST(Autoplay, PlaysTheFirstLaunchAndFiveBattlesWithBooksThatBalanceThenGoesOnFromTheSave) {
    // The expected sums are worked out from the shipped assets, so a change of prices or rewards
    // needs no new numbers here.
    const Content::Assets a = Content::LoadAssets(RANKS_ASSETS_SOURCE);
    const Content::SceneReward& tutorial = a.rewards.tutorialBattle;
    const Content::SceneReward& battle = a.rewards.battle;
    const int levels = static_cast<int>(a.army.levels.size());
    TempDir dir;
    const std::string save = dir.File("save.db");

    const RunResult first = RunRanks(Args(save, 5, 21), dir);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // The training battle once, won; then every battle once, in order, and the summary.
    EXPECT_EQ(Count(first, "tutorial won "), 1) << first.out;
    EXPECT_EQ(Count(first, "tutorial "), 1);
    int trainingScenes = 0;
    // Cuts off the "T " and the time: for "T 12.5 scene 1" the next space is at index 6 and the
    // rest is "scene 1". The whole rest is compared, so scene 10 would not count.
    for (const auto& l : first.lines)
        trainingScenes += l.rfind("T ", 0) == 0 && l.substr(l.find(' ', 2) + 1) == "scene 1";
    EXPECT_EQ(trainingScenes, 1);
    EXPECT_EQ(Count(first, "skip "), 0);
    // The spell lesson: the training hero's spell charges soon after its button appears, and
    // the player who casts at once waits no longer than that.
    const double spellShown = first.TimeOf("panel partsTutorial[4] on");
    ASSERT_GT(spellShown, 0.0) << first.out;
    EXPECT_LE(first.TimeOf("panel partsTutorial[4] off") - spellShown, a.tutorial.heroSpell + 0.5);
    // Bounds the tuning value itself. The check before it only compares the wait with that value
    // and would accept any length.
    EXPECT_LE(a.tutorial.heroSpell, 5.0f);
    const std::vector<BattleLine> battles = Battles(first);
    ASSERT_EQ(battles.size(), 5u) << first.out;
    int wins = 0, level = 0;
    for (size_t i = 0; i < battles.size(); ++i) {
        EXPECT_EQ(battles[i].number, static_cast<int>(i) + 1);
        EXPECT_EQ(battles[i].level, level + 1) << "battle " << i + 1;
        wins += battles[i].won;
        // won is passed as 0 or 1 wins, so the level expected for the next battle moves on after a
        // win only.
        level = LevelAfter(level, battles[i].won, levels);
    }
    EXPECT_EQ(Count(first, "autoplay 5 battles won " + std::to_string(wins) + " lost " +
                               std::to_string(5 - wins) + " level " + std::to_string(level + 1) + " "),
              1)
        << first.out;

    // The books: what the rewards paid less what the purchases cost, in the trace and the save.
    const auto dump = first.Dump();
    EXPECT_EQ(Value(dump, "numberArmyLevel"), level);
    // The training battle was won and pays the full reward. Of the five battles, wins pay the
    // maximum and losses the minimum, so with 3 wins that is three times the one plus twice the
    // other.
    const int paidMoney = tutorial.maxMoney + wins * battle.maxMoney + (5 - wins) * battle.minimalMoney;
    const int paidCrystals =
        tutorial.maxCrystall + wins * battle.maxCrystall + (5 - wins) * battle.minimalCrystall;
    const Flow money = FlowOf(first, "ammountMoney", a.economy.startMoney);
    const Flow crystals = FlowOf(first, "ammountCrystall", a.economy.startCrystals);
    EXPECT_EQ(money.in, paidMoney);
    EXPECT_EQ(crystals.in, paidCrystals);
    // The save counts the purchases made with money, and that count is also the index of the next
    // price.
    const int purchases = Value(dump, "indexPrice");
    // Without a purchase, the price checks below would compare 0 with 0 and prove nothing.
    EXPECT_GT(purchases, 0);
    // Each purchase must lower the money in a write of its own.
    EXPECT_EQ(money.outs, purchases);
    int prices = 0;
    for (int i = 0; i < purchases; ++i)
        prices += PriceOf(a.economy, i);
    EXPECT_EQ(money.out, prices);
    EXPECT_EQ(crystals.out, CrystalsSpent(a.heroes, dump));
    EXPECT_EQ(Value(dump, "ammountMoney"), a.economy.startMoney + paidMoney - prices);
    EXPECT_EQ(Value(dump, "ammountCrystall"), a.economy.startCrystals + paidCrystals - crystals.out);
    // The last battle line must already show the final balances, so they may not change between
    // that line and the end of the run.
    EXPECT_EQ(battles.back().money, Value(dump, "ammountMoney"));
    EXPECT_EQ(battles.back().crystals, Value(dump, "ammountCrystall"));

    // A second launch starts in camp from those values and plays on.
    const RunResult second = RunRanks(Args(save, 2, 22), dir);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(Count(second, "tutorial "), 0) << second.out;
    // Looks at each line, not only at the trace. Where there is no further space, npos + 1 is 0
    // and the whole line is compared, so short lines do no harm.
    for (const auto& l : second.lines)
        EXPECT_NE(l.substr(l.find(' ', 2) + 1), "scene 1");
    const std::vector<BattleLine> more = Battles(second);
    ASSERT_EQ(more.size(), 2u) << second.out;
    // Battle numbers start again with each launch, while the level goes on from the save.
    EXPECT_EQ(more[0].number, 1);
    EXPECT_EQ(more[0].level, level + 1);
    int moreWins = 0;
    for (const BattleLine& b : more)
        moreWins += b.won;
    const auto after = second.Dump();
    EXPECT_EQ(Value(after, "numberArmyLevel"), LevelAfter(level, moreWins, levels));
    // Starts from the balance the first launch left, not from the starting money, or the old
    // balance would count as income.
    const Flow money2 = FlowOf(second, "ammountMoney", Value(dump, "ammountMoney"));
    EXPECT_EQ(money2.in, moreWins * battle.maxMoney + (2 - moreWins) * battle.minimalMoney);
    EXPECT_EQ(Value(after, "indexPrice"), purchases + money2.outs);
    EXPECT_EQ(Value(after, "ammountMoney"), Value(dump, "ammountMoney") + money2.in - money2.out);
    // CrystalsSpent adds up what the save has recorded since it was new, so this balance has to
    // span both launches: the starting crystals and the rewards of both.
    EXPECT_EQ(Value(after, "ammountCrystall"),
              a.economy.startCrystals + paidCrystals + moreWins * battle.maxCrystall +
                  (2 - moreWins) * battle.minimalCrystall - CrystalsSpent(a.heroes, after));
}

TEST(Autoplay, TheSameSeedAndSaveGiveTheSameRun) {
    TempDir dir;
    // Each run gets a new save of its own, since a shared one would let the second run go on from
    // the first.
    const RunResult one = RunRanks(Args(dir.File("one.db"), 2, 5), dir);
    const RunResult two = RunRanks(Args(dir.File("two.db"), 2, 5), dir);
    ASSERT_EQ(one.exitCode, 0) << one.err;
    // The full output is compared, so printing the save's path or the real time of day would break
    // this test.
    EXPECT_EQ(one.out, two.out);
}

TEST(Autoplay, AnIdleHeroStillPassesTheTrainingBattle) {
    // The training battle is won only by the hero's blows: an idle hero idles in real battles only.
    TempDir dir;
    const std::vector<std::string> args = {
        "--headless", "--seed",          "4",   "--save", dir.File("save.db"), "--autoplay",
        "2",          "--autoplay-hero", "idle"};
    const RunResult run = RunRanks(args, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Count(run, "tutorial won "), 1) << run.out;
    // Only the number of battles matters here, not who won them.
    EXPECT_EQ(Battles(run).size(), 2u) << run.out;
}

TEST(Autoplay, RefusesWhatItCannotPlay) {
    TempDir dir;
    // A real file, so that the refusal can only be about combining the two options and not about a
    // script that cannot be opened.
    const std::string script = dir.Write("s.txt", "1 quit\n");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--headless", "--autoplay", "1", "--script", script},
         "ranks: --autoplay: cannot be combined with --script\n"},
        {{"--headless", "--autoplay-hero", "idle"}, "ranks: --autoplay-hero: needs --autoplay N\n"},
        {{"--headless", "--autoplay", "1", "--autoplay-hero", "lazy"},
         "ranks: --autoplay-hero: expected idle, got \"lazy\"\n"},
    };
    for (const auto& [args, message] : cases) {
        std::vector<std::string> withSave = args;
        // Each case names a save, so that the last check can show that the options are refused
        // before a save file is created.
        withSave.insert(withSave.end(), {"--save", dir.File("refused.db")});
        const RunResult run = RunRanks(withSave, dir);
        EXPECT_EQ(run.exitCode, 2);
        // Compared in full: the one message is all that may appear on the error output.
        EXPECT_EQ(run.err, message);
        EXPECT_FALSE(std::filesystem::exists(dir.File("refused.db")));
    }
}

} // namespace
} // namespace E2E
