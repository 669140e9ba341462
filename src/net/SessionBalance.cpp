/*
 * Keeps the shown chip balance steady while money is in flight. `lobby` is the last figure the
 * server named, `lines` holds charges and credits that figure may not include yet, and `published`
 * is their sum, written to the user record. Calls that change money first run Adopt, to take in a
 * balance changed elsewhere, then alter the lines and run Publish. When the lobby names a new
 * figure, the lines it covers are dropped so that nothing counts twice.
 */
#include "net/SessionBalance.h"

#include "core/GameModelFactory.h"
#include "core/SaturatingMath.h"
#include "core/SharedObjectSlot.h"
#include "core/UserDetails.h"
#include "net/LobbySession.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

UserDetails& User()
{
    // Looked up on each call and not kept, so the current model's record is the one used.
    return GameModelFactory::Instance().userDetails;
}

} // namespace

SessionBalance& SessionBalance::Instance()
{
    auto& slot = SharedObjectSlot<SessionBalance>();
    if (!slot) {
        slot = std::make_unique<SessionBalance>();
    }
    return *slot;
}

void SessionBalance::Reset()
{
    // Replaces the object, so a reference obtained from Instance earlier is no longer valid.
    SharedObjectSlot<SessionBalance>() = std::make_unique<SessionBalance>();
}

std::int64_t SessionBalance::Sum() const
{
    std::int64_t sum = 0;
    for (const Line& line : lines) {
        if (!line.counted) {
            sum = SaturatingMath::Add(sum, line.chips);
        }
    }
    return sum;
}

void SessionBalance::Adopt()
{
    const std::int64_t chips = User().Chips();
    if (chips == published) {
        return;
    }
    // Solves for the base that gives the changed balance. With a spin of -100 outstanding and the
    // record now at 1500, `lobby` becomes 1600 and the sum is 1500 again.
    lobby = SaturatingMath::Subtract(chips, Sum());
    published = chips;
}

void SessionBalance::Publish()
{
    // Only the shown figure stops at zero. With `lobby` 100 and a spin of -150 it shows 0, but a
    // later credit of 80 gives 30, not 80.
    published = std::max<std::int64_t>(0, SaturatingMath::Add(lobby, Sum()));
    User().Chips(published);
}

std::ptrdiff_t SessionBalance::LastRead() const
{
    // Searches from the newest end. An unanswered line before the one found is treated as covered
    // too, because lines are kept in order.
    for (auto at = static_cast<std::ptrdiff_t>(lines.size()) - 1; at >= 0; --at) {
        if (lines[static_cast<std::size_t>(at)].read) {
            return at;
        }
    }
    return -1;
}

// Drops the lines up to and including index `last`; -1 drops none.
void SessionBalance::CountThrough(std::ptrdiff_t last)
{
    std::deque<Line> kept;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        Line& line = lines[at];
        if (static_cast<std::ptrdiff_t>(at) > last) {
            kept.push_back(line);
        } else if (line.kind == Kind::Purchase && !line.read) {
            // Counted before its answer came: the answer is still to be told it adds nothing.
            line.counted = true;
            line.chips = 0;
            kept.push_back(line);
        }
    }
    lines = std::move(kept);
}

std::int64_t SessionBalance::Figure()
{
    SessionBalance& self = Instance();
    self.Adopt();
    return self.published;
}

void SessionBalance::LobbyNamed(std::int64_t chips, bool update)
{
    SessionBalance& self = Instance();
    self.Adopt();
    std::ptrdiff_t last = self.LastRead();
    bool purchaseBalance = false;
    if (update) {
        // An update may be the purchase itself arriving ahead of its answer, so the oldest
        // uncounted purchase and the lines before it are taken as covered. One update covers one
        // purchase.
        for (std::size_t at = 0; at < self.lines.size(); ++at) {
            const Line& line = self.lines[at];
            if (line.kind == Kind::Purchase && !line.counted) {
                last = std::max(last, static_cast<std::ptrdiff_t>(at));
                purchaseBalance = true;
                break;
            }
        }
    }
    bool winUnknown = false;
    std::int64_t explained = self.lobby;
    for (std::ptrdiff_t at = 0; at <= last; ++at) {
        const Line& line = self.lines[static_cast<std::size_t>(at)];
        winUnknown = winUnknown || line.winUnknown;
        if (!line.counted) {
            explained = SaturatingMath::Add(explained, line.chips);
        }
    }
    // A spin's win not yet paid, or a purchase whose amount is not known yet, explains whatever the figure
    // rose by.
    if (!winUnknown && !purchaseBalance) {
        // With `lobby` 1000, a covered line of -50 and a named figure of 1200, 250 is unexplained.
        // PurchaseAnswered later sets it against a purchase without a report.
        self.unexplainedRise =
            SaturatingMath::Add(self.unexplainedRise, std::max<std::int64_t>(0, SaturatingMath::Subtract(chips, explained)));
    }
    self.lobby = chips;
    self.CountThrough(last);
    self.Publish();
}

void SessionBalance::SessionStarted(std::int64_t chips)
{
    SessionBalance& self = Instance();
    if (!self.lines.empty()) {
        eng::Log::Info("A new lobby session names the balance: " + std::to_string(self.lines.size()) +
                       " money lines outstanding are its to count");
    }
    // The new figure replaces everything, so Adopt is not needed. `nextId` goes on counting, so a
    // late call with an old id matches no line.
    self.lines.clear();
    self.collectsAwaiting.clear();
    self.unexplainedRise = 0;
    self.lobby = chips;
    self.Publish();
}

SessionBalance::Id SessionBalance::SpinCharged(std::int64_t charge)
{
    SessionBalance& self = Instance();
    self.Adopt();
    const Id id = self.nextId++;
    // A negative charge is raised to 0, so a charge can never add chips.
    self.lines.push_back(Line{id, Kind::Spin, -std::max<std::int64_t>(0, charge), false, false, false});
    // A rise of the lobby's figure before a spin explains no later purchase.
    self.unexplainedRise = 0;
    self.Publish();
    return id;
}

void SessionBalance::SpinAnswered(Id spin)
{
    for (Line& line : Instance().lines) {
        if (line.id == spin) {
            // From here on the next lobby figure may cover the charge. The sum is unchanged, so
            // nothing is published.
            line.read = true;
            line.winUnknown = true;
        }
    }
}

void SessionBalance::SpinGivenUp(Id spin)
{
    for (Line& line : Instance().lines) {
        if (line.id == spin) {
            // The charge is not returned here; it stays until a lobby figure covers the line.
            line.read = true;
            line.winUnknown = false;
        }
    }
}

void SessionBalance::SpinWon(Id spin, std::int64_t win)
{
    SessionBalance& self = Instance();
    self.Adopt();
    // If a lobby figure already covered the spin, its line is gone and the win is not added again.
    for (Line& line : self.lines) {
        if (line.id == spin) {
            line.chips = SaturatingMath::Add(line.chips, std::max<std::int64_t>(0, win));
            line.winUnknown = false;
        }
    }
    self.Publish();
}

void SessionBalance::PurchaseReported()
{
    SessionBalance& self = Instance();
    const std::uint64_t session = LobbySession::Serial();
    // A report of an ended connection is answered never: the purchase is reported again on this one.
    const auto ended = [session](const Line& line) {
        return line.kind == Kind::Purchase && !line.read && line.session != session;
    };
    self.lines.erase(std::remove_if(self.lines.begin(), self.lines.end(), ended), self.lines.end());
    // Enters with 0 chips, since the amount is unknown until the answer; the balance does not
    // move.
    Line report{self.nextId++, Kind::Purchase, 0, false, false, false};
    report.session = session;
    self.lines.push_back(report);
}

void SessionBalance::PurchaseRefused()
{
    // Its report credits nothing and no answer is to come for it.
    PurchaseHeard();
}

void SessionBalance::PurchaseHeard()
{
    SessionBalance& self = Instance();
    const auto unanswered = [](const Line& line) { return line.kind == Kind::Purchase && !line.read; };
    // Removes the oldest unanswered report. Such a line holds 0 chips, so nothing needs
    // publishing.
    if (auto found = std::find_if(self.lines.begin(), self.lines.end(), unanswered); found != self.lines.end()) {
        self.lines.erase(found);
    }
}

std::int64_t SessionBalance::PurchaseAnswered(std::int64_t chips)
{
    SessionBalance& self = Instance();
    self.Adopt();
    if (chips <= 0) {
        return 0;
    }
    const std::int64_t before = self.published;
    const auto unanswered = [](const Line& line) { return line.kind == Kind::Purchase && !line.read; };
    // Answers are matched to reports oldest first. A report already counted is just removed,
    // because the lobby's figure includes its chips.
    if (auto found = std::find_if(self.lines.begin(), self.lines.end(), unanswered); found != self.lines.end()) {
        if (found->counted) {
            self.lines.erase(found);
        } else {
            found->chips = chips;
            found->read = true;
        }
    } else {
        // No report of this client's waits for it: a balance line at rest may have counted it already.
        const std::int64_t counted = std::min(chips, self.unexplainedRise);
        // For 500 chips and an unexplained rise of 300, the rise falls to 0 and a line of 200 is
        // added.
        self.unexplainedRise -= counted;
        if (chips > counted) {
            self.lines.push_back(Line{self.nextId++, Kind::Purchase, chips - counted, true, false, false});
        }
    }
    self.Publish();
    // The rise actually shown, which is below `chips` when part was counted before or the balance
    // was held at zero.
    return SaturatingMath::Subtract(self.published, before);
}

SessionBalance::Id SessionBalance::Collected(std::int64_t chips)
{
    SessionBalance& self = Instance();
    self.Adopt();
    const Id id = self.nextId++;
    self.lines.push_back(Line{id, Kind::Collect, std::max<std::int64_t>(0, chips), false, false, false});
    // Collect answers carry no id here, so this queue pairs them with collects in order.
    self.collectsAwaiting.push_back(id);
    self.Publish();
    return id;
}

SessionBalance::Id SessionBalance::CollectReward(std::int64_t chips, std::int64_t coins)
{
    if (!UserDetails::IsRewardAmount(chips, coins, "a collected reward")) {
        return 0;
    }
    // Chips are passed as 0 because Collected adds them through a line; crediting them here as
    // well would count them twice.
    User().CreditReward(0, coins);
    return Collected(chips);
}

void SessionBalance::GiveBackReward(Id line, std::int64_t coins)
{
    User().TakeBackReward(0, coins);
    GivenBack(line);
}

void SessionBalance::CollectAnswered()
{
    SessionBalance& self = Instance();
    if (self.collectsAwaiting.empty()) {
        return;
    }
    const Id answered = self.collectsAwaiting.front();
    // Removed even when a lobby figure has already dropped the line, so the next answer meets the
    // right collect.
    self.collectsAwaiting.pop_front();
    for (Line& line : self.lines) {
        if (line.id == answered) {
            line.read = true;
        }
    }
}

void SessionBalance::GivenBack(Id given)
{
    SessionBalance& self = Instance();
    self.Adopt();
    const auto named = [given](const Line& line) { return line.id == given; };
    self.lines.erase(std::remove_if(self.lines.begin(), self.lines.end(), named), self.lines.end());
    // Leaving the id queued would make the next answer mark this collect instead of the one after
    // it.
    self.collectsAwaiting.erase(std::remove(self.collectsAwaiting.begin(), self.collectsAwaiting.end(), given),
                                self.collectsAwaiting.end());
    self.Publish();
}

bool SessionBalance::Settled(Id line)
{
    const auto& lines = Instance().lines;
    // Also true for an id that was never issued, as it only looks for a line still held.
    return std::none_of(lines.begin(), lines.end(), [line](const Line& entry) { return entry.id == line; });
}

std::int64_t SessionBalance::Outstanding()
{
    // Negative when outstanding charges exceed the credits.
    return Instance().Sum();
}
