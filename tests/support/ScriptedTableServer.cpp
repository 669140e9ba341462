/*
 * Writes the table's side of the game as text lines and reads back what the client answers. The
 * table calls build their line from seats and round values and hand it to SendLine, which notes it
 * in the transcript before it goes out. Deliver and the two Expect calls also run the world's
 * frames on the calling thread, because the client under test moves on only when its world is
 * stepped.
 */
#include "support/ScriptedTableServer.h"
#include "support/FrameWait.h"

namespace {

// How long the client's line may take once the frames that send it have run.
constexpr std::chrono::milliseconds ClientLineWait{3000};

} // namespace

std::string ScriptedTableServer::Record(const Seat& seat, int position)
{
    // The extra text follows "gold" directly, so it must bring its own leading comma. A default
    // seat named Ann at position 2 gives
    // "pos:2,plN:Ann,ch:10000,co:0,ps:P,gd:m,picId:1,lv:1,lg:gold".
    return "pos:" + std::to_string(position) + ",plN:" + seat.name + ",ch:" + std::to_string(seat.chips) +
           ",co:" + std::to_string(seat.coins) + ",ps:" + std::string(1, seat.status) + ",gd:m,picId:" + seat.picId +
           ",lv:" + std::to_string(seat.level) + ",lg:gold" + seat.extra;
}

std::string ScriptedTableServer::Records(const std::vector<Seat>& seats)
{
    std::string text;
    // A seat's position is its index in the list, and '$' stands only between records; no seats
    // give an empty text.
    for (std::size_t i = 0; i < seats.size(); ++i) {
        if (i > 0) {
            text += '$';
        }
        text += Record(seats[i], static_cast<int>(i));
    }
    return text;
}

void ScriptedTableServer::AcceptJoin(const std::string& tableId, const std::string& gameId, int gameTime)
{
    SendLine("gameInitA#tbid:" + tableId + ",gid:" + gameId + ",gTime:" + std::to_string(gameTime));
}

void ScriptedTableServer::SendSeats(const std::vector<Seat>& seats, const std::string& command)
{
    SendLine(command + "#" + Records(seats));
}

void ScriptedTableServer::StartCountdown(const std::string& tableId, int seconds)
{
    SendLine("Stime#tbID:" + tableId + ",leftTime:" + std::to_string(seconds));
}

void ScriptedTableServer::StartRound(const std::string& gameId, int round, const std::vector<Seat>& seats,
                                     const std::string& activeUser, const std::string& prize)
{
    SendLine("Start#gid:" + gameId + "-rdNum:" + std::to_string(round) + "~" + Records(seats) + "~actUsr:" + activeUser +
             ",prize:" + prize);
}

void ScriptedTableServer::Refresh(const std::string& gameId, int round, const std::vector<Seat>& seats,
                                  int refreshTime, const std::string& activeUser, const std::string& prize)
{
    SendLine("Refresh#gid:" + gameId + "-rdNum:" + std::to_string(round) + "~" + Records(seats) + "~actUsr:" + activeUser +
             ",time:" + std::to_string(refreshTime) + ",prize:" + prize);
}

void ScriptedTableServer::Kick(const std::string& name)
{
    SendLine("SeatCancel#" + name);
}

void ScriptedTableServer::Deliver(HeadlessWorld& world, const std::string& line, std::chrono::milliseconds limit)
{
    SendLine(line);
    RunFramesUntilInterpreted(world, line, [&world] { world.Step(); }, limit);
    world.Step();
}

std::string ScriptedTableServer::ExpectMatch(HeadlessWorld& world, const std::string& pattern)
{
    // Only looks at the queue, so the line stays there for the server's ExpectMatch to take; one
    // that is already waiting will do.
    RunFramesUntil(world, [this] { return server.PendingLines() > 0; });
    std::string line = server.ExpectMatch(pattern, ClientLineWait);
    // After a failed match the line is "", and that empty entry is noted as well.
    transcript.push_back({true, line});
    return line;
}

std::string ScriptedTableServer::ExpectLine(HeadlessWorld& world, const std::string& line)
{
    RunFramesUntil(world, [this] { return server.PendingLines() > 0; });
    std::string heard = server.ExpectLine(line, ClientLineWait);
    transcript.push_back({true, heard});
    return heard;
}
