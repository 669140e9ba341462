// A popup on its way out takes no more taps, and a level-up naming a league the table lacks closes as a
// plain level-up: the real lobby scene signed in against a scripted lobby, read by the lines the lobby
// receives.
#include "social/SocialWorld.h"

#include "core/LobbyModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Bonus = LobbyModel::BonusData;
using Kind = LobbyModel::BonusType;

const std::string Prize = "Canvas/Popups/LeaderboardResultPopup/PopupBG/Content/";

class ClosingPopupTapsLobbyPort : public ::testing::Test {
protected:
    ClosingPopupTapsLobbyPort()
    {
        lobby.Reply("pulse#", "pulse#");
        lobby.Ignore("pntoken#.*");
        lobby.AllowUnread();
        run.ToLobby();
        run.Deliver("LRDAck#i:1$h:1000@0$p:5$f:1$r:2000@0$lu:50000@0$lv:300@0$a:1$b:10,"
                    "i:2$h:2000@0$p:10$f:2$r:4000@0$lu:100000@0$lv:600@0$a:11$b:20");
        // The sign-in's leaderboard prize goes first.
        run.Run(2);
        run.Click(Prize + "Back");
        run.Run(1);
        Drain();
    }

    // Taps twice within one frame's reach, as a hurried player does, and keeps what the lobby received.
    void DoubleTap(const std::string& path)
    {
        run.Click(path);
        if (run.At(path).ActiveInHierarchy()) {
            run.Click(path);
        }
        run.Run(1.5);
        Drain();
    }
    void Drain()
    {
        while (std::optional<std::string> line = lobby.NextLine(50ms)) {
            sent.push_back(*line);
        }
    }
    int Count(const std::string& line) const
    {
        int n = 0;
        for (const std::string& each : sent) {
            n += each == line ? 1 : 0;
        }
        return n;
    }

    ScriptedServer lobby{ScriptedServer::LobbyPort};
    SocialRun run{lobby};
    std::vector<std::string> sent;
};

TEST_F(ClosingPopupTapsLobbyPort, ASecondCollectOrStartOnAClosingPopupSendsNothingMore)
{
    LobbyModel::Instance().AddPendingBonus(Bonus(Kind::Daily, 5000, 0));
    LobbyModel::Instance().ShowPendingBonus();
    run.Run(0.5);
    ASSERT_TRUE(run.At("Canvas/Popups/BonusPopup").ActiveInHierarchy());
    DoubleTap("Canvas/Popups/BonusPopup/PopupBG/Collect");
    EXPECT_EQ(Count("FTUE#Lobby_Bonus_popup_collect"), 1);
    EXPECT_FALSE(run.At("Canvas/Popups/BonusPopup").ActiveInHierarchy());

    LobbyModel::Instance().AddPendingBonus(Bonus(Kind::Welcome, 50000, 0));
    LobbyModel::Instance().ShowPendingBonus();
    run.Run(0.5);
    ASSERT_TRUE(run.At("Canvas/Popups/WelcomeBonusPopup").ActiveInHierarchy());
    DoubleTap("Canvas/Popups/WelcomeBonusPopup/PopupBG/Content/Start");
    EXPECT_EQ(Count("FTUE#Bronze_League_popup_claim"), 1);
    EXPECT_FALSE(run.At("Canvas/Popups/WelcomeBonusPopup").ActiveInHierarchy());
}

TEST_F(ClosingPopupTapsLobbyPort, ALevelUpNamingAMissingLeagueClosesAsAPlainLevelUp)
{
    run.Deliver("LLUP#DName:Player7,NextLvl:31@LvlChBns:10000,LvlCoBns:0@LgChBns:50000,LgCoBns:0,NxtLg:4");
    run.Run(0.5);
    ASSERT_TRUE(run.At("Canvas/Popups/LevelUpPopup").ActiveInHierarchy());
    run.Click("Canvas/Popups/LevelUpPopup/Holder/Close");
    run.Run(1);
    Drain();
    EXPECT_FALSE(run.At("Canvas/Popups/LeagueUpPopup").ActiveInHierarchy()) << "no league 4 to show";
    EXPECT_FALSE(run.At("Canvas/Popups/LevelUpPopup").ActiveInHierarchy());
    EXPECT_EQ(Count("FTUE#Lobby_levelup_close"), 1);

    // The next level-up with a known league still chains.
    run.Deliver("LLUP#DName:Player7,NextLvl:11@LvlChBns:10000,LvlCoBns:0@LgChBns:50000,LgCoBns:0,NxtLg:2");
    run.Run(0.5);
    run.Click("Canvas/Popups/LevelUpPopup/Holder/Close");
    run.Run(1);
    EXPECT_TRUE(run.At("Canvas/Popups/LeagueUpPopup").ActiveInHierarchy());
}

} // namespace
