#pragma once

#include <cstdint>
#include <deque>

// The balance outside the tables: the figure the header, the shop, the slot machine and the entry to each
// table show and stake from. It is the lobby session's, not a scene's: the figure the lobby last named, less
// the charges and plus the credits of the money lines the lobby has not counted yet (a spin charged or given
// up, a collect awaiting its answer, a purchase whose balance line and answer come in either order). Each
// line stays outstanding until the lobby's lines show it counted; entering or leaving a scene keeps it.
//
// Which lines a balance line counts follows from the order on the connection: the lobby reads a
// connection's lines in order and writes each line's answers together, so a balance line counts every line
// the lobby had read when it wrote it: the lines that have an answer already (or that it is itself an answer
// of), and every line sent before them. A spin given up is one the lobby has read (only its answer is late).
//
// The figure is published as `UserDetails::Chips`, which every screen reads; a figure written there by
// anything else (a table, the offline game) is taken as the lobby's own with the outstanding lines on top.
// Callable from anywhere at any time; a fresh game world resets it.
class SessionBalance {
public:
    // Names one outstanding line; 0 is no line.
    using Id = std::uint64_t;

    // The figure every screen outside a table shows (the published chips).
    static std::int64_t Figure();

    // A balance line of the lobby named `chips` (its "update", a reload, a bonus request's answer). An
    // "update" that comes while a purchase report waits for its balance line is that purchase's.
    static void LobbyNamed(std::int64_t chips, bool update = false);
    // The lobby signed the player in and named `chips`: its whole view, so nothing stays outstanding.
    static void SessionStarted(std::int64_t chips);

    // A spin went out, charging `charge` (0 for a free spin).
    static Id SpinCharged(std::int64_t charge);
    // The spin's own answer came (its result): its win shows when the spin pays it (SpinWon).
    static void SpinAnswered(Id spin);
    // The spin's wait was given up while the lobby plays it: its answer, when it comes, pays nothing here.
    static void SpinGivenUp(Id spin);
    // The spin paid `win` on the screen: it is the lobby's to count with the charge.
    static void SpinWon(Id spin, std::int64_t win);

    // A purchase report ("iapUpdate#") went out.
    static void PurchaseReported();
    // The lobby refused a purchase: its report credits nothing.
    static void PurchaseRefused();
    // The lobby's purchase answer for `chips`: what the figure grows by (0 when a balance line counted it).
    static std::int64_t PurchaseAnswered(std::int64_t chips);
    // A purchase answer that credits nothing itself (outside the slot machine): its balance line does.
    static void PurchaseHeard();

    // A collect credited `chips` ahead of the lobby's answer.
    static Id Collected(std::int64_t chips);
    // A collected reward: its chips outstanding until the lobby counts them, its coins credited. A reward
    // below 0 is dropped (0 returned).
    static Id CollectReward(std::int64_t chips, std::int64_t coins);
    // The collect `line`'s connection ended before its answer: its chips and `coins` go.
    static void GiveBackReward(Id line, std::int64_t coins);
    // The lobby answered the oldest collect awaiting its answer (its answer names the balance next).
    static void CollectAnswered();
    // The collect's connection ended before its answer: its credit goes.
    static void GivenBack(Id line);

    // Whether `line` is no longer outstanding (counted by the lobby, given back, or a new session began).
    static bool Settled(Id line);
    // The outstanding lines' sum (tests, the log).
    static std::int64_t Outstanding();

    static void Reset();

private:
    enum class Kind { Spin, Purchase, Collect };
    struct Line {
        Id id = 0;
        Kind kind = Kind::Spin;
        std::int64_t chips = 0;
        // The lobby has read it: a balance line from now on counts it.
        bool read = false;
        // A purchase the lobby's balance line already counted, still to be answered (its answer adds nothing).
        bool counted = false;
        // A spin answered whose win is not in `chips` yet: a balance line that counts it holds that win.
        bool winUnknown = false;
        // The lobby session a purchase report went out on.
        std::uint64_t session = 0;
    };
    static SessionBalance& Instance();
    // A figure written over the published one by anything else is the lobby's, with the lines on top.
    void Adopt();
    void Publish();
    // Every line up to and including index `last` is counted.
    void CountThrough(std::ptrdiff_t last);
    std::ptrdiff_t LastRead() const;
    std::int64_t Sum() const;

    std::int64_t lobby = 0;
    std::int64_t published = -1;
    // A rise of the lobby's figure no line explains: the balance line of a purchase whose report this
    // client never saw go out, which that purchase's answer then finds already counted. A spin given up
    // counts at its charge (whatever it won is such a rise too, as the screen never paid it).
    std::int64_t unexplainedRise = 0;
    std::deque<Line> lines;
    // Collects still awaiting their answers, oldest first: a balance line may count one before its answer.
    std::deque<Id> collectsAwaiting;
    Id nextId = 1;
};
