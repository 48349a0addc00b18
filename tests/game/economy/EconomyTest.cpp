/*
 * Drives the money side of the game through a launched scene: saved values go into the store
 * first, Launch reads them, and the tests then click or call the wallet and compare labels, saves
 * and grid cells. That order matters, because a value stored after the launch would not be part of
 * the starting state. Expected prices and balances come mostly from the loaded assets, so retuning
 * those does not break the tests. The first test needs no scene and checks the balance text alone.
 */
#include "GameFixture.h"

#include "economy/Wallet.h"
#include "grid/UnitsButton.h"

#include <limits>

namespace GameTest {

using Quillnest::Cor::UnitsButton;
using Quillnest::Cor::Money::Wallet;

// The suffix is picked before rounding to two decimals: 999999 is divided once to 999.999, which
// rounds to 1000 and stays "1000K" instead of becoming "1M".
TEST(WalletText, SuffixFormOfBalances) {
    const std::pair<int, const char*> cases[] = {
        {0, "0"},          {9, "9"},        {999, "999"},       {1000, "1K"},
        {1234, "1.23K"},   {1500, "1.5K"},  {10000, "10K"},     {123456, "123.46K"},
        {999999, "1000K"}, {1000000, "1M"}, {2345678, "2.35M"}, {2147483647, "2.15B"},
        {-5, "-5"},
    };
    for (auto [balance, text] : cases)
        EXPECT_EQ(Wallet::BalanceText(balance), text) << balance;
    EXPECT_EQ(Wallet::GetSuffixValue(1.5e12f), "1.5T");
    // Nine divisions by 1000, the last count that still has a suffix.
    EXPECT_EQ(Wallet::GetSuffixValue(1e27f), "1Oc");
    EXPECT_EQ(Wallet::GetSuffixValue(1e30f), "1"); // ten divisions have no suffix
}

class Economy : public GameFixture {
protected:
    Wallet& wallet() { return *Wallet::Instance.Get(); }
    UnitsButton& buy() { return *FindComponent<UnitsButton>(); }
    // Asks for both marks in opposite states, so a scene showing both or neither does not count as
    // affordable.
    bool Affordable() { return Find("OpenLook")->activeSelf() && !Find("CloseLook")->activeSelf(); }
};

TEST_F(Economy, FreshInstallShowsSceneBalancesAndWritesNothing) {
    Launch(2);
    Step(2);
    EXPECT_EQ(Text("MoneyText"), Wallet::BalanceText(assets.economy.startMoney));
    EXPECT_EQ(Text("PriceText"), std::to_string(assets.economy.prices[0]));
    EXPECT_EQ(CountLines("save ammount"), 0);
}

// 975 plus 25 crosses into the suffix form, and both currencies are written although one changed.
TEST_F(Economy, ChangeUpdatesLabelPulsesOneCurrencyAndSavesBoth) {
    store.SaveInt("ammountMoney", 975);
    Launch(2);
    Step(2);
    auto* moneyPunch = Find("MoneyText")->GetComponent<Platform::PunchTween>();
    auto* crystalPunch = Find("CrystalText")->GetComponent<Platform::PunchTween>();
    // Drops whatever the launch wrote, leaving only the saves of the MoneyPlus call.
    saves.clear();
    wallet().MoneyPlus(25);
    EXPECT_EQ(Text("MoneyText"), "1K");
    EXPECT_EQ(moneyPunch->restartCount(), 1);
    EXPECT_EQ(crystalPunch->restartCount(), 0);
    EXPECT_EQ(saves, (std::vector<std::string>{"ammountMoney int 1000",
                                               "ammountCrystall int " +
                                                   std::to_string(assets.economy.startCrystals)}));
}

// Ten below the largest int, adding 25 would overflow by 15; the balance has to stop at the limit,
// in memory and in the store.
TEST_F(Economy, BalancesStopAtTheEndsOfTheirRange) {
    store.SaveInt("ammountMoney", std::numeric_limits<int>::max() - 10);
    Launch(2);
    Step(2);
    wallet().MoneyPlus(25);
    EXPECT_EQ(wallet().Money(), std::numeric_limits<int>::max());
    EXPECT_EQ(store.LoadInt("ammountMoney", 0), std::numeric_limits<int>::max());
}

TEST_F(Economy, PurchaseChargesThePriceSpawnsALevelOneAndRaisesTheIndex) {
    const int first = assets.economy.prices[0];
    store.SaveInt("ammountMoney", first); // exactly the price: affordable
    Launch(2);
    Step(2);
    EXPECT_TRUE(Affordable());
    Click("BuyButton");
    EXPECT_EQ(wallet().Money(), 0);
    EXPECT_EQ(store.LoadInt("indexPrice", -1), 1);
    EXPECT_EQ(Text("PriceText"), std::to_string(assets.economy.prices[1]));
    // Levels are summed over the 15 cells, so a total of 1 means a single soldier of level one and
    // the rest empty.
    int soldiers = 0;
    for (int c = 0; c < 15; ++c)
        soldiers += Level(c);
    EXPECT_EQ(soldiers, 1);
    Step(2);
    EXPECT_FALSE(Affordable());

    // Without the money: only the pulse.
    const int pulses = buy().punchButton->restartCount();
    Click("BuyButton");
    EXPECT_EQ(buy().punchButton->restartCount(), pulses + 1);
    EXPECT_EQ(buy().indexPrice, 1);
}

TEST_F(Economy, FullGridBuysNothingThoughAffordable) {
    // Levels run 1 to 9 and start again, so cells 0 and 9 both hold level 1, the pair merged
    // below.
    for (int c = 0; c < 15; ++c)
        store.SaveUnitType("i.unitType" + std::to_string(c), 1 + c % 9);
    store.SaveInt("ammountMoney", 100000);
    Launch(2);
    Step(2);
    EXPECT_TRUE(Affordable());
    EXPECT_TRUE(Find("GridFullMark")->activeInHierarchy()) << "says why a press buys nothing";
    Click("BuyButton");
    EXPECT_EQ(wallet().Money(), 100000);
    EXPECT_EQ(buy().indexPrice, 0);

    // A merge frees a cell: the mark goes and the next press buys.
    Press(CellPoint(9));
    MoveTo(CellPoint(9), CellPoint(0), 0.5);
    Release(CellPoint(0));
    Step(2);
    EXPECT_EQ(Level(0), 2);
    EXPECT_FALSE(Find("GridFullMark")->activeInHierarchy());
    Click("BuyButton");
    EXPECT_EQ(buy().indexPrice, 1);
}

// The last listed price has index n - 1, so n + 1 lies two steps past it: a list ending in 100,
// 150 would give 250.
TEST_F(Economy, PriceBeyondTheListKeepsGrowingByItsLastStep) {
    const auto& prices = assets.economy.prices;
    const int n = static_cast<int>(prices.size());
    store.SaveInt("indexPrice", n + 1);
    Launch(2);
    Step(2);
    const int step = prices[n - 1] - prices[n - 2];
    EXPECT_EQ(buy().CurrentPrice(), prices[n - 1] + 2 * step);
    EXPECT_EQ(Text("PriceText"), std::to_string(prices[n - 1] + 2 * step));
}

// The fallback is index 0, and exactly one warning is expected, so the bad value is neither silent
// nor reported repeatedly.
TEST_F(Economy, NegativeSavedIndexUsesTheSceneValueWithAWarning) {
    store.SaveInt("indexPrice", -4);
    Launch(2);
    Step(2);
    EXPECT_EQ(buy().indexPrice, 0);
    EXPECT_EQ(Text("PriceText"), std::to_string(assets.economy.prices[0]));
    EXPECT_EQ(warnings.size(), 1u);
}

} // namespace GameTest
