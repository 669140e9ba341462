/*
 * Plays the server's end of a table game by sending text lines through one scripted peer. The
 * table and game ids chosen in the constructor go into both the lobby's answers and the later
 * table lines, so the client is sent to, and seated at, the same table. Calls follow the course of
 * a game: lobby answers, join, round start, then turns, refreshes or a drop. Only the join and the
 * rejoin wait for the client; the other lines are sent without waiting for an answer.
 */
#include "support/TurnTableScript.h"

#include "support/ScriptedLobby.h"

TurnTableScript::TurnTableScript(Game which)
    : game(which), tableId(which == Game::DicePoker ? "T7" : "T9"), gameId(which == Game::DicePoker ? "G1" : "G5")
{
}

std::vector<std::string> TurnTableScript::LobbyAnswers() const
{
    // The list carries this peer's own port, which is what brings the client to this server.
    const std::string games = GamesData(table.Port(), Level(41, 1000, 5000, 10000, 20000));
    if (game == Game::DicePoker) {
        return {games, "loginAck#gid:" + gameId + ",gd:31,gn:CommonTimerDicePoker,tid:" + tableId};
    }
    return {games, "CoinsLimit#10", "loginAck#gid:" + gameId + ",gd:21,gn:Inbetween,tid:" + tableId};
}

const std::string& TurnTableScript::Seats()
{
    // The '$' divides the two records, and RefreshRound relies on it to find where the user's
    // ends. The chips are those before the ante: the 149000 and 89000 that StartRound sends are
    // these less 1000.
    static const std::string seats = "pos:1,plN:Player7,ch:150000,co:20,ps:p,gd:m,picId:1,lv:1,lg:Bronze$"
                                     "pos:2,plN:Bob,ch:90000,co:1,ps:p,gd:m,picId:5,lv:2,lg:Bronze";
    return seats;
}

std::optional<std::string> TurnTableScript::Join(int turnSeconds)
{
    std::optional<std::string> join = table.Await("gameInit#");
    if (!join) {
        return std::nullopt;
    }
    table.Send("gameInitA#tbid:" + tableId + ",gid:" + gameId + ",gTime:" + std::to_string(turnSeconds));
    table.Send("Seats#" + Seats());
    return join;
}

bool TurnTableScript::JoinAndStart(bool atTable, int turnSeconds)
{
    // When the client is not at the table, || skips Join, so no time is spent waiting for its
    // "gameInit#".
    if (!atTable || !Join(turnSeconds)) {
        return false;
    }
    StartRound();
    return true;
}

bool TurnTableScript::DropAndTakeRejoin()
{
    table.Drop();
    return table.WaitForClient() && table.Await("ReGameInit#").has_value();
}

void TurnTableScript::StartRound(int round)
{
    const std::string number = std::to_string(round);
    if (game == Game::DicePoker) {
        table.Send("Start#gid:" + gameId + "-rdNum:" + number + "~" + Seats() +
                   "~actUsr:Bob,prize:0.0~minBet:100@maxBet:200@sideshow:disable");
    } else {
        table.Send("Start#gid:" + gameId + "-rdNum:" + number + "~" + Seats() + "~actUsr:NA,prize:20000.0");
    }
    table.Send("FinalAmount#Player7:149000,Bob:89000@1000");
}

void TurnTableScript::UsersTurn(const std::string& offer)
{
    if (game == Game::DicePoker) {
        table.Send("NxtAct#pn:Player7," + offer);
        return;
    }
    // The offer must hold a colon. "h3,h9:Enable" splits at index 5 and goes out for table T9 as
    // "UserCards#h3,h9:Player7:T9:Enable".
    const std::size_t colon = offer.find(':');
    table.Send("NxtAct#Player7");
    table.Send("UserCards#" + offer.substr(0, colon) + ":Player7:" + tableId + ":" + offer.substr(colon + 1));
}

void TurnTableScript::BobsTurn(const std::string& cards)
{
    table.Send("NxtAct#Bob");
    table.Send("ActivePlayerCards#" + cards + ":Bob:x:Disable");
}

void TurnTableScript::Refresh(const std::string& active, int seconds, const std::string& prize)
{
    table.Send("Refresh#gid:" + gameId + "-rdNum:1~" + Seats() + "~actUsr:" + active + ",time:" +
               std::to_string(seconds) + ",prize:" + prize);
}

void TurnTableScript::RefreshRound(int round, const std::string& active, int seconds, const std::string& userCards,
                                   const std::string& bobCards)
{
    std::string seats = Seats();
    if (!bobCards.empty()) {
        seats += ",usrCards:" + bobCards;
    }
    if (!userCards.empty()) {
        // The user's record comes first, so its cards go in just before the '$'; Bob's record is
        // last, so his are simply appended.
        seats.insert(seats.find('$'), ",usrCards:" + userCards);
    }
    table.Send("Refresh#gid:" + gameId + "-rdNum:" + std::to_string(round) + "~" + seats + "~actUsr:" + active +
               ",rgt:" + std::to_string(seconds) + ",prize:20000");
}
