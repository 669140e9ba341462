/*
 * Tests the line protocol of the client socket against a scripted server, from raw bytes to
 * interpreted lines and log text. A reader in the background cuts the byte stream into lines and
 * queues them; each Update hands over at most one, and it is also Update that acts on a close the
 * reader has met. The tests therefore first wait for reads or queued lines without running frames,
 * then step frames one by one to see the order of lines, state changes and callbacks. The last
 * group needs no connection: it checks how a line is masked and shortened before it is logged.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/CustomEventManager.h"
#include "core/GameManager.h"
#include "net/NetTestSupport.h"
#include "support/ScriptedServer.h"

using nettest::LogCapture;
using nettest::PumpUntil;
using nettest::TestConnection;
using State = SocketCommunicationBase::SocketState;

namespace {

class LineConnectionTest : public ::testing::Test {
protected:
    // Connects to the server and runs the first frame, which enters Connected.
    void Open(TestConnection& c)
    {
        c.ConnectToServer("127.0.0.1", server.Port(), "Lobby");
        ASSERT_TRUE(server.WaitForClient());
        c.Update(0.0f);
        ASSERT_EQ(c.GetSocketState(), State::Connected);
    }
    void Frame(TestConnection& c, float dt = 0.0f) { c.Update(dt); }
    // Frames until the connection has queued `count` lines in all.
    void PumpQueued(TestConnection& c, std::size_t count)
    {
        // The step is empty, so no frame runs: the queue fills from the reader alone, and since
        // nothing is taken out meanwhile, the count cannot fall while waiting.
        PumpUntil([] {}, [&] { return c.QueuedLineCount() >= count; });
    }

    // The connection is declared after the server and the world so that it is destroyed before
    // them.
    nettest::World world;
    GameManager& gameManager = *world.gameManager;
    ScriptedServer server;
    TestConnection connection;
    LogCapture log;
};

TEST_F(LineConnectionTest, OneReadWithTwoLinesGivesOneLinePerFrame)
{
    Open(connection);
    server.SendRaw("a#1\nb#2\n");
    nettest::WaitForReads(connection, 1);
    // Both lines are already queued before the first frame, so the frames below show the limit of
    // one line per frame and not a late arrival.
    ASSERT_EQ(connection.QueuedLineCount(), 2u);
    Frame(connection);
    EXPECT_EQ(connection.recorder->lines, (std::vector<std::string>{"a#1"}));
    Frame(connection);
    EXPECT_EQ(connection.recorder->lines, (std::vector<std::string>{"a#1", "b#2"}));
}

// Each entry of reads is sent by itself and should reach the client as one read; lines is what
// must come out, without line feeds.
struct SplitCase {
    const char* name;
    std::vector<std::string> reads;
    std::vector<std::string> lines;
};

// Bytes after the last line feed are kept as a tail and put before the next read. For "a#1",
// "2\nb#", "3\n" the second read completes "a#12" and leaves "b#", which the third turns into
// "b#3". The split characters show that text is decoded only on whole lines: decoding each read
// alone would spoil both halves.
TEST_F(LineConnectionTest, ReadsAreOneStreamCutAtLineFeeds)
{
    const std::vector<SplitCase> cases = {
        {"tail joins the next read", {"a#1", "2\n"}, {"a#12"}},
        {"tail replaced when a read holds a line feed", {"a#1", "2\nb#", "3\n"}, {"a#12", "b#3"}},
        {"carriage return stays", {"x#1\r\n"}, {"x#1\r"}},
        {"two line feeds are two empty lines", {"\n\n"}, {"", ""}},
        {"two-byte character split between reads", {"u#caf\xC3", "\xA9\n"}, {"u#caf\xC3\xA9"}},
        {"three-byte character split twice", {"e#\xE2", "\x82", "\xAC!\n"}, {"e#\xE2\x82\xAC!"}},
        {"invalid byte becomes a replacement character", {"v#\xFF\n"}, {"v#\xEF\xBF\xBD"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestConnection conn;
        conn.ConnectToServer("127.0.0.1", server.Port(), "Lobby");
        ASSERT_TRUE(server.WaitForClient());
        std::uint64_t reads = 0;
        for (const std::string& piece : c.reads) {
            server.SendRaw(piece);
            // Waiting for each read before sending the next piece keeps the stream from joining
            // two pieces into one read, which would leave the split untested.
            nettest::WaitForReads(conn, ++reads);
        }
        PumpUntil([&] { conn.Update(0.0f); }, [&] { return conn.recorder->lines.size() >= c.lines.size(); });
        EXPECT_EQ(conn.recorder->lines, c.lines);
        // The pump stops as soon as enough lines have come, so an empty queue is needed to show
        // that no extra line was cut.
        EXPECT_EQ(conn.QueuedLineCount(), 0u);
        conn.CloseSocketConnection();
    }
}

TEST_F(LineConnectionTest, ReceivedLinesAreLoggedExceptPulse)
{
    Open(connection);
    server.SendRaw("pulse#\nhello#1\n");
    PumpQueued(connection, 2);
    Frame(connection);
    Frame(connection);
    EXPECT_EQ(connection.recorder->lines, (std::vector<std::string>{"pulse#", "hello#1"}));
    EXPECT_FALSE(log.Has("pulse#"));
    EXPECT_TRUE(log.Has("<color=red>data received using stream  :hello#1</color>"));
}

// A line that fails to interpret is taken off the queue all the same. If it stayed at the front,
// each later frame would fail on it again and "good#1" would never be reached.
TEST_F(LineConnectionTest, FailedInterpretationIsDroppedAndTheNextLineFollows)
{
    Open(connection);
    server.SendRaw("bad#x\ngood#1\n");
    PumpQueued(connection, 2);
    Frame(connection);
    EXPECT_TRUE(connection.recorder->lines.empty());
    EXPECT_TRUE(log.Has("bad#x"));
    EXPECT_TRUE(log.Has("field 3 missing"));
    EXPECT_EQ(connection.QueuedLineCount(), 1u);
    Frame(connection);
    EXPECT_EQ(connection.recorder->lines, (std::vector<std::string>{"good#1"}));
    EXPECT_EQ(connection.GetSocketState(), State::Connected);
}

TEST_F(LineConnectionTest, SendBeforeConnectLogsAndSendsNothing)
{
    // The request is logged even though there is no socket to write to, and the call neither opens
    // a connection nor changes the state.
    connection.Send("hello#");
    EXPECT_TRUE(log.Has("<color=green>Request URL is    : hello#</color>"));
    EXPECT_EQ(server.ClientCount(), 0u);
    EXPECT_EQ(connection.GetSocketState(), State::Idle);
}

TEST_F(LineConnectionTest, SendWritesOneLineWithLineFeed)
{
    Open(connection);
    connection.Send("lobbyInit#type:gps");
    server.ExpectLine("lobbyInit#type:gps");
}

TEST_F(LineConnectionTest, EnteringConnectedTwiceCallsOnConnectedOnce)
{
    int connected = 0;
    // Set before Open, because the first frame run there enters Connected and would otherwise find
    // no callback.
    connection.OnConnected.Set("test", [&] { ++connected; });
    Open(connection);
    // Setting the state it already has must do nothing, neither the callback nor the log line.
    connection.SetSocketState(State::Connected);
    Frame(connection);
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(log.Count("socket state is    Connected (Lobby)"), 1u);
}

// A callback carries the name of its owner, and Remove acts only when the name matches. An owner
// that lets go late thus cannot drop the callback its successor has set in the meantime.
TEST_F(LineConnectionTest, CallbackRemovesOnlyWhatItsOwnerSet)
{
    SocketCommunicationBase::Callback callback;
    int calls = 0;
    callback.Set("manager", [&] {
        ++calls;
        // The function removes itself during its own call, so Invoke has to keep it alive until it
        // returns.
        callback.Remove("manager");
    });
    callback.Invoke(); // removes itself while running
    callback.Invoke();
    EXPECT_EQ(calls, 1);
    callback.Set("controller", [&] { ++calls; });
    // The slot now belongs to "controller", so this call must leave it in place.
    callback.Remove("manager");
    EXPECT_TRUE(callback.IsSet());
}

TEST_F(LineConnectionTest, ServerNotListeningGivesErrorAndCallback)
{
    // The inner scope destroys the server and leaves a port number on which nothing listens any
    // more.
    std::uint16_t port;
    {
        ScriptedServer gone;
        port = gone.Port();
    }
    int disconnected = 0;
    connection.OnDisconnected.Set("test", [&] { ++disconnected; });
    connection.ConnectToServer("127.0.0.1", port, "Lobby");
    // No frame has run: a refused connection is reported, state and callback included, before
    // ConnectToServer returns.
    EXPECT_EQ(connection.GetSocketState(), State::Error);
    EXPECT_EQ(disconnected, 1);
    EXPECT_FALSE(connection.IsOpen());
    EXPECT_TRUE(log.Has("Client SocketException while connecting.. "));
    // The callback ran before the state's log line.
    auto lines = log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "socket state is    Error (Lobby)"), lines.end());
}

TEST_F(LineConnectionTest, ServerClosingMidLineDisconnectsOnTheMainThreadAfterItsLastLine)
{
    int disconnected = 0;
    connection.OnDisconnected.Set("test", [&] { ++disconnected; });
    Open(connection);
    server.SendRaw("done#1\npart#");
    PumpQueued(connection, 1);
    server.CloseClient();
    // The end of the stream counts as a read too: the first read brought the text, the second is
    // the close.
    nettest::WaitForReads(connection, 2);
    EXPECT_TRUE(log.Has("Disconnected"));
    EXPECT_EQ(disconnected, 0) << "the reader must not call back itself";
    // The complete line sent before the close is read first; the close waits for the next frame.
    Frame(connection);
    EXPECT_EQ(connection.recorder->lines, (std::vector<std::string>{"done#1"}));
    EXPECT_EQ(connection.GetSocketState(), State::Connected);
    EXPECT_EQ(disconnected, 0);
    // The queue is empty now, so this frame acts on the close. A line and the close never share a
    // frame here.
    Frame(connection);
    EXPECT_EQ(connection.GetSocketState(), State::Disconnected);
    EXPECT_EQ(disconnected, 1);
    EXPECT_FALSE(connection.IsOpen());
    // A disconnected connection does nothing more: the unfinished tail never becomes a line.
    Frame(connection);
    EXPECT_EQ(connection.recorder->lines, (std::vector<std::string>{"done#1"}));
    EXPECT_EQ(connection.QueuedLineCount(), 0u);
    // The tail "part#" is not a line, so it is not reported among the dropped ones either.
    EXPECT_FALSE(log.Has("received lines not yet interpreted"));
}

TEST_F(LineConnectionTest, LineLongerThanTheCapDisconnects)
{
    Open(connection);
    // The four bytes of "big#" plus the filler make exactly MaxLineBytes. The line feed is not
    // counted, so this line is still accepted.
    std::string exact = "big#" + std::string(SocketCommunicationBase::MaxLineBytes - 4, 'x');
    server.SendRaw(exact + "\n");
    PumpQueued(connection, 1);
    Frame(connection);
    ASSERT_EQ(connection.recorder->lines.size(), 1u);
    EXPECT_EQ(connection.recorder->lines[0].size(), SocketCommunicationBase::MaxLineBytes);

    // No line feed is sent: the tail alone passes the cap, so the connection ends without waiting
    // for a line that might never finish.
    server.SendRaw(std::string(SocketCommunicationBase::MaxLineBytes + 1, 'y'));
    PumpUntil([&] { Frame(connection); }, [&] { return connection.GetSocketState() == State::Disconnected; });
    EXPECT_TRUE(log.Has("longer than 1048576 bytes"));
    EXPECT_FALSE(connection.IsOpen());
    EXPECT_TRUE(server.WaitClientClosed());
}

// Closing leaves two remains, the queued "kept#1" and the tail "stale". If the queue survived,
// "kept#1" would come first on the new connection; if the tail did, its first line would read
// "stalefresh#2".
TEST_F(LineConnectionTest, ReconnectedObjectStartsWithAnEmptyTailAndAnEmptyQueue)
{
    Open(connection);
    server.SendRaw("kept#1\nstale");
    PumpQueued(connection, 1);
    nettest::WaitForReads(connection, 1);
    connection.CloseSocketConnection();
    EXPECT_TRUE(log.Has("Closing socket: Lobby"));
    // Only the complete line is counted here, not the tail.
    EXPECT_TRUE(log.Has("Dropped 1 received lines not yet interpreted (Lobby)"));
    EXPECT_TRUE(server.WaitClientClosed());

    ScriptedServer second;
    connection.ConnectToServer("127.0.0.1", second.Port(), "Lobby");
    ASSERT_TRUE(second.WaitForClient());
    second.SendRaw("fresh#2\n");
    PumpUntil([&] { Frame(connection); }, [&] { return !connection.recorder->lines.empty(); });
    EXPECT_EQ(connection.recorder->lines, (std::vector<std::string>{"fresh#2"}));
}

// The lobby's "Logout#1" written together with its close, and a table's last lines before it drops: at the
// lobby and at a table every complete line is interpreted, in order, before the close is acted on, and a
// connection opened again on the same object hands over only its own lines.
TEST_F(LineConnectionTest, EveryLineSentBeforeTheServerClosesIsInterpretedBeforeTheClose)
{
    for (const char* name : {"Lobby", "SixDice"}) {
        SCOPED_TRACE(name);
        TestConnection peer;
        std::vector<std::string> seenAtClose;
        // Copies the recorded lines at the moment of the callback, which shows what had been
        // interpreted before the close and not merely in the end.
        peer.OnDisconnected.Set("test", [&] { seenAtClose = peer.recorder->lines; });
        peer.ConnectToServer("127.0.0.1", server.Port(), name);
        ASSERT_TRUE(server.WaitForClient());
        peer.Update(0.0f);
        ASSERT_EQ(peer.GetSocketState(), State::Connected);
        std::string burst;
        std::vector<std::string> sent;
        for (int i = 0; i < 40; ++i) {
            sent.push_back("old#" + std::to_string(i));
            burst += sent.back() + "\n";
        }
        sent.push_back("Logout#1");
        server.SendRaw(burst + "Logout#1\n");
        PumpQueued(peer, sent.size());
        // The burst may arrive in one read or in several, so the count is taken here instead of
        // assumed.
        const std::uint64_t reads = peer.ReadCount();
        server.CloseClient();
        // The reader has met the end of the stream before the first line is handed over.
        nettest::WaitForReads(peer, reads + 1);
        // With one line per frame, 41 frames hand over the lines and a further one acts on the
        // close.
        PumpUntil([&] { Frame(peer); }, [&] { return peer.GetSocketState() == State::Disconnected; });
        EXPECT_EQ(seenAtClose, sent);
        EXPECT_EQ(peer.QueuedLineCount(), 0u);

        // RETRY reuses the object: the new connection hands over only its own lines.
        peer.ConnectToServer("127.0.0.1", server.Port(), name);
        ASSERT_TRUE(server.WaitForClient());
        server.SendLine("new#1");
        PumpUntil([&] { Frame(peer); }, [&] { return peer.recorder->lines.size() > sent.size(); });
        // Extra frames give a line left over from the old connection the chance to show up.
        for (int i = 0; i < 5; ++i) {
            Frame(peer);
        }
        // The recorder belongs to the object and keeps the lines of both connections, so the
        // expected list is the old 41 plus one.
        sent.push_back("new#1");
        EXPECT_EQ(peer.recorder->lines, sent);
        peer.CloseSocketConnection();
        EXPECT_TRUE(server.WaitClientClosed());
    }
}

TEST_F(LineConnectionTest, AFloodIsCutAtTheQueueCap)
{
    // Each case passes one cap and stays well below the other. The short lines are just "#" and a
    // line feed, about 200 KB in all but ten lines too many. The long ones make 20 MiB in only 40
    // lines, each half a MiB and so under the cap for a single line.
    const struct {
        const char* name;
        std::size_t lines;
        std::size_t lineBytes;
    } cases[] = {
        {"many short lines", SocketCommunicationBase::MaxQueuedLines + 10, 2},
        {"few long lines", 40, 512 * 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestConnection flooded;
        Open(flooded);
        log.Clear();
        // Written from a helper thread: the client reads nothing into its interpreter meanwhile.
        std::string line = std::string(c.lineBytes - 2, 'f') + "#\n";
        std::thread writer([&] {
            std::string chunk;
            for (std::size_t i = 0; i < c.lines; ++i) {
                chunk += line;
                if (chunk.size() > 64 * 1024) {
                    // A failed write means the client has closed, which is the expected end of the
                    // flood, so the thread just stops.
                    if (!server.TrySendRaw(chunk)) {
                        return;
                    }
                    chunk.clear();
                }
            }
            server.TrySendRaw(chunk);
        });
        PumpUntil([] {}, [&] { return log.Has("not yet interpreted from Lobby; disconnecting"); });
        EXPECT_LE(flooded.QueuedLineCount(), SocketCommunicationBase::MaxQueuedLines);
        // The line feed is left out of the count. With 524287 bytes a line, at most 32 lines fit
        // into 16 MiB.
        EXPECT_LE(flooded.QueuedLineCount() * (line.size() - 1), SocketCommunicationBase::MaxQueuedBytes);
        // Unlike a close by the server, passing the cap does not let the queued lines be
        // interpreted first: this one frame drops them all and disconnects.
        Frame(flooded);
        // Joined only after the frame that closes the connection, since a write still waiting for
        // the client to read could otherwise keep the thread from ending.
        writer.join();
        EXPECT_EQ(flooded.GetSocketState(), State::Disconnected);
        EXPECT_EQ(log.Count("Received more than 100000 lines or 16 MiB not yet interpreted from Lobby; disconnecting"), 1u);
        EXPECT_EQ(log.Count("received lines not yet interpreted (Lobby)"), 1u);
        EXPECT_TRUE(flooded.recorder->lines.empty());
        EXPECT_TRUE(server.WaitClientClosed());
    }
}

TEST_F(LineConnectionTest, CloseJoinsTheReaderAndIgnoresLateData)
{
    Open(connection);
    connection.CloseSocketConnection();
    EXPECT_FALSE(connection.IsOpen());
    // Closing alone keeps the state; a second close does nothing.
    EXPECT_EQ(connection.GetSocketState(), State::Connected);
    log.Clear();
    connection.CloseSocketConnection();
    EXPECT_FALSE(log.Has("Closing socket"));
    // The state still says Connected, so Send cannot go by the state alone; with the socket
    // closed, nothing may reach the server.
    connection.Send("after#");
    EXPECT_FALSE(server.NextLine(std::chrono::milliseconds(50)).has_value());
}

// ----------------------------------------------------------------------------------------------------

struct MaskCase {
    const char* line;
    const char* logged;
};

TEST(LineLogCopy, SecretsAreMaskedAndTheRestKept)
{
    // Masking depends on the command before "#". Some lines hide values by key, some by position
    // after "*" (in gstLoginSuc the second, sixth and seventh fields), and some lose all their
    // content. A hidden value keeps its last four characters, but the five of "short" give only
    // "***", and "NA" stays as it is. In iapInit the code ends at the last underscore of its
    // field, so "user_code_0001_20260101120000" becomes "***0001_20260101120000".
    const std::vector<MaskCase> cases = {
        {"lobbyInit#type:gps,sid:abcdef123456,udid:u1,name:n,model:m,clientver:1,osid:zyxwvu987654",
         "lobbyInit#type:gps,sid:***3456,udid:u1,name:n,model:m,clientver:1,osid:***7654"},
        {"lobbyInit#type:gps,udid:u1", "lobbyInit#type:gps,udid:u1"},
        {"gstSignIn#name:Bob,uCode:UC12345678,gstId:G-99887766,imgid:3,email:NA,datetime:1/2/2026 10:00:00",
         "gstSignIn#name:Bob,uCode:***5678,gstId:***7766,imgid:3,email:NA,datetime:1/2/2026 10:00:00"},
        {"gstSignIn#name:NA,uCode:NA,gstId:short", "gstSignIn#name:NA,uCode:NA,gstId:***"},
        {"iapUpdate#chips_1:UC1_20260101:USD:0.99:success:ORDER:TOKEN:none:NA",
         "iapUpdate#"},
        {"pntoken#tok dev uc", "pntoken#"},
        {"RefreshTokenAck#tok dev uc", "RefreshTokenAck#"},
        {"gameInit#gdid:7,sid:abcdef123456,attab:100", "gameInit#gdid:7,sid:***3456,attab:100"},
        {"GamesData#sid:abcdef123456*SixDice@GID: 1001", "GamesData#sid:***3456*SixDice@GID: 1001"},
        {"gstLoginSuc#x*Bob,sessionid0001,2,100,5,usercode0001,guestid00001,0",
         "gstLoginSuc#x*Bob,***0001,2,100,5,***0001,***0001,0"},
        {"SignIn#x*Ann,sessionid0001,2,100,5,usercode0001,7", "SignIn#x*Ann,***0001,2,100,5,***0001,7"},
        {"LRData#usercode0001", "LRData#***0001"},
        {"LRData#NA", "LRData#NA"},
        {"grabBonus#usercode0001", "grabBonus#***0001"},
        {"grabBonus#", "grabBonus#"},
        {"CLMB#usercode0001", "CLMB#***0001"},
        {"iapCart#usercode0001", "iapCart#***0001"},
        {"VideoReward#usercode0001", "VideoReward#***0001"},
        {"AVR#usercode0001", "AVR#***0001"},
        {"iapInit#chips_1:usercode0001_20260101120000:INR:80.00:shop:0",
         "iapInit#chips_1:***0001_20260101120000:INR:80.00:shop:0"},
        {"iapInit#chips_1:user_code_0001_20260101120000:INR:80.00:shop:0",
         "iapInit#chips_1:***0001_20260101120000:INR:80.00:shop:0"},
        {"chat#hello", "chat#hello"},
        {"pulse", "pulse"},
    };
    for (const MaskCase& c : cases) {
        EXPECT_EQ(SocketCommunicationBase::LogCopy(c.line), c.logged) << c.line;
    }
    // A value runs from the first colon to the next comma, so the colons inside imageUrl do not
    // end it. The space at the end belongs to the last value and takes one of its four visible
    // characters.
    std::string soc = SocketCommunicationBase::LogCopy(
        "socSignIn#FirstName:Annabelle,LastName:Smithson,Gender:female,Email-id:annabelle@example.org,"
        "Fbid:1234567890,Location:NA,HomeTown:Springfield,DateOfBirth:01/02/1990,imageUrl:http://x/1234567890,"
        "Channel:Facebook,deviceid:dev1,datetime:01-02-2026 9:00:00, age_range_min:21,age_range_max:99,uCode:UC12345678 ");
    EXPECT_EQ(soc, "socSignIn#FirstName:***elle,LastName:***hson"
                   ",Gender:female,Email-id:***.org,Fbid:***7890,Location:NA,HomeTown:***ield,DateOfBirth:***1990,"
                   "imageUrl:***7890,Channel:Facebook,deviceid:dev1,datetime:01-02-2026 9:00:00, "
                   "age_range_min:21,age_range_max:99,uCode:***678 ");
}

TEST(LineLogCopy, ALongLineIsShownByItsMaskedStartAndItsSize)
{
    constexpr std::size_t shown = SocketCommunicationBase::LoggedLineBytes;
    std::string seats = "Seats#";
    while (seats.size() < 5 * shown) {
        seats += "pos:1,plN:Ann,ch:100$";
    }
    EXPECT_EQ(SocketCommunicationBase::LogCopy(seats),
              seats.substr(0, shown) + " ... (" + std::to_string(seats.size()) + " bytes)");

    // A secret that the cut falls in is masked as the whole line would mask it, then cut.
    const std::string head = "lobbyInit#type:gps,udid:" + std::string(shown - 30, 'u') + ",sid:";
    const std::string secret = "S3CR3T" + std::string(60, 'x') + "TAIL";
    const std::string tail = ",name:" + std::string(2 * shown, 'n');
    const std::string line = head + secret + tail;
    const std::string masked = (head + "***TAIL" + tail).substr(0, shown);
    EXPECT_EQ(SocketCommunicationBase::LogCopy(line), masked + " ... (" + std::to_string(line.size()) + " bytes)");

    // The cut never splits a character.
    const std::string accented = "chat#" + std::string(shown - 6, 'a') + "\xC3\xA9" + std::string(shown, 'b');
    EXPECT_EQ(SocketCommunicationBase::LogCopy(accented),
              accented.substr(0, shown - 1) + " ... (" + std::to_string(accented.size()) + " bytes)");
    // A line of exactly the shown length is logged whole.
    const std::string whole = "chat#" + std::string(shown - 5, 'c');
    EXPECT_EQ(SocketCommunicationBase::LogCopy(whole), whole);
}

// An account code that the log hides wherever it stands, cut by the shown start of a long line: the cut
// would leave no whole occurrence to mask, so the code is masked first. Where the cut falls in the code,
// a few of its characters from the front, or just before or after it, none of it shows.
TEST(LineLogCopy, AnAccountCodeCutByTheShownStartIsMaskedBeforeTheCut)
{
    constexpr std::size_t shown = SocketCommunicationBase::LoggedLineBytes;
    const std::string code = "UC7700123456";
    eng::Log::HideSecret(code);
    for (const std::size_t intoTheCode : {std::size_t{0}, std::size_t{1}, std::size_t{4}, std::size_t{6}, code.size()}) {
        SCOPED_TRACE(intoTheCode);
        // Makes head exactly shown - intoTheCode bytes long, so that many characters of the code
        // stand before the cut: with 0 the code starts at the cut, with 12 it ends there.
        const std::string head = "chat#" + std::string(shown - 5 - intoTheCode - 1, 'a') + " ";
        const std::string line = head + code + " says hello," + std::string(shown, 'b');
        LogCapture log;
        eng::Log::Info(SocketCommunicationBase::LogCopy(line));
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string logged = log.Lines()[0];
        EXPECT_EQ(logged.find(code.substr(0, 4)), std::string::npos) << logged.substr(shown - 20);
        // The text before the code must come through unchanged, so the mask may not reach back
        // over it.
        EXPECT_EQ(logged.rfind(head, 0), 0u);
        EXPECT_NE(logged.find(" ... (" + std::to_string(line.size()) + " bytes)"), std::string::npos);
    }
    // The hidden code is held by the log itself and not by this test, so it would otherwise still
    // be masked in later tests.
    eng::Log::ForgetSecrets();
}

TEST(LineLogCopy, CleanTextBlanksLineBreaksAndNul)
{
    // The length 12 is given because the text holds a NUL, at which a plain conversion would stop.
    // Each of the three characters becomes one space; if the line feed stayed, "exit#" would start
    // a line of its own.
    EXPECT_EQ(SocketCommunicationBase::CleanText(std::string("a\nexit#\r\0b,:", 12)), std::string("a exit#  b,:"));
    EXPECT_EQ(SocketCommunicationBase::CleanText("caf\xC3\xA9"), "caf\xC3\xA9");
}

} // namespace
