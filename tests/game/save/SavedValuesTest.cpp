// Saved values that play cannot produce: each owner keeps its scene value, says so once, and
// leaves the saved entry alone until the player gives the key a new value.

#include "GameFixture.h"

#include "economy/Wallet.h"
#include "grid/UnitsButton.h"
#include "settings/SettingsController.h"

#include <cmath>
#include <limits>

namespace GameTest {

using Quillnest::Cor::UnitsButton;
using Quillnest::Cor::Money::Wallet;
using Quillnest::Cor::Settings::SettingsController;

class SavedValues : public GameFixture {
protected:
    int WarningsNaming(const std::string& key) const {
        int n = 0;
        for (const auto& w : warnings)
            n += w.find(key) != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(SavedValues, MoneySavedAsAFloatKeepsTheSceneBalanceWithOneWarning) {
    store.SaveFloat("ammountMoney", 1.5f);
    Launch(2);
    RunFor(0.5);
    EXPECT_EQ(Wallet::Instance.Get()->Money(), assets.economy.startMoney);
    EXPECT_EQ(WarningsNaming("'ammountMoney'"), 1);
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(store.Find("ammountMoney")->type, Platform::SaveType::Float); // left alone
    Wallet::Instance.Get()->MoneyPlus(10); // the player earns: now the key gets its new value
    EXPECT_EQ(store.LoadInt("ammountMoney", 0), assets.economy.startMoney + 10);
    EXPECT_EQ(warnings.size(), 1u);
}

// A slot of another type reads as the scene's value with one warning; the grid saves of a
// merge, of backgrounding and of quitting leave it as it is, until play puts a soldier there.
TEST_F(SavedValues, SlotOfAnotherTypeIsLeftAloneUntilPlayMovesASoldierThere) {
    store.SaveBool("i.unitType3", true);
    store.SaveUnitType("i.unitType0", 1);
    store.SaveUnitType("i.unitType1", 1);
    Launch(2);
    Step(2);
    EXPECT_EQ(Level(3), 0);
    EXPECT_EQ(WarningsNaming("'i.unitType3'"), 1);

    Press(CellPoint(0)); // a merge: the grid is saved
    MoveTo(CellPoint(0), CellPoint(1), 0.5);
    Release(CellPoint(1));
    ASSERT_EQ(Level(1), 2);
    engine->Pause(true);
    engine->Quit();
    EXPECT_EQ(store.Find("i.unitType3")->type, Platform::SaveType::Bool);
    EXPECT_EQ(store.LoadUnitType("i.unitType1", -1), 2);
    EXPECT_EQ(CountLines("save i.unitType3 "), 0);

    warnings.clear();
    Launch(2); // the next launch: the player moves the soldier onto that cell
    Step(2);
    EXPECT_EQ(WarningsNaming("'i.unitType3'"), 0); // said once per store, not per scene
    Press(CellPoint(1));
    MoveTo(CellPoint(1), CellPoint(2), 0.3);
    MoveTo(CellPoint(2), CellPoint(3), 0.3);
    Release(CellPoint(3));
    ASSERT_EQ(Level(3), 2);
    engine->Pause(true);
    EXPECT_EQ(store.LoadUnitType("i.unitType3", -1), 2);
    EXPECT_EQ(store.LoadUnitType("i.unitType1", -1), 0);
}

TEST_F(SavedValues, SensitivityThatIsNoNumberKeepsTheSceneValueWithOneWarning) {
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        warnings.clear();
        store.SaveFloat("sensetivety", bad);
        Launch(2);
        RunFor(0.5);
        EXPECT_EQ(SettingsController::Instance.Get()->GetSensetivety(), assets.settings.sensitivity);
        EXPECT_EQ(WarningsNaming("sensetivety"), 1);
        EXPECT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].find('\n'), std::string::npos);
        EXPECT_EQ(CountLines("save sensetivety"), 0);
        engine.reset();
        trace.clear();
    }
}

// At the top of its range the price index stays there: the last price holds, and nothing
// wraps around to a negative index.
TEST_F(SavedValues, PriceIndexAtTheTopOfItsRangeStaysThere) {
    constexpr int kTop = std::numeric_limits<int>::max();
    store.SaveInt("indexPrice", kTop);
    store.SaveInt("ammountMoney", kTop);
    Launch(2);
    Step(2);
    UnitsButton& buy = *FindComponent<UnitsButton>();
    EXPECT_EQ(buy.CurrentPrice(), kTop);
    Click("BuyButton");
    EXPECT_EQ(buy.indexPrice, kTop);
    EXPECT_EQ(store.LoadInt("indexPrice", 0), kTop);
    EXPECT_EQ(Wallet::Instance.Get()->Money(), 0);
    int soldiers = 0;
    for (int c = 0; c < 15; ++c)
        soldiers += Level(c);
    EXPECT_EQ(soldiers, 1);
}

} // namespace GameTest
