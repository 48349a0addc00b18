// The battle's reward: fixed by the outcome, shown on the result panel, and paid on a claim as
// coins that fly to the balances, 25 each, before the scene goes back to camp. Battles are
// decided by blows on the real battle scene; claims are clicks on the real claim control.

#include "battle/BattleFixture.h"
#include "economy/Coin.h"
#include "economy/RewardController.h"
#include "economy/Wallet.h"

namespace GameTest {
namespace {

using Platform::GameObject;
using Platform::Handle;
using Quillnest::Cor::Money::Coin;
using Quillnest::Cor::Money::RewardController;
using Quillnest::Cor::Money::Wallet;

// Reads the battle from outside: a probe counts commits, and the balances and clock are noted at
// the claim so that tests can speak of what was paid and when. The calls go in the order
// LaunchBattle, Win or Lose, ClaimWhenShown, then RunToClaimTime with rising times; MoneyPaid and
// CrystallsPaid mean nothing before the claim.
class Reward : public BattleTest::BattleFixture {
protected:
    int commits = 0;
    double claimedAt = -1.0;
    int moneyBefore = 0, crystallsBefore = 0; // at the claim

    Reward() {
        // The probe is told which point of a commit it is at; counting just After makes one commit
        // add one.
        store.commitProbe = [this](Platform::SaveCommitPoint p) {
            commits += p == Platform::SaveCommitPoint::After;
        };
    }

    // The battle scene with these win amounts, up to the beginning of the fight.
    void LaunchBattle(int maxMoney, int maxCrystall) {
        // Set before the launch, so that the battle starts with these amounts.
        assets.rewards.battle.maxMoney = maxMoney;
        assets.rewards.battle.maxCrystall = maxCrystall;
        Launch(3);
        RunUntilBattleStart();
    }
    void Win() {
        // The list is copied before the first blow, so the loop does not depend on currencyEnemys
        // staying as it is while its soldiers fall.
        std::vector<Handle<GameObject>> enemies;
        for (const auto& unit : Controller().currencyEnemys)
            enemies.push_back(&unit->gameObject());
        for (const auto& enemy : enemies)
            Fell(enemy);
        // Counts in the whole trace, so a test that fights several battles has to clear the trace
        // before each one.
        ASSERT_EQ(CountLines("event OnBattleWin"), 1);
    }
    void Lose() {
        Fell(Platform::Handle<GameObject>(scene().Find("Hero")));
        ASSERT_EQ(CountLines("event OnBattleLose"), 1);
    }
    void ClaimWhenShown(const char* panel) {
        // A "panel on" line left from an earlier battle would end this wait at once, another
        // reason to clear the trace between battles.
        while (CountLines(std::string("panel ") + panel + " on") == 0)
            Step();
        Step();
        // Read before the click, so the differences hold what this claim pays and not what was
        // owned before.
        moneyBefore = wallet().Money();
        crystallsBefore = wallet().Crystall();
        Click("ClaimButton");
        // Click has already run its frame here, so this is the time of the frame that handled the
        // claim.
        claimedAt = Now();
    }
    void RunToClaimTime(double after) { RunUntil(claimedAt + after); }

    RewardController& reward() { return *FindComponent<RewardController>(); }
    Wallet& wallet() { return *Wallet::Instance.Get(); }
    std::vector<Coin*> Pieces(bool crystall) {
        std::vector<Coin*> all, kind;
        scene().FindObjectsOfType(all);
        // The search may still return pieces marked as destroyed; they are left out, so a landed
        // coin no longer counts.
        for (Coin* c : all)
            if (c->isCrystall == crystall && !c->gameObject().IsDestroyed()) kind.push_back(c);
        return kind;
    }
    int MoneyPaid() { return wallet().Money() - moneyBefore; }
    int CrystallsPaid() { return wallet().Crystall() - crystallsBefore; }
    static glm::vec2 OnScreen(const GameObject& o) {
        return o.GetComponent<Platform::UiRect>()->ScreenRect().center();
    }
};

TEST_F(Reward, ClaimSpraysCoinsThatFlyLandPayAndThenGoesBackToCamp) {
    LaunchBattle(100, 50); // four coins, two crystals
    Win();
    ClaimWhenShown("winScreen");
    const int before = commits;

    struct Row {
        double at; // seconds after the claim
        int coins, crystalls, moneyPaid, crystallsPaid;
    };
    // One piece of each kind appears with the claim itself and another every 0.05 s: 100 / 25 = 4
    // coins at 0, 0.05, 0.1 and 0.15 s, 50 / 25 = 2 crystals at 0 and 0.05 s. They fly at 1.3 s
    // and land 0.8 s later, so one frame before 2.1 s nothing is paid yet.
    const Row rows[] = {
        {0.0, 1, 1, 0, 0}, {0.05, 2, 2, 0, 0},         {0.1, 3, 2, 0, 0},    {0.15, 4, 2, 0, 0},
        {1.3, 4, 2, 0, 0}, {2.1 - kFrame, 4, 2, 0, 0}, {2.1, 0, 0, 100, 50}, {2.65, 0, 0, 100, 50},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.at);
        RunToClaimTime(row.at);
        EXPECT_EQ(Pieces(false).size(), static_cast<size_t>(row.coins));
        EXPECT_EQ(Pieces(true).size(), static_cast<size_t>(row.crystalls));
        EXPECT_EQ(MoneyPaid(), row.moneyPaid);
        EXPECT_EQ(CrystallsPaid(), row.crystallsPaid);
        // From 1.3 s on the pieces are in flight, so the rows from there on skip the position
        // check; the small margin keeps rounding from letting the 1.3 row in.
        if (row.at < 1.3 - 1e-6) { // standing where they appeared
            for (Coin* c : Pieces(false))
                EXPECT_EQ(c->transform().position(), c->gameObject().parent()->transform.position());
        }
    }
    // Six landings, each one commit of both balances; the label shows the new balance.
    EXPECT_EQ(commits - before, 6);
    // Read from the store rather than the wallet, to show that the payment is saved and not just
    // held in memory.
    EXPECT_EQ(store.LoadInt("ammountMoney", 0), assets.economy.startMoney + 100);
    EXPECT_EQ(store.LoadInt("ammountCrystall", 0), assets.economy.startCrystals + 50);
    EXPECT_EQ(Text("MoneyText"), std::to_string(assets.economy.startMoney + 100));

    // 2.7 s: the cover closes; once it is shut the main scene is the one running.
    RunToClaimTime(2.7);
    EXPECT_TRUE(Find("LoadImage")->activeSelf());
    EXPECT_EQ(scene().buildIndex(), 3);
    // The cover takes 0.8 s to close; two frames are allowed for the change of scene.
    RunToClaimTime(2.7 + 0.8 + 2 * kFrame);
    EXPECT_EQ(scene().buildIndex(), 2);
}

TEST_F(Reward, CoinsFlyFromTheirSprayOntoTheBalancesIcon) {
    LaunchBattle(50, 25);
    Win();
    ClaimWhenShown("winScreen");
    RunToClaimTime(1.3 - kFrame);
    // The pointer is used up to one frame before 2.1 s, the last moment before landing removes the
    // coin.
    const Coin* coin = Pieces(false).front();
    const glm::vec2 sprayed = OnScreen(coin->gameObject());
    EXPECT_EQ(sprayed, OnScreen(*coin->gameObject().parent())); // at its spawn point on screen
    const glm::vec2 icon = OnScreen(*Find("MoneyTextIcon"));
    // Halfway through the flight from 1.3 to 2.1 s: nearer to the icon and already smaller.
    RunToClaimTime(1.7);
    const glm::vec2 halfway = OnScreen(coin->gameObject());
    EXPECT_LT(glm::distance(halfway, icon), glm::distance(sprayed, icon));
    EXPECT_LT(coin->transform().lossyScale().x, 1.0f);
    RunToClaimTime(2.1 - kFrame);
    EXPECT_LT(glm::distance(OnScreen(coin->gameObject()), icon), 5.0f);
}

TEST_F(Reward, CoinsOfTwentyFiveCoverTheReward) {
    // The number of coins is rounded up and each pays its full 25: 30 needs two coins and pays 50,
    // 25 needs one, and 0 sprays nothing.
    const struct { int money, coins, paid; } cases[] = {{30, 2, 50}, {25, 1, 25}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.money);
        trace.clear();
        LaunchBattle(c.money, 0);
        Win();
        ClaimWhenShown("winScreen");
        EXPECT_EQ(Text("WinRewardMoney"), std::to_string(c.money)); // the reward, not what it pays
        // The spray of at most two coins is over and the flight has not begun.
        RunToClaimTime(0.5);
        EXPECT_EQ(reward().coins.size(), static_cast<size_t>(c.coins));
        EXPECT_TRUE(Pieces(true).empty());
        RunToClaimTime(2.2);
        EXPECT_EQ(MoneyPaid(), c.paid);
        EXPECT_EQ(CrystallsPaid(), 0);
    }
}

TEST_F(Reward, ASecondClaimPaysNothing) {
    LaunchBattle(50, 25);
    Win();
    ClaimWhenShown("winScreen");
    RunToClaimTime(0.5);
    // The second click comes while the coins still stand, the third after they landed but before
    // the cover closes at 2.7 s.
    Click("ClaimButton");
    RunToClaimTime(2.3);
    Click("ClaimButton");
    RunToClaimTime(2.6);
    EXPECT_EQ(MoneyPaid(), 50);
    EXPECT_EQ(CrystallsPaid(), 25);
    // The list keeps its entries after the landing, so a second spray would show here as more than
    // two.
    EXPECT_EQ(reward().coins.size(), 2u);
}

TEST_F(Reward, CoinsSpawnedAfterTheFlyOutStayAndNeverPay) {
    LaunchBattle(1000, 0); // forty coins, one every 0.05 s: those of 0 to 1.3 s fly
    Win();
    ClaimWhenShown("winScreen");
    RunToClaimTime(2.65);
    EXPECT_EQ(reward().coins.size(), 40u);
    // Spawn times 0, 0.05 and so on up to 1.3 s make 1.3 / 0.05 + 1 = 27 flying coins; the other
    // 13 of the forty are still at their spawn points.
    EXPECT_EQ(MoneyPaid(), 27 * 25);
    const std::vector<Coin*> left = Pieces(false);
    ASSERT_EQ(left.size(), 13u);
    for (Coin* c : left)
        EXPECT_EQ(c->transform().position(), c->gameObject().parent()->transform.position());
    RunToClaimTime(3.6);
    EXPECT_EQ(scene().buildIndex(), 2);
    EXPECT_EQ(store.LoadInt("ammountMoney", 0), assets.economy.startMoney + 27 * 25);
}

TEST_F(Reward, PastItsLastSpawnPointTheSprayStopsAndTheSceneStillChanges) {
    LaunchBattle(250, 0); // ten coins
    // Possible once the launch has made the controller, and needed before the claim starts the
    // spray. Three points for ten coins give three coins, hence 75.
    reward().coinPoints.resize(3);
    Win();
    ClaimWhenShown("winScreen");
    RunToClaimTime(2.65);
    EXPECT_EQ(reward().coins.size(), 3u);
    EXPECT_EQ(MoneyPaid(), 75);
    RunToClaimTime(3.6);
    EXPECT_EQ(scene().buildIndex(), 2);
}

TEST_F(Reward, ALossPaysTheSmallerRewardFromTheDefeatPanel) {
    LaunchBattle(250, 75);
    Lose();
    ClaimWhenShown("loseScreen");
    EXPECT_EQ(Text("LoseRewardMoney"), std::to_string(assets.rewards.battle.minimalMoney));
    EXPECT_EQ(Text("LoseRewardCrystall"), std::to_string(assets.rewards.battle.minimalCrystall));
    EXPECT_EQ(Text("WinRewardMoney"), "0");
    RunToClaimTime(2.65);
    // Holds while the minimal amounts are multiples of 25, since a coin cannot pay less than that.
    EXPECT_EQ(MoneyPaid(), assets.rewards.battle.minimalMoney);
    EXPECT_EQ(CrystallsPaid(), assets.rewards.battle.minimalCrystall);
}

} // namespace
} // namespace GameTest
