#include "tables/SixDiceTestWorld.h"

#include "../engine/RenderTestSupport.h"

#include "core/GiftModel.h"
#include "core/PopupWindow.h"
#include "core/SpriteSequencePlayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "net/LobbyDealerEntry.h"
#include "support/ScriptedTableServer.h"
#include "tables/ChangeDiceUI.h"
#include "tables/ChatUI.h"
#include "tables/dice/LoadAndPlayAnimationFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A name longer than the 12 characters a seat shows: the seat widget is named by the whole name.
const std::string User = "Annabelle_the_great";
const std::string Players = "Canvas/SixDiceTable/Players/";

// The real Six Dice table against a scripted table server: chat, gifts, the dealer and dice choice and the
// opponent panel, with the user, Bob and Cid seated.
class TableExtrasProtocolTest : public ::testing::Test {
protected:
    TableExtrasProtocolTest()
    {
        SixDiceTestWorld::User().Name(User);
        SixDiceTestWorld::User().Chips(50000);
        SixDiceTestWorld::User().loginAckSessionId = "s1";
        GameData& data = GameModelFactory::Instance().gameData;
        data.chatMessages = {"Good luck!", "Well played"};
        data.gifts = {GiftModel(1, "rose.png", 1000, 1, false), GiftModel(2, "trophy", 45000, 5, false),
                      GiftModel(3, "heart", 2000, 2, true)};
        data.dealerData = {Dealer(1, 0, 0), Dealer(2, 5000, 1), Dealer(3, 100000, 2)};
        table.AnswerHeartbeats();
    }
    ~TableExtrasProtocolTest() override { table.Server().AllowUnread(); }

    static LobbyDealerEntry Dealer(std::int32_t id, std::int32_t chips, std::int32_t picture)
    {
        LobbyDealerEntry dealer;
        dealer.id = id;
        dealer.chipCost = chips;
        dealer.imageIndex = picture;
        return dealer;
    }

    void Send(const std::string& line)
    {
        table.Deliver(t.world, line);
    }
    std::string Expect(const std::string& line)
    {
        return table.ExpectLine(t.world, line);
    }
    // No line reaches the server within a few frames.
    void ExpectNothingSent()
    {
        t.world.Step(5);
        EXPECT_EQ(table.Server().NextLine(200ms), std::nullopt);
    }

    void JoinAndSeat()
    {
        t.JoinOnline(table.Port());
        ASSERT_TRUE(table.Server().WaitForClient());
        t.PumpUntil([&] { return table.Server().PendingLines() > 0; });
        table.Server().ExpectMatch("gameInit#.*", 3000ms);
        Send("gameInitA#tbid:T7,gid:G1,gTime:6");
        Send("Seats#pos:1,plN:" + User + ",ch:50000,co:5,ps:w,gd:f,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:10000,co:1,"
             "ps:w,gd:m,picId:5,lv:7,lg:bronze$pos:3,plN:Cid,ch:20000,co:1,ps:w,gd:m,picId:2,lv:2,lg:NA");
        SixDiceTestWorld::User().InChips(50000);
    }

    eng::Object* Find(const std::string& path) const { return t.world.Find(path); }
    bool Shown(const std::string& path) const { return t.Shown(path); }
    bool Press(const std::string& path)
    {
        eng::Object* object = Find(path);
        auto* button = object != nullptr ? object->GetComponent<eng::Button>() : nullptr;
        auto* toggle = object != nullptr ? object->GetComponent<eng::Toggle>() : nullptr;
        const bool pressed = button != nullptr ? button->Press() : toggle != nullptr && toggle->Press();
        t.world.Step();
        return pressed;
    }
    std::string TextAt(const std::string& path) const
    {
        eng::Object* object = Find(path);
        auto* text = object != nullptr ? object->GetComponent<eng::Text>() : nullptr;
        return text != nullptr ? text->GetText() : std::string("<none>");
    }
    std::string SpriteAt(const std::string& path) const
    {
        eng::Object* object = Find(path);
        auto* image = object != nullptr ? object->GetComponent<eng::Image>() : nullptr;
        return image != nullptr ? image->Sprite() : std::string("<none>");
    }
    int FlightsAt(const std::string& player) const
    {
        int count = 0;
        if (eng::Object* seat = Find(Players + player)) {
            for (const auto& child : seat->Children()) {
                count += child->Name() == "GiftFlight" && !child->IsDestroyQueued() ? 1 : 0;
            }
        }
        return count;
    }
    std::vector<std::string> Dialogs() const
    {
        std::vector<std::string> titles;
        for (const PopupWindow* dialog : PopupQueueManager::Instance()->Dialogs()) {
            titles.push_back(dialog->title);
        }
        return titles;
    }

    ScriptedTableServer table;
    SixDiceTestWorld t;
};

TEST_F(TableExtrasProtocolTest, CannedAndFreeChatLinesAreSentCleanAndShownAtTheUsersOwnSeat)
{
    JoinAndSeat();
    ASSERT_TRUE(Press("Canvas/SixDiceTable/Buttons/Chat"));
    ASSERT_TRUE(Shown("Canvas/Chat"));
    ASSERT_TRUE(Press("Canvas/Chat/PopupBG/Content/Quick/Viewport/List/2"));
    Expect("chat#Well played");
    EXPECT_FALSE(Shown("Canvas/Chat"));
    // The user's own bubble, though the name is longer than a seat shows.
    EXPECT_TRUE(Shown(Players + User + "/ChatBG"));
    EXPECT_EQ(TextAt(Players + User + "/ChatBG/Text"), "Well played");

    // Free text: line breaks and control characters go, ':' and '#' become blanks (receivers cut there).
    ASSERT_TRUE(Press("Canvas/SixDiceTable/Buttons/Chat"));
    auto* field = Find("Canvas/Chat/PopupBG/Content/ChatInputField")->GetComponent<eng::InputField>();
    field->SetText("see you:soon\r\nchat#x\x07");
    ASSERT_TRUE(Press("Canvas/Chat/PopupBG/Content/Send"));
    Expect("chat#see you soonchat x");

    // An empty field closes the popup and sends nothing.
    ASSERT_TRUE(Press("Canvas/SixDiceTable/Buttons/Chat"));
    ASSERT_TRUE(Press("Canvas/Chat/PopupBG/Content/Send"));
    EXPECT_FALSE(Shown("Canvas/Chat"));
    ExpectNothingSent();
}

TEST_F(TableExtrasProtocolTest, ReceivedChatShowsAPlainBubbleForTwoSecondsAndAHistoryRowUnlessBlocked)
{
    JoinAndSeat();
    Send("Chat#Bob:<color=red>hi</color> all");
    EXPECT_TRUE(Shown(Players + "Bob/ChatBG"));
    auto* bubble = Find(Players + "Bob/ChatBG/Text")->GetComponent<eng::Text>();
    EXPECT_EQ(bubble->GetText(), "<color=red>hi</color> all");
    EXPECT_FALSE(bubble->RichTextEnabled());
    t.world.Advance(1.0);
    // A second message within the two seconds: the first message's end hides the bubble.
    Send("Chat#Bob:again");
    t.world.Advance(1.1);
    EXPECT_FALSE(Shown(Players + "Bob/ChatBG"));
    // A sender whose client left the separators in: the message is shown whole.
    Send("Chat#Bob:part1#part2: and more");
    EXPECT_EQ(bubble->GetText(), "part1#part2: and more");
    t.world.Advance(2.1);

    ASSERT_TRUE(Press("Canvas/SixDiceTable/Buttons/Chat"));
    eng::Object* history = Find("Canvas/Chat/PopupBG/Content/History/Viewport/List");
    ASSERT_EQ(history->ChildCount(), 3);
    EXPECT_EQ(TextAt("Canvas/Chat/PopupBG/Content/History/Viewport/List/ChatHistoryRow/CustomMessageItem/Name"), "Bob");
    ASSERT_TRUE(Press("Canvas/Chat/PopupBG/Close"));
    t.world.Advance(1.0);

    // Blocking Bob in his profile panel: his next message shows nowhere.
    ASSERT_TRUE(Press(Players + "Bob/ProfilePicMask/Pic"));
    ASSERT_TRUE(Shown("Canvas/OpponentProfilePanel"));
    EXPECT_EQ(TextAt("Canvas/OpponentProfilePanel/BG/BGBottom/BlockChat/Text"), "BLOCK CHAT");
    ASSERT_TRUE(Press("Canvas/OpponentProfilePanel/BG/BGBottom/BlockChat"));
    EXPECT_FALSE(Shown("Canvas/OpponentProfilePanel"));
    Send("Chat#Bob:blocked words");
    EXPECT_FALSE(Shown(Players + "Bob/ChatBG"));
    ASSERT_TRUE(Press(Players + "Bob/ProfilePicMask/Pic"));
    EXPECT_EQ(TextAt("Canvas/OpponentProfilePanel/BG/BGBottom/BlockChat/Text"), "UNBLOCK CHAT");
    ASSERT_TRUE(Press("Canvas/OpponentProfilePanel/Close"));
    ASSERT_TRUE(Press("Canvas/SixDiceTable/Buttons/Chat"));
    EXPECT_EQ(history->ChildCount(), 3);
}

TEST_F(TableExtrasProtocolTest, TheGiftRequestFollowsTheGiftToAllSwitchAndTheReceiver)
{
    JoinAndSeat();
    const std::string rose = "Canvas/Gift/BG/NormalPage/View/Content/1";
    // The switch is on by default: the user's own gift button sends to everyone, a seat's to all at once.
    ASSERT_TRUE(Press(Players + User + "/Gift_0"));
    ASSERT_TRUE(Shown("Canvas/Gift"));
    ASSERT_TRUE(Press(rose));
    Expect("GiftToAll#" + User + ":1:1000");
    EXPECT_FALSE(Shown("Canvas/Gift"));
    ASSERT_TRUE(Press(Players + "Bob/Gift_1"));
    ASSERT_TRUE(Press(rose));
    Expect("GiftToATP#" + User + ":1:1000");

    // Off: the gift goes to the seat's player alone.
    ASSERT_TRUE(Press(Players + "Cid/Gift_2"));
    ASSERT_TRUE(Press("Canvas/Gift/BG/Self"));
    ASSERT_TRUE(Press(rose));
    Expect("TableGift#" + User + ":Cid:1:1000");
    EXPECT_FALSE(SixDiceTestWorld::User().isGiftToAllEnabled);

    // A gift above the spare chips (50,000 less the level's 12,000) opens "LOW BALANCE" and stays open.
    ASSERT_TRUE(Press(Players + "Bob/Gift_1"));
    ASSERT_TRUE(Press("Canvas/Gift/BG/NormalPage/View/Content/2"));
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"LOW BALANCE"});
    EXPECT_TRUE(Shown("Canvas/Gift"));
    ASSERT_TRUE(Press("Canvas/Gift/BG/OK"));
    ExpectNothingSent();
}

TEST_F(TableExtrasProtocolTest, GiftAnnouncementsFlyFromTheSenderAndRestOnTheReceivingSeats)
{
    JoinAndSeat();
    Send("GIFT#Bob:" + User + ":1");
    EXPECT_EQ(FlightsAt(User), 1);
    EXPECT_EQ(FlightsAt("Bob"), 0);
    t.world.Advance(0.6);
    EXPECT_FALSE(Shown(Players + User + "/GiftStatic"));
    t.world.Advance(5.1);
    EXPECT_EQ(FlightsAt(User), 0);
    EXPECT_TRUE(Shown(Players + User + "/GiftStatic"));
    EXPECT_EQ(SpriteAt(Players + User + "/GiftStatic"), "GiftItem/rose");

    // To everyone but the sender; the animated gift plays its frames.
    Send("GFTALL#Bob:3");
    EXPECT_EQ(FlightsAt(User), 1);
    EXPECT_EQ(FlightsAt("Cid"), 1);
    EXPECT_EQ(FlightsAt("Bob"), 0);
    auto* player = Find(Players + "Cid/GiftFlight")->GetComponent<SpriteSequencePlayer>();
    EXPECT_EQ(player->sprites.size(), 12u);
    EXPECT_EQ(player->sprites.front(), "GiftItem/AnimatedGift/heart/00");

    // To everyone, the sender included.
    t.world.Advance(6.0);
    Send("GftAtpAck#Cid:1");
    EXPECT_EQ(FlightsAt(User) + FlightsAt("Bob") + FlightsAt("Cid"), 3);

    // A refusal names no sender: the low-balance dialog and no flight.
    t.world.Advance(6.0);
    Send("GIFT#NoChips");
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"LOW BALANCE"});
    EXPECT_EQ(FlightsAt(User) + FlightsAt("Bob") + FlightsAt("Cid"), 0);

    // A new player on the seat does not inherit the gift.
    Send("Seats#pos:1,plN:" + User + ",ch:50000,co:5,ps:w,gd:f,picId:3,lv:4,lg:Gold$pos:2,plN:Dan,ch:10000,co:1,"
         "ps:w,gd:m,picId:5,lv:7,lg:bronze");
    EXPECT_TRUE(Shown(Players + User + "/GiftStatic"));
    EXPECT_FALSE(Shown(Players + "Dan/GiftStatic"));
}

TEST_F(TableExtrasProtocolTest, DealerChoiceAsksTheServerAndTheAnswerChangesTheTablesDealer)
{
    JoinAndSeat();
    ASSERT_TRUE(Press("Canvas/SixDiceTable/Buttons/ChangeDealer"));
    ASSERT_TRUE(Shown("Canvas/ChangeDealer"));
    const auto usable = [&](const std::string& row) {
        return Find("Canvas/ChangeDealer/BG/Content/" + row + "/Buy")->GetComponent<eng::Button>()->Interactable();
    };
    EXPECT_EQ(TextAt("Canvas/ChangeDealer/BG/Content/1/Buy/Cost"), "Free");
    EXPECT_EQ(TextAt("Canvas/ChangeDealer/BG/Content/2/Buy/Cost"), "5K");
    EXPECT_FALSE(usable("1")); // the current dealer
    EXPECT_TRUE(usable("2"));
    EXPECT_FALSE(usable("3")); // above the spare chips
    EXPECT_FALSE(Shown("Canvas/ChangeDealer/BG/Content/4")); // no such dealer in the catalogue

    ASSERT_TRUE(Press("Canvas/ChangeDealer/BG/Content/2/Buy"));
    Expect("changeDealer#2");
    Send("DEALER#" + User + ":2");
    EXPECT_FALSE(Shown("Canvas/ChangeDealer"));
    EXPECT_EQ(SpriteAt("Canvas/SixDiceTable/Table/Dealer"), "Art/Dealers/dealer_bob");
    EXPECT_FALSE(Shown("Canvas/SixDiceTable/Table/DealerMsg"));

    Send("DEALER#Bob:3");
    EXPECT_EQ(SpriteAt("Canvas/SixDiceTable/Table/Dealer"), "Art/Dealers/dealer_carla");
    EXPECT_TRUE(Shown("Canvas/SixDiceTable/Table/DealerMsg"));
    EXPECT_EQ(TextAt("Canvas/SixDiceTable/Table/DealerMsg/Text"), "Bob has changed the dealer");
    EXPECT_EQ(SixDiceTestWorld::User().dealerID, 3);
    // A dealer without a catalogue entry shows the first picture.
    Send("DEALER#Bob:9");
    EXPECT_EQ(SpriteAt("Canvas/SixDiceTable/Table/Dealer"), "Art/Dealers/dealer_anna");
}

TEST_F(TableExtrasProtocolTest, TheOpponentPanelShowsTheSeatAndItsGiftButtonOpensTheGiftPopup)
{
    JoinAndSeat();
    ASSERT_TRUE(Press(Players + "Bob/ProfilePicMask/Pic"));
    const std::string panel = "Canvas/OpponentProfilePanel/BG/";
    EXPECT_EQ(TextAt(panel + "NameBG/Text"), "Bob");
    EXPECT_EQ(TextAt(panel + "Star/Level"), "7");
    EXPECT_EQ(TextAt(panel + "ChipsBG/Value"), "10000");
    EXPECT_EQ(SpriteAt(panel + "ProfilePic"), "Art/Avatars/5");
    EXPECT_EQ(SpriteAt(panel + "BGBottom/LeagueIcon"), "Art/Leagues/bronze");
    ASSERT_TRUE(Press(panel + "BGBottom/SendGift"));
    EXPECT_FALSE(Shown("Canvas/OpponentProfilePanel"));
    EXPECT_TRUE(Shown("Canvas/Gift"));
    EXPECT_EQ(GameModelFactory::Instance().gameData.giftReciever, "Bob");
    ASSERT_TRUE(Press("Canvas/Gift/BG/Gift"));

    // An unknown league shows no icon; the user's own seat opens the profile popup.
    ASSERT_TRUE(Press(Players + "Cid/ProfilePicMask/Pic"));
    EXPECT_FALSE(Shown(panel + "BGBottom/LeagueIcon"));
    ASSERT_TRUE(Press("Canvas/OpponentProfilePanel/BG/Close"));
    ASSERT_TRUE(Press(Players + User + "/ProfilePicMask/Pic"));
    t.world.Advance(0.5);
    EXPECT_TRUE(Shown("SocialCanvas/ProfilePopup"));
    ASSERT_TRUE(Press("SocialCanvas/ProfilePopup/PopupBG/Close"));
    t.world.Advance(0.5);
    EXPECT_FALSE(Shown("SocialCanvas/ProfilePopup"));

    // The user's new avatar goes on seat 0.
    SixDiceTestWorld::User().AvatarID(3);
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::ChangeAvatar);
    EXPECT_EQ(SpriteAt(Players + User + "/ProfilePicMask/Pic"), "Art/Avatars/3");

    // The gained experience in the short form.
    Send("UXP#a:b:c:1500");
    EXPECT_EQ(TextAt(Players + User + "/GainXP"), "+1K XP");
    EXPECT_TRUE(Shown(Players + User + "/GainXP"));
    t.world.Advance(2.1);
    EXPECT_FALSE(Shown(Players + User + "/GainXP"));
}

TEST_F(TableExtrasProtocolTest, AFacebookPictureShowsOnItsSeatAndIsKeptUntilThePlayerLeaves)
{
    JoinAndSeat();
    // A Facebook id in a seat record: the default avatar until the picture arrives.
    Send("Reserved#pos:4,plN:Eve,ch:9000,co:1,ps:w,gd:f,picId:1015773,lv:3,lg:Silver");
    EXPECT_EQ(SpriteAt(Players + "Eve/ProfilePicMask/Pic"), "Art/Avatars/1");
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::OnFBPicDownloaded,
                                          {std::string("Eve"), std::string("Art/Avatars/9")});
    EXPECT_EQ(SpriteAt(Players + "Eve/ProfilePicMask/Pic"), "Art/Avatars/9");
    // Seated again: the kept picture at once.
    Send("Seats#pos:1,plN:" + User + ",ch:50000,co:5,ps:w,gd:f,picId:3,lv:4,lg:Gold$pos:4,plN:Eve,ch:9000,co:1,"
         "ps:w,gd:f,picId:1015773,lv:3,lg:Silver");
    EXPECT_EQ(SpriteAt(Players + "Eve/ProfilePicMask/Pic"), "Art/Avatars/9");
    // A picture id that may not go into an address, and a player who left, keep the default.
    Send("SeatCancel#Eve");
    Send("Reserved#pos:4,plN:Eve,ch:9000,co:1,ps:w,gd:f,picId:1015773,lv:3,lg:Silver$pos:5,plN:Fay,ch:9000,co:1,"
         "ps:w,gd:f,picId:12/../x,lv:3,lg:Silver");
    EXPECT_EQ(SpriteAt(Players + "Eve/ProfilePicMask/Pic"), "Art/Avatars/1");
    EXPECT_EQ(SpriteAt(Players + "Fay/ProfilePicMask/Pic"), "Art/Avatars/1");
}

TEST_F(TableExtrasProtocolTest, TheChatHistoryKeepsItsLatestMessages)
{
    JoinAndSeat();
    ChatUI* chat = SixDiceTestWorld::View()->chatUI.Get();
    ASSERT_NE(chat, nullptr);
    for (int i = 0; i < 205; ++i) {
        chat->AddChatMessage("Bob", "message " + std::to_string(i));
    }
    ASSERT_EQ(chat->chatDetails.size(), ChatUI::HistoryLimit);
    EXPECT_EQ(chat->chatDetails.front().msg, "message 5");
    ASSERT_TRUE(Press("Canvas/SixDiceTable/Buttons/Chat"));
    eng::Object* history = Find("Canvas/Chat/PopupBG/Content/History/Viewport/List");
    EXPECT_EQ(history->ChildCount(), 200);
    EXPECT_EQ(TextAt("Canvas/Chat/PopupBG/Content/History/Viewport/List/ChatHistoryRow/CustomMessageItem/Message"),
              "message 5");
}

TEST_F(TableExtrasProtocolTest, TheDiceSkinGoesOnTheDiceAtOnceAndOnEveryLaterTableOfTheRun)
{
    ChangeDiceUI::currentDiceId = 0;
    JoinAndSeat();
    ASSERT_TRUE(Press("Canvas/SixDiceTable/Buttons/ChangeDice"));
    ASSERT_TRUE(Shown("Canvas/ChangeDice"));
    ASSERT_TRUE(Press("Canvas/ChangeDice/BG/Layout/2"));
    ExpectNothingSent();
    const auto skin = [&] {
        auto* player = eng::Object::FindObjectOfType<LoadAndPlayAnimationFile>(true);
        return player == nullptr || player->diceMaterial.empty() ? std::string() : player->diceMaterial.front().name;
    };
    EXPECT_EQ(skin(), "Emerald");
    EXPECT_EQ(ChangeDiceUI::currentDiceId, 2);

    // A fresh table scene: the skin is on from its first frame, and the popup shows it chosen.
    ASSERT_TRUE(t.world.LoadScene("SixDice"));
    t.world.Step(2);
    EXPECT_EQ(skin(), "Emerald");
    // A choice this scene has no skin for falls back to the first skin instead of failing.
    ChangeDiceUI::currentDiceId = 40;
    ASSERT_TRUE(t.world.LoadScene("SixDice"));
    t.world.Step(2);
    EXPECT_EQ(skin(), "Ivory");
    ChangeDiceUI::currentDiceId = 0;
}

// A table as a player sees it: Bob's chat bubble, a gift resting on the user's seat, an animated gift on
// its way to Cid and Bob's profile card open. The picture is written for a look (CASINO_SNAPSHOT_DIR keeps it).
TEST_F(TableExtrasProtocolTest, ATableWithABubbleGiftsAndAnOpenProfileLooksFinished)
{
    constexpr eng::Vec2 screen{1280, 720};
    std::string error;
    auto backend = eng::SdlRenderBackend::CreateOffscreen(screen, error);
    ASSERT_TRUE(backend) << error;
    eng::SdlRenderBackend* renderer = backend.get();
    t.world.App().SetRenderBackend(std::move(backend));
    JoinAndSeat();
    Send("GIFT#Cid:" + User + ":1");
    t.world.Advance(5.7);
    Send("Chat#Bob:Good luck everyone!");
    Send("GIFT#Bob:Cid:3");
    t.world.Advance(0.25);
    ASSERT_TRUE(Press(Players + "Bob/ProfilePicMask/Pic"));
    const char* keep = std::getenv("CASINO_SNAPSHOT_DIR");
    const std::filesystem::path file =
        std::filesystem::path(keep != nullptr ? keep : std::filesystem::temp_directory_path().string()) / "table_extras.png";
    ASSERT_TRUE(renderer->Snapshot(file));
    const eng::Picture picture = OffscreenWorld::LoadPng(file);
    ASSERT_EQ(picture.width, 1280);
    // Bob's bubble lies wholly on the screen and stands out light from the felt beside it.
    const eng::Rect bubble = Find(Players + "Bob/ChatBG")->Rect().screenRect;
    ASSERT_GE(bubble.x, 4.0f);
    const int y = static_cast<int>(bubble.y + bubble.height / 2);
    const std::uint8_t* inside = PixelAt(picture, static_cast<int>(bubble.x + 10), y);
    const std::uint8_t* beside = PixelAt(picture, static_cast<int>(bubble.x - 3), y);
    EXPECT_GT(inside[0] + inside[1] + inside[2], beside[0] + beside[1] + beside[2] + 150);
}

} // namespace
