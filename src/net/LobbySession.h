#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The lobby session as the lines that move money see it (a bonus collect, a bonus request, a referral claim,
// the purchase and video reports): every such line goes out through here, and only while the lobby has
// signed the player in on the connection that is open now. A line written into a closed socket, or before
// the sign-in on a new one, reaches no account, so each line says what happens otherwise:
// - SendNow: the caller keeps the reward (a collect gives its bonus back, a request asks again later);
// - SendWhenLive: the line waits here and goes out, in order, right after the next sign-in (the resumed
//   session), before anything the sign-in itself catches up on.
// A line written is not yet a line heard: SendAwaited keeps a line until the lobby's answer to it comes
// (Answered). A line whose connection ends first (closed, or given up by the heartbeat) is handled as if it
// had never been written: it goes out again first on the resumed session, or its owner takes its reward
// back. An answer that comes on the resumed session for a line given back tells its owner that the lobby
// had heard it after all.
//
// Callable from anywhere at any time (all functions are static and read the connection manager's lobby
// connection); nothing here holds a connection.
class LobbySession {
public:
    // True while the lobby connection is open and the lobby has answered a sign-in (or resumed the player's
    // session) on it: a line written now reaches the player's account. False under the NETWORK dialog, after
    // a drop until the next sign-in, offline and without a lobby connection.
    static bool IsLive();
    // Names the live session: changes whenever the lobby connection opens, closes or signs in again, 0 while
    // no session is live. A guard taken under one value ends when the value changes.
    static std::uint64_t Serial();

    // Writes `line` when the session is live; true when it went out. False (nothing written, one log line)
    // otherwise: the caller keeps what the line would have moved.
    static bool SendNow(const std::string& line);
    // Writes `line` now when the session is live, else keeps it for the next live session. With `answer`,
    // the line is awaited from the moment it is written, as SendAwaited's are (sent again when unheard).
    static void SendWhenLive(const std::string& line, std::string_view answer = {});
    // Lines kept for the next live session, oldest first (tests, the log).
    static std::deque<std::string> HeldLines();

    // What becomes of a line whose connection ends before its answer. Without giveBack the line goes out
    // again, first, on the resumed session; with it the owner takes the reward back (run once, when the end
    // is seen), and heardLate runs should the answer come on a later session all the same.
    struct Unheard {
        std::function<void()> giveBack;
        std::function<void()> heardLate;
    };
    // Writes `line` when the session is live and keeps it until `answer` (the lobby's command word) comes;
    // true when it went out. False as SendNow: nothing written, nothing kept.
    static bool SendAwaited(std::string_view answer, const std::string& line, Unheard unheard = {});
    // The lobby's answer `answer` came: the oldest line awaiting it on the live session is done (true). With
    // none there, the oldest line given back for it is told it was heard after all (heardLate), and false.
    static bool Answered(std::string_view answer);
    // Lines written and not yet answered, oldest first (tests, the log).
    static std::vector<std::string> AwaitedLines();
    // Lines whose connection has ended since they were written are handled as unheard (sent again on the
    // resumed session, or given back). Runs every frame of the connection manager, before each lobby line
    // and on each resume, so a sign-in's answer already meets the rewards given back.
    static void Settle();

    // The lobby signed the player in on the open connection: the session is live from now on; the held
    // lines go out, then every listener runs. Called by the lobby interpreter after each sign-in or resume.
    static void Resumed();
    // Runs `action` after every later Resumed, until removed under `key`.
    static void AddResumedListener(const std::string& key, std::function<void()> action);
    static void RemoveResumedListener(std::string_view key);

    // A fresh state for a new game world (held lines and listeners dropped, and the session's balance with
    // them: SessionBalance keeps what the money lines move until the lobby counts it).
    static void Reset();

private:
    struct Awaited {
        std::string answer;
        std::string line;
        std::uint64_t session = 0;
        Unheard unheard;
    };
    static LobbySession& Instance();

    std::deque<Awaited> held;
    std::deque<Awaited> awaited;
    // Given back, still told should its answer come late.
    std::deque<Awaited> givenBack;
    std::map<std::string, std::function<void()>, std::less<>> listeners;
};
