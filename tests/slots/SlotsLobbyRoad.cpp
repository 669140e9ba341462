/*
 * Runs the whole client without a display against a lobby that the test plays by hand. Building a
 * road signs the guest in and opens the slot machine; after that a test alternates between sending
 * lobby lines, running frames and tapping controls. Everything moves on in fixed frames of game
 * time, while the lines cross a real loopback connection, so the waits poll frame by frame. Lines
 * from the client are sorted into two queues, spin requests and the rest, which the reading
 * methods empty. Results are read from the scene's objects and from the world's log, whose counts
 * grow over the whole life of a road.
 */
#include "slots/SlotsLobbyRoad.h"

#include "core/GameModelFactory.h"
#include "core/LaunchWorld.h"
#include "core/PopupQueueManager.h"
#include "core/ShopData.h"
#include "store/CorvaneIAP.h"
#include "support/FrameWait.h"
#include "support/LobbyLines.h"

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// The world gets this same value as its fixed step. Run and RunUntil count time by it, so the two
// must stay equal or their seconds would no longer be game seconds.
constexpr double Step = 0.02;

HeadlessWorld::Options RoadOptions()
{
    HeadlessWorld::Options options = FreshLaunchOptions();
    options.fixedStep = Step;
    // Sends the client to the scripted server on this computer.
    options.settings["lobby.host"] = "127.0.0.1";
    return options;
}

std::string SlotsGamesList()
{
    return "GamesData#sid:sess123456*" + SlotsGamesEntry() + "*sd@sname:SixDice,port:4524,address:127.0.0.1";
}

} // namespace

// Only pc carries the balance; the other fields are fixed filler for these tests.
std::string SlotsBalance(std::int64_t chips)
{
    return "update#Coins:20,x:1,pc:" + std::to_string(chips) + ",inplay:0";
}

// Takes the first list by value, so a shared answer such as a constant list stays unchanged. The
// second list's last line becomes the one that Deliver waits for.
std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The members are built in the order of their declaration: the lobby exists before the world, and
// the world before the platform, which asks it for the data directory.
SlotsLobbyRoad::SlotsLobbyRoad(std::int64_t chips, std::int64_t refereeChips)
    : world(RoadOptions()), platform(world.DataDir(), "1.0", "com.vantrel.casino"), signInRefereeChips(refereeChips)
{
    lobby.AllowUnread();
    lobby.Reply("pulse#", "pulse#");
    platform.reachability.SetForced(true);
    // GoogleTest's fatal assertions need a function that returns void, so the sign-in cannot be
    // written out in the constructor. A failed step ends the sign-in early and leaves the failure
    // recorded.
    SignInToTheMachine(chips);
}

SlotsLobbyRoad::~SlotsLobbyRoad()
{
    // The socket manager is a single shared instance that would outlive this road. The
    // destructor's body runs before the members are destroyed, so the lobby and the world still
    // exist here.
    SocketManager::ResetInstance();
}

void SlotsLobbyRoad::SignInToTheMachine(std::int64_t chips)
{
    ASSERT_TRUE(world.LoadScene("GameLaunch"));
    Run(4.2);
    ASSERT_TRUE(lobby.WaitForClient());
    Run(0.2);
    ASSERT_FALSE(lobby.ExpectMatch("lobbyInit#type:.*").empty());
    Run(13);
    Deliver({"verUpgrade#NO"});
    ASSERT_FALSE(lobby.ExpectMatch("gstSignIn#.*").empty());
    // Must be set before SignInAnswers, which writes this figure into the sign-in line.
    signInChips = chips;
    Deliver(SignInAnswers());
    ASSERT_TRUE(RunUntil([&] { return world.Scenes().ActiveSceneName() == "Lobby"; }, 10));
    Run(2);
    OpenTheMachine();
}

void SlotsLobbyRoad::OpenTheMachine()
{
    // The log keeps the entries of earlier visits, so only a count above this one proves that the
    // machine was opened anew.
    const int entered = Entered(SlotsGameController::State::Enter);
    ASSERT_TRUE(Click("Canvas/Lobby/GameList/Content/WidgetThree/WidgetThree"));
    ASSERT_TRUE(RunUntil([&] { return world.Find("Canvas/SlotsGameView") != nullptr && Entered(SlotsGameController::State::Enter) > entered; }, 10));
    // The loading panel stays 2 to 4 s over the machine; a tap goes to the machine once it has gone.
    ASSERT_TRUE(RunUntil(
        [] {
            const GameManager* manager = GameManager::Instance();
            const eng::Object* panel = manager != nullptr ? manager->loadingPanel() : nullptr;
            return panel != nullptr && !panel->ActiveInHierarchy();
        },
        10));
    Run(0.5);
    ASSERT_EQ(State(), SlotsGameController::State::Enter);
    // Reads what the client sent while the machine opened and drops any spin request in it, so
    // that the first one a test sees comes from its own tap.
    TakeClientLines();
    unreadSpinRequests.clear();
}

void SlotsLobbyRoad::Run(double seconds)
{
    // Half a step is taken off the limit so that rounding errors in the sum cannot add a frame:
    // Run(0.2) gives ten frames. Anything up to half a step runs none.
    for (double done = 0; done < seconds - Step / 2; done += Step) {
        services.Pump();
        world.Step();
    }
}

bool SlotsLobbyRoad::RunUntil(const std::function<bool()>& done, double gameSeconds)
{
    // The condition is tested before the first frame and once after each, so one that already
    // holds costs no game time.
    for (double passed = 0; !done(); passed += Step) {
        if (passed > gameSeconds) {
            return false;
        }
        services.Pump();
        world.Step();
    }
    return true;
}

void SlotsLobbyRoad::Deliver(const std::vector<std::string>& lines)
{
    // All lines go out at once, and the frames run afterwards. An empty list runs no frame at all.
    for (const std::string& line : lines) {
        lobby.SendLine(line);
    }
    if (!lines.empty()) {
        // Lines are taken in one a frame and in order: once the last is, the rest have been.
        EXPECT_TRUE(RunFramesUntilInterpreted(world, lines.back(), [this] { Run(Step); })) << lines.back();
    }
}

void SlotsLobbyRoad::TakeClientLines()
{
    // A wait of zero takes only what has already arrived. Two queues let a test wait for one kind
    // of line without losing the other.
    while (std::optional<std::string> line = lobby.NextLine(std::chrono::milliseconds(0))) {
        if (line->rfind("slotBetting#", 0) == 0) {
            unreadSpinRequests.push_back(*line);
        } else {
            unreadOtherLines.push_back(*line);
        }
    }
}

std::string SlotsLobbyRoad::NextLineStarting(const std::string& prefix)
{
    const auto starts = [&prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; };
    const bool sent = RunFramesUntil([this] { Run(Step); },
                                     [&] {
                                         TakeClientLines();
                                         return std::any_of(unreadOtherLines.begin(), unreadOtherLines.end(), starts);
                                     });
    EXPECT_TRUE(sent) << "no " << prefix << " reached the lobby";
    const auto found = std::find_if(unreadOtherLines.begin(), unreadOtherLines.end(), starts);
    if (found == unreadOtherLines.end()) {
        return "";
    }
    // Copied before the erase, which destroys the element. The erase also drops every older line:
    // from A, B, C a search for B leaves only C, so lines must be asked for in the order they were
    // sent.
    const std::string line = *found;
    unreadOtherLines.erase(unreadOtherLines.begin(), found + 1);
    return line;
}

void SlotsLobbyRoad::BuyAPack()
{
    // The product list is delivered once per road; later purchases use the packs already loaded.
    if (!storeOpen) {
        storeOpen = true;
        Deliver({"IAPProductIds#pack1", "CartData#Chips@pack1:10000:0:10000:0"});
        Run(0.5);
    }
    // The outcome has to be set before Buy, since the purchase ends with it.
    services.Store().SetPurchaseOutcome(eng::ServiceOutcome::Success);
    const std::vector<ShopData>& packs = GameModelFactory::Instance().gameData.shopChipsData;
    ASSERT_FALSE(packs.empty());
    ASSERT_NE(CorvaneIAP::Instance(), nullptr);
    ASSERT_TRUE(CorvaneIAP::Instance()->Buy(packs.front(), "shop", ""));
    EXPECT_FALSE(NextLineStarting("iapUpdate#pack1:").empty());
}

std::string SlotsLobbyRoad::NextSpinRequest()
{
    const bool sent = RunFramesUntil([this] { Run(Step); },
                                     [this] {
                                         TakeClientLines();
                                         return !unreadSpinRequests.empty();
                                     });
    EXPECT_TRUE(sent) << "no spin request reached the lobby";
    if (!sent) {
        return "";
    }
    // The oldest request comes first, so one left unread by an earlier step is returned before a
    // newer one.
    const std::string line = unreadSpinRequests.front();
    unreadSpinRequests.erase(unreadSpinRequests.begin());
    return line;
}

std::vector<std::string> SlotsLobbyRoad::SpinRequestsDuring(double seconds)
{
    Run(seconds);
    // Lines the client wrote in those frames cross loopback in a moment of real time.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    TakeClientLines();
    std::vector<std::string> sent;
    // Hands over the whole queue and leaves it empty. Requests still unread from before the call
    // are among the result, so read those first when only the new ones matter.
    sent.swap(unreadSpinRequests);
    return sent;
}

void SlotsLobbyRoad::Press(const std::string& hudPath, double seconds)
{
    eng::Object* object = world.Find(std::string(Hud) + hudPath);
    ASSERT_NE(object, nullptr) << hudPath;
    const eng::Vec2 at = object->Rect().screenRect.Center();
    // The press goes in as pointer input at the control's centre, unlike Click, which addresses
    // the object itself. The frame after each change lets the client see finger down and finger up
    // separately.
    world.App().GetInput().FeedPointerDown(at);
    Run(Step);
    Run(seconds);
    world.App().GetInput().FeedPointerUp(at);
    Run(Step);
}

bool SlotsLobbyRoad::Click(const std::string& path)
{
    eng::Object* object = world.Find(path);
    std::string error;
    // A path that finds nothing gives false instead of a crash, and the frame below runs either
    // way.
    const bool clicked = object != nullptr && eng::UiSystem::For(world.App()).Click(*object, error);
    Run(Step);
    return clicked;
}

bool SlotsLobbyRoad::Shown(const std::string& path) const
{
    const eng::Object* object = world.Find(path);
    return object != nullptr && object->ActiveInHierarchy();
}

bool SlotsLobbyRoad::Usable(const std::string& hudPath) const
{
    eng::Object* object = world.Find(std::string(Hud) + hudPath);
    const eng::Button* button = object != nullptr ? object->GetComponent<eng::Button>() : nullptr;
    // A missing object, a missing button, a disabled one and one under a hidden parent all give
    // false.
    return button != nullptr && button->IsUsable() && object->ActiveInHierarchy();
}

std::string SlotsLobbyRoad::Label(const std::string& hudPath) const
{
    eng::Object* object = world.Find(std::string(Hud) + hudPath);
    const eng::Text* text = object != nullptr ? object->GetComponent<eng::Text>() : nullptr;
    return text != nullptr ? text->GetText() : "<none>";
}

bool SlotsLobbyRoad::TextShown(const std::string& text)
{
    return eng::UiSystem::For(world.App()).AnyTextShows(text);
}

bool SlotsLobbyRoad::ClickLabel(const std::string& label)
{
    eng::UiSystem& ui = eng::UiSystem::For(world.App());
    eng::Object* button = ui.FindButtonByLabel(label);
    std::string error;
    const bool clicked = button != nullptr && ui.Click(*button, error);
    Run(Step);
    return clicked;
}

std::vector<std::string> SlotsLobbyRoad::SignInAnswers() const
{
    // A road with a referral bonus owes no leaderboard reward, so the claim's popup is the one on screen.
    std::string signIn = signInRefereeChips > 0 ? GuestSignInAnswer("0:30:0", "0:0:0") : GuestSignInAnswer();
    // "chips:150000" is 12 characters long, and exactly these are replaced. If the answer no
    // longer held that text, replace would throw std::out_of_range.
    signIn.replace(signIn.find("chips:150000"), 12, "chips:" + std::to_string(signInChips));
    if (signInRefereeChips > 0) {
        signIn = WithRefereeChips(signIn, signInRefereeChips);
    }
    // Two leagues: a level-up into the second one chains into its league-up popup.
    return {signIn, SlotsGamesList(),
            "LRDAck#i:1$h:100@2$p:10$f:5$r:1000@0$lu:5000@1$lv:200@0$a:1$b:10,"
            "i:2$h:200@3$p:15$f:6$r:2000@0$lu:9000@2$lv:400@0$a:11$b:20"};
}

bool SlotsLobbyRoad::ServeSignInUntil(const std::function<bool()>& done, double gameSeconds)
{
    // The answers are sent from inside the condition, so they go out between frames. This reads
    // the lobby directly: spin requests are kept for NextSpinRequest, while other lines not
    // handled here are dropped.
    return RunUntil(
        [&] {
            while (std::optional<std::string> line = lobby.NextLine(std::chrono::milliseconds(0))) {
                if (line->rfind("lobbyInit#", 0) == 0) {
                    lobby.SendLine("verUpgrade#NO");
                    // A resumed session is answered with its sign-in at once.
                    if (line->find(",sid:") != std::string::npos) {
                        for (const std::string& answer : SignInAnswers()) {
                            lobby.SendLine(answer);
                        }
                    }
                } else if (line->rfind("gstSignIn#", 0) == 0) {
                    for (const std::string& answer : SignInAnswers()) {
                        lobby.SendLine(answer);
                    }
                } else if (line->rfind("slotBetting#", 0) == 0) {
                    unreadSpinRequests.push_back(*line);
                }
            }
            // Lines on their way over loopback need a moment of real time, not of game time.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return done();
        },
        gameSeconds);
}

std::vector<std::int64_t> SlotsLobbyRoad::ShownBalances() const
{
    std::string log;
    for (const std::string& line : world.LogLines()) {
        log += line + "\n";
    }
    return ShownSlotsBalances(log);
}

SlotsGameController& SlotsLobbyRoad::Controller() const
{
    // Looked up on each call because leaving the machine removes the view and opening it brings a
    // new one. The machine must be open when this is called.
    return *world.Find("Canvas/SlotsGameView")->GetComponent<SlotsGameController>();
}

SlotsGameView& SlotsLobbyRoad::View() const
{
    return *world.Find("Canvas/SlotsGameView")->GetComponent<SlotsGameView>();
}

int SlotsLobbyRoad::Entered(SlotsGameController::State state) const
{
    // Counts since the start of the world and never goes back, so callers compare with an earlier
    // count.
    return world.LogCount("--> " + std::string(SlotsGameController::StateName(state)));
}

SlotsSeen SlotsLobbyRoad::RunToTheSpinsEnd(int endsBefore)
{
    SlotsSeen seen;
    EXPECT_TRUE(RunUntil(
        [&] {
            // Checked in each frame and kept once true, since a message may be gone again by the
            // time the spin ends.
            seen.fourOfAKind = seen.fourOfAKind || TextShown("FOUR OF A KIND");
            seen.bigWin = seen.bigWin || Shown("WinEffectsCamera/BigWin");
            return Entered(SlotsGameController::State::EndSpin) > endsBefore;
        },
        40))
        << "the spin never ended";
    return seen;
}

void SlotsLobbyRoad::GiveUpTheNextSpin(const std::string& request)
{
    TapToSpin(request);
    // Counted after the tap, so that exactly one more entry proves this spin was given up; 10.3 s
    // passes the 10 s limit with a little to spare.
    const int givenUp = world.LogCount("Slots: no result within 10 s; the spin is cancelled");
    Run(10.3);
    ASSERT_EQ(world.LogCount("Slots: no result within 10 s; the spin is cancelled"), givenUp + 1);
    Run(0.2);
    ASSERT_TRUE(Usable(SpinButton));
}

void SlotsLobbyRoad::LeaveTheMachine()
{
    ASSERT_TRUE(Click(std::string(Hud) + "Back"));
    Run(0.5);
    ASSERT_TRUE(ClickLabel("Leave"));
    // Both conditions are needed: the lobby scene is active and the machine's view is gone from
    // it.
    ASSERT_TRUE(RunUntil([&] { return world.Scenes().ActiveSceneName() == "Lobby" && world.Find("Canvas/SlotsGameView") == nullptr; }, 10));
    Run(2);
}

void SlotsLobbyRoad::DropAndSignInAgain()
{
    // Taken before the connection closes; the new connection is recognised by a count one higher.
    const std::size_t clients = lobby.ClientCount();
    lobby.CloseClient();
    // The player reads the dialog for a while: longer than the 2 s before a due spin starts.
    Run(3);
    ASSERT_TRUE(RunUntil(
        [&] {
            if (TextShown("RETRY")) {
                ClickLabel("RETRY");
            }
            return lobby.ClientCount() == clients + 1;
        },
        20));
    const std::string gamesList = "data received using stream  :GamesData#";
    // The first sign-in has logged a games list already, so the wait is for one more than that.
    const int lists = world.LogCount(gamesList);
    ASSERT_TRUE(ServeSignInUntil([&] { return world.LogCount(gamesList) > lists; }, 30));
    Run(0.2);
}

void SlotsLobbyRoad::TapToSpin(const std::string& request)
{
    Press(SpinButton);
    EXPECT_EQ(NextSpinRequest(), request);
}

void SlotsLobbyRoad::TapSpinsFrom(std::int64_t shown, bool spins)
{
    Press(SpinButton);
    if (spins) {
        EXPECT_EQ(NextSpinRequest(), "slotBetting#20000,0,UC42");
        Run(1);
        // 20,000 a line on nine lines makes 180,000.
        EXPECT_EQ(ShownBalances().back(), shown - 180000) << "charged from the figure shown";
    } else {
        EXPECT_TRUE(SpinRequestsDuring(2).empty()) << "no spin for chips the lobby does not hold";
        // Which dialog appears depends on whether the chips still cover the smallest stake, so
        // either is accepted.
        EXPECT_TRUE(TextShown(PopupQueueManager::CannotContinueText) || TextShown(PopupQueueManager::BetSmallerText));
        EXPECT_EQ(Controller().userChips, shown);
    }
}

void SlotsLobbyRoad::TapOnceTheSpinButtonIsBack(const std::string& request)
{
    Run(0.5);
    ASSERT_TRUE(Usable(SpinButton));
    TapToSpin(request);
}

void SlotsLobbyRoad::EndsOnItsOwnLosingAnswer(int endsBefore)
{
    const SlotsSeen seen = RunToTheSpinsEnd(endsBefore);
    EXPECT_FALSE(seen.fourOfAKind);
    EXPECT_FALSE(seen.bigWin);
    // h2 in the first cell identifies the losing answer's cards, so a late answer to another spin
    // would show here.
    EXPECT_EQ(Controller().selectedCards[0][0], "h2") << "the reels rest on the spin's own cards";
    Run(1);
    EXPECT_EQ(Label(WinAmount), "0");
}
