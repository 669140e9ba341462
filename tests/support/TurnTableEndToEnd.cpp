/*
 * Runs the casino client against a table server played by the test and turns the stages of the run
 * into gtest results. Launch makes the server first, since the client is given its peer and lobby
 * answers; Join and JoinAndStart build on that, and later steps go through the server. The
 * client's own actions are fixed in its script at launch, so a test must send its lines in the
 * order that script waits for them. A failing step, like Ends and Output, finishes the run to get
 * at its output.
 */
#include "support/TurnTableEndToEnd.h"

#include "support/TextCount.h"

#include <filesystem>

const std::string TurnTableEndToEnd::DropAndRetry = TurnTableScript::DropAndRetry;
const std::string TurnTableEndToEnd::DicePokerPanel = "Canvas/DicePokerTable/Panel/";
const std::string TurnTableEndToEnd::InBetweenFooter = "Canvas/Panel/Footer/Right/";
const std::string TurnTableEndToEnd::DicePokerTurnRead = "waitlog \"stream  :NxtAct#pn:Player7\" 60\n";
const std::string TurnTableEndToEnd::InBetweenTurn = "c2,c13:Disable";
// Must name the cards that stand before the colon in InBetweenTurn: UsersTurn puts them straight
// after "UserCards#", where this wait looks for them.
const std::string TurnTableEndToEnd::InBetweenTurnRead = "waitlog \"stream  :UserCards#c2,c13\" 60\n";

::testing::AssertionResult TurnTableEndToEnd::Launch(Game game, const std::string& steps)
{
    const std::string connected = game == Game::DicePoker ? "DicePoker" : "Inbetween";
    server.emplace(game);
    // The wait comes first so that `steps` begin on a connected client. Non-empty `steps` must end
    // with their own newline, or "quit" would join their last command.
    casino.emplace(dir, "waitlog \"Connected to " + connected + "\" 300\n" + steps + "quit\n", server->Peer(),
                   server->LobbyAnswers());
    return casino->AtTable() ? ::testing::AssertionSuccess() : Failed("the client never reached the table");
}

::testing::AssertionResult TurnTableEndToEnd::Join(Game game, const std::string& steps, int turnSeconds)
{
    ::testing::AssertionResult launched = Launch(game, steps);
    if (!launched) {
        return launched;
    }
    return server->Join(turnSeconds) ? ::testing::AssertionSuccess() : Failed("the client never asked to join");
}

::testing::AssertionResult TurnTableEndToEnd::JoinAndStart(Game game, const std::string& steps, int turnSeconds)
{
    ::testing::AssertionResult joined = Join(game, steps, turnSeconds);
    if (joined) {
        server->StartRound();
    }
    return joined;
}

::testing::AssertionResult TurnTableEndToEnd::LetTimePass(int heartbeats)
{
    return server->Peer().LetTimePass(heartbeats) ? ::testing::AssertionSuccess()
                                                  : Failed("the client's heartbeats stopped");
}

::testing::AssertionResult TurnTableEndToEnd::DropAndTakeRejoin()
{
    return server->DropAndTakeRejoin() ? ::testing::AssertionSuccess()
                                       : Failed("the client did not rejoin after the drop");
}

std::optional<std::string> TurnTableEndToEnd::Await(const std::string& prefix)
{
    std::optional<std::string> line = server->Peer().Await(prefix);
    if (!line) {
        // An optional cannot carry a message, so the failure is recorded here. The test goes on,
        // and the caller must check the result before using it.
        ADD_FAILURE() << Failed("no line starting with " + prefix + " came").message();
    }
    return line;
}

::testing::AssertionResult TurnTableEndToEnd::Hears(const std::string& prefix, const std::string& line)
{
    // Awaiting the prefix rather than the full line lets a line with the wrong rest be quoted in
    // the failure.
    const std::optional<std::string> heard = server->Peer().Await(prefix);
    if (!heard) {
        return Failed("no line starting with " + prefix + " came; awaited " + line);
    }
    if (*heard != line) {
        return Failed("the client wrote " + *heard + ", not " + line);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TurnTableEndToEnd::Ends()
{
    const RunResult& result = casino->Finish();
    if (result.status != 0) {
        return ::testing::AssertionFailure() << "the run ended with status " << result.status << "\n"
                                             << result.output;
    }
    return ::testing::AssertionSuccess();
}

const std::string& TurnTableEndToEnd::Output()
{
    return casino->Finish().output;
}

int TurnTableEndToEnd::Sent(const std::string& command)
{
    // The spaces before the colon are part of the logged text. `command` matches as a prefix, so a
    // short one also counts longer commands that begin with it.
    return CountOf(Output(), "Request URL is    : " + command);
}

bool TurnTableEndToEnd::Pictured(const std::string& name) const
{
    return std::filesystem::exists(dir / name);
}

::testing::AssertionResult TurnTableEndToEnd::Failed(const std::string& what)
{
    return ::testing::AssertionFailure() << what << "\n" << casino->Finish().output;
}
