#include "support/TableRejoinRun.h"

TableRejoinRun::TableRejoinRun(const TempDir& dir, const std::string& script, ScriptedTablePeer& table,
                               const std::vector<std::string>& answers)
    : casino(dir, script, "--fixed-step 0.02 --seed 3 --set lobby.host=127.0.0.1")
{
    const bool signedIn = lobby.SignIn(answers);
    serving = std::async(std::launch::async, [this] { lobby.Serve(); });
    atTable = signedIn && table.WaitForClient();
}

TableRejoinRun::~TableRejoinRun()
{
    Finish();
}

const RunResult& TableRejoinRun::Finish()
{
    if (!finished) {
        finished = casino.Wait();
        serving.get();
    }
    return *finished;
}
