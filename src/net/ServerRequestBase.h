#pragma once

#include <cstdint>

// The common root of the table request objects: it holds the request codes that a table screen hands to
// its game's request object.
class ServerRequestBase {
public:
    enum class GameRequests : std::int32_t {
        GameInit = 0,
        RejoinGame = 1,
        SendPreStart = 2,
        ReGameInit = 3,
        SendSixDiceBet = 4,
        HotNumber = 5,
        SubmitSixDiceBetAmount = 6,
        PingSocket = 7,
        NewGame = 8,
        LeaveGame = 9,
        ClearBet = 10,
        RollDice = 11,
        Raise = 12,
        RaiseAck = 13,
        Drop = 14,
        TimerEndDrop = 15,
        Push = 16,
        StopOffline = 17,
        ResumeOffline = 18,
        DiceSeen = 19,
        Show = 20,
        SideShow = 21,
        SideShowAccept = 22,
        SideShowReject = 23,
        GiftToAll = 24,
        GiftToAtp = 25,
        TableGift = 26,
        ChangeDealer = 27,
        Chat = 28,
    };
    static constexpr int GameRequestCount = 29;
};
