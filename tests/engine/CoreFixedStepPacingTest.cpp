#include "engine/core/App.h"
#include "engine/platform/TcpListener.h"
#include "engine/platform/TcpSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;

// A fixed-step frame leaves real time only while a socket holds a descriptor (the game's own wiring asks
// TcpSocket::OpenCount, as here): from its connect, for its accepted peer too, until the last close.
TEST(FixedStepPacing, FramesLastRealTimeOnlyWhileASocketIsOpen)
{
    eng::App::Options options;
    options.fixedStep = 0.02;
    options.needsRealTime = [] { return eng::TcpSocket::OpenCount() > 0; };
    eng::App app(options);
    const int before = eng::TcpSocket::OpenCount();
    ASSERT_EQ(before, 0) << "a socket of an earlier step is still open";
    EXPECT_EQ(app.FixedStepFloor(), 0us);

    eng::TcpListener listener;
    std::string error;
    ASSERT_TRUE(listener.Listen("127.0.0.1", 0, error)) << error;
    EXPECT_EQ(app.FixedStepFloor(), 0us) << "a listener with no client has nobody to wait for";
    eng::TcpSocket client;
    ASSERT_EQ(client.Connect("127.0.0.1", listener.Port(), 2000ms, error), eng::TcpSocket::ConnectResult::Connected)
        << error;
    std::unique_ptr<eng::TcpSocket> peer = listener.Accept(error);
    ASSERT_NE(peer, nullptr) << error;
    EXPECT_EQ(eng::TcpSocket::OpenCount(), 2);
    EXPECT_GT(app.FixedStepFloor(), 0us);

    client.Close();
    EXPECT_GT(app.FixedStepFloor(), 0us) << "the accepted side is still open";
    peer->Close();
    client.Close();
    EXPECT_EQ(eng::TcpSocket::OpenCount(), 0);
    EXPECT_EQ(app.FixedStepFloor(), 0us);

    eng::App::Options paced;
    paced.needsRealTime = [] { return true; };
    EXPECT_EQ(eng::App(paced).FixedStepFloor(), 0us) << "a run paced to the real clock has no fixed-step floor";
}

} // namespace
