#include "net/LobbyServerResponseFixture.h"

#include <string>
#include <vector>

#include "net/WireGrammar.h"

namespace lobbytest {
namespace {

using RoutesTest = LobbyResponseTest;

// Which handler a command word reaches: only the whole word, compared exactly, picks a route; a prefix of
// a route's word, a word that starts with one, another letter case or an unknown word runs no handler
// and still ends with the lobby event carrying the word.
TEST_F(RoutesTest, TheWholeCommandWordPicksTheHandler)
{
    std::vector<std::string> slotCommands;
    Hooks().readSlotsCommand = [&](std::string_view command, std::string_view payload) {
        slotCommands.push_back(std::string(command) + "|" + std::string(payload));
    };
    manager->SetGameState(State::Connected);
    struct Case {
        std::string line;
        bool throws;
        std::vector<std::string> events;
        std::int64_t chips;
        std::vector<std::string> slotCommands;
    };
    const std::vector<Case> cases = {
        {"update#pc:5,Coins:1,inplay:0", false, {"UpdateHudDetails", "ResponseReceivedFromLobby:update"}, 5, {}},
        {"updat#pc:6,Coins:1,inplay:0", false, {"ResponseReceivedFromLobby:updat"}, 5, {}},
        {"updates#pc:7,Coins:1,inplay:0", false, {"ResponseReceivedFromLobby:updates"}, 5, {}},
        {"Update#pc:8,Coins:1,inplay:0", false, {"ResponseReceivedFromLobby:Update"}, 5, {}},
        {" update#pc:9,Coins:1,inplay:0", false, {"ResponseReceivedFromLobby: update"}, 5, {}},
        // The word without '#' still picks its handler, which then finds no payload.
        {"update", true, {}, 5, {}},
        {"", false, {"ResponseReceivedFromLobby:"}, 5, {}},
        {"#pc:10", false, {"ResponseReceivedFromLobby:"}, 5, {}},
        {"pulse#anything", false, {"ResponseReceivedFromLobby:pulse"}, 5, {}},
        {"pulses#", false, {"ResponseReceivedFromLobby:pulses"}, 5, {}},
        // "SlotCards" is the start of "SlotCardsResult": each reaches the Slots handler under its own word.
        {"SlotCards#a", false, {"ResponseReceivedFromLobby:SlotCards"}, 5, {"SlotCards|a"}},
        {"SlotCardsResult#b", false, {"ResponseReceivedFromLobby:SlotCardsResult"}, 5, {"SlotCardsResult|b"}},
        {"SlotCardsRes#c", false, {"ResponseReceivedFromLobby:SlotCardsRes"}, 5, {}},
        {"SltWinAmt#d#ignored", false, {"ResponseReceivedFromLobby:SltWinAmt"}, 5, {"SltWinAmt|d"}},
        {"update#pc:11,Coins:1,inplay:0", false, {"UpdateHudDetails", "ResponseReceivedFromLobby:update"}, 11, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.line + "\"");
        events.clear();
        slotCommands.clear();
        if (c.throws) {
            EXPECT_THROW(Interpret(c.line), WireGrammar::Error);
        } else {
            EXPECT_NO_THROW(Interpret(c.line));
        }
        EXPECT_EQ(Events(), c.events);
        EXPECT_EQ(User().Chips(), c.chips);
        EXPECT_EQ(slotCommands, c.slotCommands);
    }
}

// A handling that ends the line early raises no lobby event; the next line of the same word raises it.
TEST_F(RoutesTest, AHandlerThatEndsTheLineRaisesNoEvent)
{
    Hooks().readSlotsCommand = [](std::string_view, std::string_view) {};
    manager->SetGameState(State::MainMenu);
    events.clear();
    Interpret("FreeSpin#3");
    EXPECT_EQ(Events(), std::vector<std::string>{});
    manager->SetGameState(State::Connected);
    events.clear();
    Interpret("FreeSpin#3");
    EXPECT_EQ(Events(), std::vector<std::string>{"ResponseReceivedFromLobby:FreeSpin"});
}

} // namespace
} // namespace lobbytest
