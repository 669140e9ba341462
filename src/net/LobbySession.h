#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

// The lobby session as the lines that move money see it (a bonus collect, a bonus request, a referral claim,
// the purchase and video reports): every such line goes out through here, and only while the lobby has
// signed the player in on the connection that is open now. A line written into a closed socket, or before
// the sign-in on a new one, reaches no account, so each line says what happens otherwise:
// - SendNow: the caller keeps the reward (a collect gives its bonus back, a request asks again later);
// - SendWhenLive: the line waits here and goes out, in order, right after the next sign-in (the resumed
//   session), before anything the sign-in itself catches up on.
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
    // Writes `line` now when the session is live, else keeps it for the next live session.
    static void SendWhenLive(const std::string& line);
    // Lines kept for the next live session, oldest first (tests, the log).
    static std::deque<std::string> HeldLines();

    // The lobby signed the player in on the open connection: the session is live from now on; the held
    // lines go out, then every listener runs. Called by the lobby interpreter after each sign-in or resume.
    static void Resumed();
    // Runs `action` after every later Resumed, until removed under `key`.
    static void AddResumedListener(const std::string& key, std::function<void()> action);
    static void RemoveResumedListener(std::string_view key);

    // A fresh state for a new game world (held lines and listeners dropped).
    static void Reset();

private:
    static LobbySession& Instance();

    std::deque<std::string> held;
    std::map<std::string, std::function<void()>, std::less<>> listeners;
};
