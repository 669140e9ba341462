#include "tables/SixDiceTestWorld.h"

#include "../engine/RenderTestSupport.h"

#include "core/PopupWindow.h"
#include "engine/backend/sdl/SdlRenderBackend.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Camera.h"
#include "support/ScriptedTableServer.h"
#include "tables/dice/Dice.h"
#include "tables/dice/DiceManager.h"
#include "tables/dice/LoadAndPlayAnimationFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

const std::string Table = "Canvas/SixDiceTable/Table/";
const std::string Players = "Canvas/SixDiceTable/Players/";

struct Screen {
    const char* name;
    eng::Vec2 size;
};

void PrintTo(const Screen& screen, std::ostream* out)
{
    *out << screen.name;
}

std::string PrintRect(const eng::Rect& r)
{
    return "(" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height)) + ")";
}

bool Inside(const eng::Rect& inner, const eng::Rect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

bool Overlap(const eng::Rect& a, const eng::Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

eng::Rect Shrunk(const eng::Rect& r, float by)
{
    return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by};
}

// The Six Dice table laid out on a 16:9 and on a 4:3 screen: the dice come to rest on the felt and in their
// boxes, and the seats of a full online table stay whole on the screen.
class SixDiceLayoutTest : public ::testing::TestWithParam<Screen> {
protected:
    SixDiceLayoutTest()
    {
        std::string error;
        auto made = eng::SdlRenderBackend::CreateOffscreen(GetParam().size, error);
        EXPECT_TRUE(made) << error;
        renderer = made.get();
        t.world.App().SetRenderBackend(std::move(made));
    }

    eng::Object& Find(const std::string& path) const
    {
        eng::Object* object = t.world.Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object != nullptr ? *object : *t.world.Find("Canvas");
    }
    eng::Rect RectOf(const std::string& path) const { return Find(path).Rect().screenRect; }

    // The screen outline of a resting die centred at `centre`: the box around its top face turned any way
    // about the vertical (the recordings and the slots keep the die's own turn), so a pass holds for every turn.
    eng::Rect DieOutline(eng::Vec3 centre) const
    {
        const eng::Camera* camera = Find("DiceView/DiceCamera").GetComponent<eng::Camera>();
        const float reach = 0.7072f; // half the diagonal of the one-unit face
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const float dx : {-reach, reach}) {
            for (const float dz : {-reach, reach}) {
                const auto p = camera->WorldToScreen(centre + eng::Vec3{dx, 0.5f, dz}, renderer->ScreenSize());
                EXPECT_TRUE(p.has_value());
                if (p) {
                    left = std::min(left, p->x);
                    right = std::max(right, p->x);
                    top = std::min(top, p->y);
                    bottom = std::max(bottom, p->y);
                }
            }
        }
        return {left, top, right - left, bottom - top};
    }

    void EnterOffline()
    {
        ASSERT_TRUE(t.EnterOffline());
        t.world.Step(3);
        // The dice camera is on while dice are on the table, as during a throw.
        auto* manager = Find("DiceView").GetComponent<DiceManager>();
        ASSERT_NE(manager, nullptr);
        manager->SetDiceCameraEnabled(true);
        t.world.Step();
    }

    // Joins the online table that `table` serves as `user`, with 50,000 chips, up to the join's answer.
    void JoinOnline(ScriptedTableServer& table, const std::string& user)
    {
        table.AnswerHeartbeats();
        SixDiceTestWorld::User().Name(user);
        SixDiceTestWorld::User().Chips(50000);
        SixDiceTestWorld::User().loginAckSessionId = "s1";
        t.JoinOnline(table.Port());
        ASSERT_TRUE(table.Server().WaitForClient());
        t.PumpUntil([&] { return table.Server().PendingLines() > 0; });
        table.Server().ExpectMatch("gameInit#.*", 3000ms);
        table.AcceptJoin("T7", "G1", 10);
    }

    // Where a picture of this screen size goes: CASINO_SNAPSHOT_DIR keeps it, else the temporary folder.
    static std::filesystem::path SnapshotFile(const std::string& prefix)
    {
        const char* keep = std::getenv("CASINO_SNAPSHOT_DIR");
        const std::filesystem::path folder = keep != nullptr ? keep : std::filesystem::temp_directory_path().string();
        return folder / (prefix + GetParam().name + ".png");
    }

    eng::SdlRenderBackend* renderer = nullptr;
    SixDiceTestWorld t;
};

TEST_P(SixDiceLayoutTest, DiceOnANumberStandInsideItsBoxClearOfItsPrintedFace)
{
    EnterOffline();
    const Dice* dice = Find("DiceView").GetComponent<Dice>();
    ASSERT_NE(dice, nullptr);
    ASSERT_EQ(dice->numberPos.size(), 6u);
    ASSERT_EQ(dice->dicePosDeviation.size(), 6u);
    for (int n = 1; n <= 6; ++n) {
        const std::string box = Table + "Numbers/" + std::to_string(n);
        const eng::Rect boxRect = Shrunk(RectOf(box), 2);
        const eng::Rect face = RectOf(box + "/Face");
        const eng::Rect labels = RectOf(box + "/BetAmount/UserBet");
        for (std::size_t k = 0; k < 6; ++k) {
            const eng::Rect die = DieOutline(dice->numberPos[static_cast<std::size_t>(n - 1)]->Position() +
                                             dice->dicePosDeviation[k]);
            EXPECT_TRUE(Inside(die, boxRect)) << "die " << k << " on " << n << " " << PrintRect(die) << " box "
                                              << PrintRect(boxRect);
            EXPECT_FALSE(Overlap(die, face)) << "die " << k << " on " << n << " covers the printed face";
            EXPECT_FALSE(Overlap(die, labels)) << "die " << k << " on " << n << " covers the stake labels";
        }
    }
}

TEST_P(SixDiceLayoutTest, EveryRecordedThrowComesToRestOnTheFeltClearOfTheTablesMarks)
{
    EnterOffline();
    const auto* player = Find("DiceView").GetComponent<LoadAndPlayAnimationFile>();
    ASSERT_NE(player, nullptr);
    ASSERT_FALSE(player->animationsJson.empty());
    const eng::Object* roll = player->diceRollPosition.Get();
    ASSERT_NE(roll, nullptr);
    // The felt inside the rim; the rim is drawn 40 reference units wide.
    const float scale = RectOf(Table + "TableImage").width / 1560.0f;
    const eng::Rect felt = Shrunk(RectOf(Table + "TableImage"), 40 * scale);
    const std::vector<std::string> marks = {"DealerChips", "DealerChips/Label", "Dealer", "Payout", "DiceHolder",
                                            "Numbers/1", "Numbers/2", "Numbers/3", "Numbers/4", "Numbers/5",
                                            "Numbers/6", "BetChips", "ClearBet", "BetPlaced"};
    for (std::size_t throwIndex = 0; throwIndex < player->animationsJson.size(); ++throwIndex) {
        for (const auto& entry : player->animationsJson[throwIndex].lastFrame) {
            const eng::Rect die = DieOutline(roll->TransformPoint(entry.position));
            const std::string which = "throw " + std::to_string(throwIndex + 1) + " die " + std::to_string(entry.id);
            EXPECT_TRUE(Inside(die, felt)) << which << " " << PrintRect(die) << " felt " << PrintRect(felt);
            for (const std::string& mark : marks) {
                EXPECT_FALSE(Overlap(die, RectOf(Table + mark)))
                    << which << " " << PrintRect(die) << " rests on " << mark << " " << PrintRect(RectOf(Table + mark));
            }
        }
    }
}

TEST_P(SixDiceLayoutTest, AFullOnlineTableShowsEverySeatWholeWithItsGiftButtonBesideTheName)
{
    ScriptedTableServer table;
    JoinOnline(table, "Annabelle_the_great");
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::string> names = {"Annabelle_the_great", "Bartholomew_W", "Cid", "Dorothea_M", "Evangeline_X"};
    std::vector<ScriptedTableServer::Seat> seats;
    for (const std::string& name : names) {
        seats.push_back({name, 1234567, 'W', "3", 42, 5, ""});
    }
    table.SendSeats(seats);
    // The seats come over the socket: frames with real time between them, however fast a frame is.
    ASSERT_TRUE(t.PumpUntil([&] {
        const eng::Object* last = t.world.Find(Players + names.back());
        return last != nullptr && last->ActiveInHierarchy();
    }));
    t.world.Step(2);

    const eng::Rect screen{0, 0, GetParam().size.x, GetParam().size.y};
    for (std::size_t seat = 0; seat < names.size(); ++seat) {
        const std::string widget = Players + names[seat] + "/";
        const std::string gift = widget + "Gift_" + std::to_string(seat);
        ASSERT_TRUE(Find(gift).ActiveInHierarchy()) << gift;
        std::vector<std::string> parts = {"ProfilePicMask", "Name", "ChipsBG", "LevelBG", "GiftItem"};
        if (seat > 0) {
            parts.push_back("Numbers"); // the other players' stake markers
        }
        for (const std::string& part : parts) {
            EXPECT_TRUE(Inside(RectOf(widget + part), screen))
                << names[seat] << "'s " << part << " " << PrintRect(RectOf(widget + part)) << " is cut by the screen";
        }
        EXPECT_TRUE(Inside(RectOf(gift), screen)) << gift;
        for (int marker = 1; seat > 0 && marker <= 6; ++marker) {
            const std::string path = widget + "Numbers/" + std::to_string(marker);
            EXPECT_FALSE(Overlap(RectOf(path), RectOf(widget + "Waiting"))) << path << " covers the waiting mark";
        }
        EXPECT_FALSE(Overlap(RectOf(gift), RectOf(widget + "Name"))) << "the gift button covers " << names[seat];
        // The longest name a seat shows (12 characters) fits on its one line.
        const eng::Text* name = Find(widget + "Name").GetComponent<eng::Text>();
        EXPECT_LE(name->PreferredSize().x, Find(widget + "Name").Rect().sizeDelta.x) << name->GetText();
        for (const std::string button : {"Buttons/ChangeDice", "Buttons/ChangeDealer", "Buttons/Cart", "Buttons/Chat",
                                          "Buttons/HotDiceBtn", "Buttons/SettingsButton", "Buttons/Back", "Bonus"}) {
            EXPECT_FALSE(Overlap(RectOf(widget + "Name"), RectOf("Canvas/SixDiceTable/" + button)))
                << button << " covers " << names[seat];
        }
    }
    // The picture, for a look.
    EXPECT_TRUE(renderer->Snapshot(SnapshotFile("six-dice-five-seats-")));
    table.Server().AllowUnread();
}

// Online with too few chips left for the table: the low-balance dialog comes during the countdown, whose
// panel goes on counting under it; the dialog is drawn above the panel.
TEST_P(SixDiceLayoutTest, TheLowBalanceDialogDrawsAboveTheCountdown)
{
    ScriptedTableServer table;
    JoinOnline(table, "Ann");
    ASSERT_FALSE(HasFatalFailure());
    table.SendSeats({{"Ann", 5000, 'W', "3", 4, 5, ""}, {"Bob", 90000, 'W', "2", 9, 5, ""}});
    ASSERT_TRUE(t.PumpUntil([] { return SixDiceTestWorld::Model()->GetTablePlayersCount() == 2; }));
    SixDiceTestWorld::User().InChips(5000); // the last round was lost
    table.StartCountdown("T7", 10);
    const std::string panel = "Canvas/SixDiceTable/StartTimerPanel";
    PopupWindow* dialog = nullptr;
    ASSERT_TRUE(t.PumpUntil([&] {
        for (PopupWindow* shown : PopupQueueManager::Instance()->Dialogs()) {
            if (shown->title == "LOW BALANCE" && shown->IsVisible) {
                dialog = shown;
            }
        }
        return dialog != nullptr && t.world.Find(panel)->ActiveInHierarchy();
    }));
    t.world.Advance(1); // the dialog's opening animation is over
    ASSERT_TRUE(t.world.Find(panel)->ActiveInHierarchy()) << "the countdown still runs";

    const std::filesystem::path file = SnapshotFile("six-dice-low-balance-countdown-");
    ASSERT_TRUE(renderer->Snapshot(file));
    const eng::Picture picture = OffscreenWorld::LoadPng(file);
    // Where the countdown panel lies under the dialog, the picture shows the dialog's own panel: the same
    // colour as the dialog beside the countdown's place.
    const eng::Rect under = RectOf(panel);
    const eng::Rect window = dialog->popup->Find("PopupBG")->Rect().screenRect;
    ASSERT_TRUE(Overlap(under, window));
    const int y = static_cast<int>(under.y + under.height / 2);
    const std::uint8_t* overPanel = PixelAt(picture, static_cast<int>(under.x + 8), y);
    const std::uint8_t* beside = PixelAt(picture, static_cast<int>(window.x + 24), y);
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(overPanel[channel], beside[channel], 12) << "channel " << channel;
    }
    table.Server().AllowUnread();
}

INSTANTIATE_TEST_SUITE_P(Screens, SixDiceLayoutTest,
                         ::testing::Values(Screen{"16x9", {1920, 1080}}, Screen{"4x3", {1440, 1080}}),
                         [](const ::testing::TestParamInfo<Screen>& screen) { return std::string(screen.param.name); });

} // namespace
