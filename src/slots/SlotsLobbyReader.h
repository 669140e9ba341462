#pragma once

#include "slots/SlotsGameData.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

class GameManager;

// What Slots reads from the lobby: the four spin answers ("SlotCards", "SlotCardsResult", "SltWinAmt",
// "FreeSpin") and the Slots entry of the games list, each parsed by one function and written into the
// Slots model (GameData::slotsGameData, made on first use), GameData and the game manager's red-line
// switch. The lobby interpreter reaches these through its Slots hooks, which Wire fills at start-up.
//
// Contract: a failing read throws WireGrammar::Error; what the Part's order wrote before the failure
// stays ("GamesData", "SlotCardsResult"); "SlotCards" writes nothing unless all of it reads.
class SlotsLobbyReader {
public:
    SlotsLobbyReader() = delete;

    // A "SlotCards" payload that reads fully: three row groups of five known card codes, five finite
    // non-negative reel times, each bounded by the machine's longest.
    struct SlotCardsLine {
        SlotsGameData::Grid cards;
        std::array<float, SlotsGameData::Reels> reelTime{};
    };
    static SlotCardsLine ParseSlotCards(std::string_view payload);

    // One command of the lobby with its payload; commands other than the four Slots answers are ignored.
    // A line that belongs to no waiting spin (the model's answer ledger), a total below 0 and a free spin
    // at a stake the machine does not play are dropped with a log line.
    static void ReadCommand(std::string_view command, std::string_view payload);
    // A Slots answer that arrives away from the machine is not read; it settles what a spin left while it
    // waited owes (the model's answer ledger).
    static void SettleAway(std::string_view command);
    // The games list's Slots entry (the text after "Slots@").
    static void ReadGamesEntry(std::string_view entry);

    // The smallest per-line stake of each league row (the lobby's Slots tile); empty before the games
    // list has been read.
    static std::vector<std::int64_t> MinimumBets();

    // Fills the lobby interpreter's Slots hooks and the lobby's Slots stakes; the game manager calls this
    // once when it is created.
    static void Wire(GameManager& gameManager);

    // The model, made on first use.
    static SlotsGameData& Model();
};
