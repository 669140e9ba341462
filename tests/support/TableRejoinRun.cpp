/*
 * Drives one casino process between a scripted lobby and a table peer. The constructor signs the
 * client in and then serves the lobby on a second thread, so its heartbeats are answered while
 * this thread waits for the table connection.
 */
#include "support/TableRejoinRun.h"

TableRejoinRun::TableRejoinRun(const TempDir& dir, const std::string& script, ScriptedTablePeer& table,
                               const std::vector<std::string>& answers, const std::string& moreArguments)
    : casino(dir, script,
             "--fixed-step 0.02 --seed 3 --set lobby.host=127.0.0.1" +
                 (moreArguments.empty() ? std::string() : " " + moreArguments))
{
    const bool signedIn = lobby.SignIn(answers);
    serving = std::async(std::launch::async, [this] { lobby.Serve(); });
    // A failed sign-in skips the wait for a table client.
    atTable = signedIn && table.WaitForClient();
}

bool TableRejoinRun::Joined(ScriptedTablePeer& table, const std::string& gameInitAnswer)
{
    if (!atTable || !table.Await("gameInit#")) {
        return false;
    }
    table.Send(gameInitAnswer);
    return true;
}

std::vector<std::string> TableRejoinRun::SixDiceTable77(std::uint16_t tablePort)
{
    return {GamesData(tablePort, Level(11, 2000, 10000, 20000, 50000)), "loginAck#gid:G1,gd:11,gn:SixDice,tid:77"};
}

TableRejoinRun::~TableRejoinRun()
{
    Finish();
}

const RunResult& TableRejoinRun::Finish()
{
    // The future's result can be taken only once, so later calls, the destructor's included,
    // return the stored result.
    if (!finished) {
        finished = casino.Wait();
        serving.get();
    }
    return *finished;
}
