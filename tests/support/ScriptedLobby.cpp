/*
 * Plays the lobby's side of the protocol on top of a ScriptedServer, whose reader threads answer
 * the heartbeats while the test thread walks through the sign-in. Game time is measured by
 * counting the replies sent, not by the wall clock. The loops also watch whether the run has
 * finished, so a casino that ends early does not leave a test waiting.
 */
#include "support/ScriptedLobby.h"
#include "support/LobbyLines.h"

#include <chrono>

using namespace std::chrono_literals;

std::string Level(int gid, long long ante, long long bet1, long long bet2, long long bet3)
{
    return "GID:" + std::to_string(gid) + ",GC:Multiplayer,dspName:T" + std::to_string(gid) + ",ante:" + std::to_string(ante) +
           ",bet1:" + std::to_string(bet1) + ",bet2:" + std::to_string(bet2) + ",bet3:" + std::to_string(bet3) +
           ",bet4:0,PL:5,MAX_BT:500000,MPOT:400000,maxRounds:0,entryAmt:0.0,LVL:1,LG:Bronze";
}

std::string GamesData(std::uint16_t tablePort, const std::string& sixDiceLevels)
{
    const std::string server = ",port:" + std::to_string(tablePort) + ",address:127.0.0.1";
    return "GamesData#sid:sess123456*Inbetween@" + Level(21, 1000, 0, 0, 0) + "^DicePoker@" + Level(31, 1000, 1000, 0, 0) +
           "^SixDice@" + sixDiceLevels + "*ib@sname:Inbetween" + server + "$dp@sname:DicePoker" + server +
           "$sd@sname:SixDice" + server;
}

// `run` refers to the caller's own pointer, so it may still be null here and be filled in once the
// casino has started; the pointer must outlive this object.
ScriptedLobby::ScriptedLobby(CasinoRun*& runSlot) : run(runSlot)
{
    server.AllowUnread();
    server.Reply("pulse#", "pulse#");
}

std::optional<std::string> ScriptedLobby::Next()
{
    // The short wait lets the loop notice a finished run. A null run counts as not finished yet.
    while (run == nullptr || !run->Finished()) {
        if (std::optional<std::string> line = server.NextLine(100ms)) {
            return line;
        }
    }
    return std::nullopt;
}
void ScriptedLobby::LetTimePass(int heartbeats)
{
    // Replies to any rule count, not only heartbeats. With 5 replies sent and 2 heartbeats asked
    // for, the wait ends at 7.
    const std::size_t until = server.RepliesSent() + static_cast<std::size_t>(heartbeats);
    while (server.RepliesSent() < until && (run == nullptr || !run->Finished())) {
        // Other lines of the client while time passes are not this lobby's to answer.
        server.NextLine(5ms);
    }
}
bool ScriptedLobby::Connected()
{
    return server.WaitForClient(30s);
}
bool ScriptedLobby::SignInWithoutLeague(const std::vector<std::string>& answers)
{
    if (!Connected()) {
        return false;
    }
    std::optional<std::string> init = Next();
    if (!init || init->rfind("lobbyInit#", 0) != 0) {
        return false;
    }
    // Six heartbeats are 18 s of game time, which covers the 12 s of the loading bar. Lines that
    // arrive meanwhile are thrown away.
    LetTimePass(6);
    server.SendLine("verUpgrade#NO");
    std::optional<std::string> signIn = Next();
    if (!signIn || signIn->rfind("gstSignIn#", 0) != 0) {
        return false;
    }
    server.SendLine(GuestSignInAnswer());
    for (const std::string& answer : answers) {
        server.SendLine(answer);
    }
    // The two lines must come in this order with nothing between them, as Next hands over whatever
    // arrives first.
    return Next() == std::optional<std::string>("loginAck#") && Next() == std::optional<std::string>("LRData#NA");
}
bool ScriptedLobby::SignIn(const std::vector<std::string>& answers, int heartbeats)
{
    if (!SignInWithoutLeague(answers)) {
        return false;
    }
    LetTimePass(heartbeats);
    server.SendLine("LRDAck#");
    return true;
}
void ScriptedLobby::Serve()
{
    while (Next()) {
    }
}

void AnswerStartUp(ScriptedServer& lobby, const std::string& signInAnswers)
{
    lobby.AllowUnread();
    lobby.Reply("pulse#", "pulse#");
    lobby.Reply("lobbyInit#.*", "verUpgrade#NO");
    lobby.Reply("gstSignIn#.*", signInAnswers);
}

bool SendHeartbeatsAfter(CasinoRun& run, ScriptedServer& lobby, const std::string& after, int heartbeats,
                         const std::string& line)
{
    // The reply count when the `after` line was taken, from which the heartbeats are counted. A
    // line answered by a rule never shows up here, so `after` must name one that has no rule.
    std::optional<std::size_t> seenAt;
    bool sent = false;
    while (!run.Finished()) {
        const std::optional<std::string> next = lobby.NextLine(std::chrono::milliseconds(100));
        if (!seenAt && next && next->rfind(after, 0) == 0) {
            seenAt = lobby.RepliesSent();
        }
        // With 0 heartbeats the line goes out in the same turn. The loop then goes on taking lines
        // until the run ends.
        if (!sent && seenAt && lobby.RepliesSent() >= *seenAt + static_cast<std::size_t>(heartbeats)) {
            lobby.SendLine(line);
            sent = true;
        }
    }
    return sent;
}
