// The shop's rows follow the lobby's catalogue over the wire: every change of the chip packs (fewer, more,
// none, back again), arriving while the shop is open or while it is closed, leaves exactly the packs of the
// last catalogue on screen, and a tap on the last of them buys that pack.
#include "StoreClientRun.h"
#include "support/TempDir.h"

#include "core/GameManager.h"
#include "core/ScreenManager.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* ShopPath = "Canvas/Popups/ShopPopup";
constexpr const char* ChipRows = "Canvas/Popups/ShopPopup/PopupBG/Content/ChipsScroll/View/Content";

struct Pack {
    const char* id;
    const char* info;
};

struct Catalogue {
    const char* name;
    const char* line;
    std::vector<Pack> chips;
};

const std::vector<Catalogue>& Catalogues()
{
    static const std::vector<Catalogue> catalogues = {
        {"one pack", "CartData#Chips@chips_1:10000:0:12000:0$Coins@coins_1:50:0:60:0",
         {{"chips_1", "10K + League Bonus = 12K"}}},
        {"three packs",
         "CartData#Chips@chips_2:50000:10:65000:0,chips_1:10000:0:12000:0,chips_3:250000:20:350000:0"
         "$BestBuy@best_1:5000000:150:12500000:0",
         {{"chips_2", "50K + League Bonus = 65K"},
          {"chips_1", "10K + League Bonus = 12K"},
          {"chips_3", "250K + League Bonus = 350K"}}},
        {"no chip pack", "CartData#Coins@coins_1:50:0:60:0", {}},
        {"two packs again", "CartData#Chips@chips_1:10000:0:12000:0,chips_2:50000:10:65000:0",
         {{"chips_1", "10K + League Bonus = 12K"}, {"chips_2", "50K + League Bonus = 65K"}}},
    };
    return catalogues;
}

// A run of its own for each road: its own lobby and its own store folder, so a purchase of one is not
// reported in the other.
struct Road {
    Road()
    {
        lobby.Reply("pulse#", "pulse#");
        lobby.Ignore("pntoken#.*");
        lobby.Ignore("iapCart#.*");
    }
    ~Road() { lobby.AllowUnread(); }
    TempDir storeFolder;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
};

// The chip rows on screen, in order: the packs' lines, no more.
std::vector<std::string> ShownRows(ClientRun& run)
{
    std::vector<std::string> shown;
    const eng::Object& content = run.stand.At(ChipRows);
    for (int i = 0; i < content.ChildCount(); ++i) {
        const eng::Object* row = content.GetChild(i);
        if (row->ActiveInHierarchy()) {
            const eng::Object* info = row->FindChild("Info");
            const eng::Text* text = info == nullptr ? nullptr : info->GetComponent<eng::Text>();
            shown.push_back(text == nullptr ? std::string("<no info>") : text->GetText());
        }
    }
    return shown;
}

std::vector<std::string> InfoOf(const Catalogue& catalogue)
{
    std::vector<std::string> lines;
    for (const Pack& pack : catalogue.chips) {
        lines.emplace_back(pack.info);
    }
    return lines;
}

void OpenShop(ClientRun& run)
{
    ScreenManager::Instance()->ShowUIScreen(ScreenManager::UIScreens::Shop);
    run.Run(0.5);
    ASSERT_TRUE(run.stand.At(ShopPath).ActiveInHierarchy());
}

void CloseShop(ClientRun& run)
{
    ScreenManager::Instance()->GoBack();
    run.Run(0.8);
    ASSERT_FALSE(run.stand.At(ShopPath).ActiveInHierarchy());
}

TEST(ShopCatalogueRowsLobbyPort, TheShopShowsExactlyThePacksOfTheLastCatalogueWhileOpenAndAfterAReopen)
{
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "the catalogue comes while the shop is open" : "the catalogue comes while it is closed");
        Road road;
        ScriptedServer& lobby = road.lobby;
        ClientRun run(lobby, road.storeFolder.Path());
        ASSERT_NO_FATAL_FAILURE(run.ToLobby("NA"));
        ASSERT_NO_FATAL_FAILURE(OpenShop(run));
        ASSERT_EQ(ShownRows(run), (std::vector<std::string>{"10K + League Bonus = 12K", "50K + League Bonus = 65K"}));
        for (const Catalogue& catalogue : Catalogues()) {
            SCOPED_TRACE(catalogue.name);
            if (!open) {
                ASSERT_NO_FATAL_FAILURE(CloseShop(run));
            }
            ASSERT_NO_FATAL_FAILURE(run.Deliver(catalogue.line));
            if (open) {
                EXPECT_EQ(ShownRows(run), InfoOf(catalogue)) << "while open";
                ASSERT_NO_FATAL_FAILURE(CloseShop(run));
            }
            ASSERT_NO_FATAL_FAILURE(OpenShop(run));
            EXPECT_EQ(ShownRows(run), InfoOf(catalogue)) << "opened again";
        }
        // The player goes on: the last row shown buys its own pack.
        const Pack& last = Catalogues().back().chips.back();
        ASSERT_TRUE(run.Click(std::string(ChipRows) + "/1/1"));
        EXPECT_FALSE(lobby.ExpectMatch(std::string("iapInit#") + last.id + ":.*:shop:NA").empty());
    }
}

} // namespace
