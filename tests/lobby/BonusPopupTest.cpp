// The bonus popup against a scripted lobby: pending bonuses shown one after another, each acknowledged as
// its kind asks, a timed bonus that arrives meanwhile, and closing as collecting.
#include "HudTestWorld.h"

#include "lobby/BonusUI.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::chrono_literals;
using Kind = LobbyModel::BonusType;

class BonusPopupTest : public ::testing::Test {
protected:
    std::string Amount() { return hud.Label(std::string(HudTestWorld::Bonus) + "PopupBG/Content/BonusLayout/ChipsBG/Text"); }
    bool PopupShown() { return hud.Shown(HudTestWorld::Bonus); }
    // Collects the bonus on screen and waits for the popup's closing (or for the next bonus in it).
    void Collect(const std::string& button = "PopupBG/Collect")
    {
        ASSERT_TRUE(hud.Click(std::string(HudTestWorld::Bonus) + button));
        hud.world.Advance(1.0);
    }
    // The next request, skipping none; nullopt when nothing comes.
    std::optional<std::string> NextRequest() { return hud.server.NextLine(300ms); }

    HudTestWorld hud{true};
};

TEST_F(BonusPopupTest, PendingBonusesShowOneAfterAnotherEachAcknowledgedByItsKind)
{
    LobbyModel& model = LobbyModel::Instance();
    model.AddPendingBonus({Kind::Daily, 1000, 0});
    model.AddPendingBonus({Kind::Hourly, 2000, 0});
    model.AddPendingBonus({Kind::Login, 3000, 0});
    model.AddPendingBonus({Kind::Referral, 40000, 0});
    HudTestWorld::User().Chips(100000);
    hud.OpenLobby();

    const struct {
        const char* amount;
        bool acknowledged;
        std::int64_t chipsAfter;
    } expected[] = {{"1,000", true, 101000}, {"2,000", true, 103000}, {"3,000", true, 106000}, {"40K", false, 146000}};
    for (const auto& bonus : expected) {
        SCOPED_TRACE(bonus.amount);
        ASSERT_TRUE(PopupShown());
        EXPECT_EQ(Amount(), bonus.amount);
        Collect();
        EXPECT_EQ(HudTestWorld::User().Chips(), bonus.chipsAfter);
        if (bonus.acknowledged) {
            EXPECT_EQ(NextRequest(), std::optional<std::string>("grabBonus#"));
        }
    }
    EXPECT_FALSE(PopupShown());
    EXPECT_TRUE(model.pendingBonus.empty());
    EXPECT_FALSE(NextRequest().has_value()) << "each bonus acknowledged once, the referral bonus not at all";

    // A timed bonus after the referral one is acknowledged all the same. (No bonus time came: the header's
    // button is at "Collect" and takes the answer.)
    hud.Answer("DeliverBns#success@146000@20@5000@0@0:30:0");
    hud.world.Step(2);
    ASSERT_TRUE(PopupShown());
    EXPECT_EQ(Amount(), "5,000");
    Collect();
    EXPECT_EQ(NextRequest(), std::optional<std::string>("grabBonus#"));
}

TEST_F(BonusPopupTest, ATimedBonusArrivingOverAPendingOneWaitsItsTurn)
{
    LobbyModel::Instance().AddPendingBonus({Kind::Daily, 1000, 0});
    HudTestWorld::User().Chips(100000);
    hud.OpenLobby();
    ASSERT_TRUE(PopupShown());

    // The lobby grants the timed bonus while the daily bonus is on screen.
    hud.Answer("DeliverBns#success@100000@20@25000@0@0:30:0");
    hud.world.Step();
    EXPECT_EQ(Amount(), "1,000") << "the daily bonus stays on screen with its own amount";

    Collect();
    EXPECT_EQ(NextRequest(), std::optional<std::string>("grabBonus#"));
    ASSERT_TRUE(PopupShown());
    EXPECT_EQ(Amount(), "25K");
    Collect();
    EXPECT_EQ(NextRequest(), std::optional<std::string>("grabBonus#"));
    EXPECT_EQ(HudTestWorld::User().Chips(), 126000);
    EXPECT_FALSE(PopupShown());
    EXPECT_FALSE(NextRequest().has_value());
}

TEST_F(BonusPopupTest, ClosingCollectsAsCollectDoesAndAnEmptyAmountIsHidden)
{
    HudTestWorld::User().Chips(100000);
    hud.OpenLobby();
    HudTestWorld::User().bonusChips = 7000;
    BonusUI::ShowTimedBonus();
    hud.world.Step(2);
    ASSERT_TRUE(PopupShown());
    Collect("PopupBG/Close");
    EXPECT_EQ(HudTestWorld::User().Chips(), 107000);
    EXPECT_EQ(NextRequest(), std::optional<std::string>("grabBonus#"));
    EXPECT_FALSE(PopupShown());

    HudTestWorld::User().bonusChips = 0;
    BonusUI::ShowTimedBonus();
    hud.world.Step(2);
    EXPECT_FALSE(hud.Shown(std::string(HudTestWorld::Bonus) + "PopupBG/Content/BonusLayout/ChipsBG"));
    EXPECT_FALSE(hud.Shown(std::string(HudTestWorld::Bonus) + "PopupBG/Content/BonusLayout/CoinsBG"));
}

TEST(BonusPopupOfflineTest, CollectingOfflineCreditsNothing)
{
    HudTestWorld hud(false);
    hud.OpenLobby();
    const std::int64_t chips = HudTestWorld::User().Chips();
    HudTestWorld::User().bonusChips = 7000;
    BonusUI::ShowTimedBonus();
    hud.world.Step(2);
    ASSERT_TRUE(hud.Shown(HudTestWorld::Bonus));
    ASSERT_TRUE(hud.Click(std::string(HudTestWorld::Bonus) + "PopupBG/Collect"));
    hud.world.Advance(1.0);
    EXPECT_FALSE(hud.Shown(HudTestWorld::Bonus));
    EXPECT_EQ(HudTestWorld::User().Chips(), chips);
    EXPECT_EQ(hud.Label(std::string(HudTestWorld::Hud) + "HudBG/DeliverBonus/Text"), "Offline");
}

} // namespace
