// The table screen's chat bubbles and gift flights: the reactions to the chat and gift popups' events and
// to the server's gift announcements.
#include "tables/TableViewBase.h"

#include "core/GameData.h"
#include "core/GameModelFactory.h"
#include "core/TimerPool.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "net/ServerRequestBase.h"
#include "net/ServerResponseBase.h"
#include "net/WireGrammar.h"
#include "tables/ChatUI.h"
#include "tables/GameServerRequest.h"
#include "tables/GameTablePlayer.h"
#include "tables/TablePlayerManager.h"

#include <algorithm>

namespace {

using GameRequests = ServerRequestBase::GameRequests;

// The gift id of SendGift: an integer, or its text.
std::optional<std::int32_t> GiftIdOf(const CustomEventManager::Args& args)
{
    // A call with no arguments gives no id, and args[0] below is not read.
    if (args.empty()) {
        return std::nullopt;
    }
    // The pointer form of any_cast gives null on another type instead of throwing, so a textual id
    // falls through to the parse below.
    if (const auto* id = std::any_cast<std::int32_t>(&args[0])) {
        return *id;
    }
    return WireGrammar::TryInt(CustomEventManager::TextArgument(args, 0));
}

} // namespace

// Looks the id up in gameData.gifts, keeps a copy of the entry in sendGiftModel, where
// MakeGiftFlights later reads it, and sends the request. An id that is absent, not a number or not
// in the list changes nothing and sends nothing.
void TableViewBase::SendGift(const Args& args)
{
    GameData& gameData = GameModelFactory::Instance().gameData;
    const std::optional<std::int32_t> id = GiftIdOf(args);
    // Testing id inside the predicate keeps *id from being read when there is none: no entry
    // matches and the search gives end().
    const auto gift = std::find_if(gameData.gifts.begin(), gameData.gifts.end(),
                                   [&](const GiftModel& entry) { return id && entry.id == *id; });
    if (gift == gameData.gifts.end()) {
        return;
    }
    gameData.sendGiftModel = *gift;
    GameRequests request = GameRequests::TableGift;
    // Without isSelfGift the request stays TableGift. With it, the receiver's name decides: the
    // user's own name gives GiftToAll, another name GiftToAtp.
    if (gameData.isSelfGift) {
        request = gameData.giftReciever == GameModelFactory::Instance().userDetails.Name() ? GameRequests::GiftToAll : GameRequests::GiftToAtp;
    }
    GameServerRequest::SendToCurrentGame(request);
}

// The key picks the receivers: Gift flies to giftReciever alone, any other key to the seated
// players of the seat list.
void TableViewBase::MakeGiftFlights(std::string_view key)
{
    GameData& gameData = GameModelFactory::Instance().gameData;
    // The announcement is used up here: a later refusal ("NoChips"), which names no sender, flies nothing.
    const std::string sender = std::exchange(gameData.giftSender, std::string());
    TablePlayerManager* seats = SeatList();
    // The sender's name is already cleared here, so an announcement refused for a missing gift or
    // seat is not retried later.
    if (!gameData.sendGiftModel || SeatOf(sender) == nullptr) {
        return;
    }
    const GiftModel gift = *gameData.sendGiftModel;
    const auto fly = [&](const std::string& receiver) {
        eng::Object* seat = SeatOf(receiver);
        auto* player = seat == nullptr ? nullptr : seat->GetComponent<GameTablePlayer>();
        if (player == nullptr) {
            return;
        }
        if (gift.isAnimated) {
            player->MoveAnimatedGift(sender, gift);
        } else {
            player->MoveNormalGiftItem(sender, gift);
        }
    };
    // This branch comes before the check of the seat list because a single flight does not need
    // the list.
    if (key == ServerResponseBase::Gift) {
        fly(gameData.giftReciever);
        return;
    }
    if (seats == nullptr) {
        return;
    }
    // With A as sender and B and C seated, GiftAtpAck flies to A, B and C; another key flies to B
    // and C only.
    const bool senderToo = key == ServerResponseBase::GiftAtpAck;
    for (const GameTablePlayerInfo& entry : seats->gameTablePlayers) {
        if (SeatOf(entry.playerName) == nullptr || (!senderToo && entry.playerName == sender)) {
            continue;
        }
        // Set before the flight call, so giftReciever names the current receiver during it and the
        // last one reached after the loop.
        gameData.giftReciever = entry.playerName;
        fly(entry.playerName);
    }
}

// A blocked sender gets neither a bubble nor a line in the chat window. A sender without a seat
// still gets the line, since only the bubble needs a seat.
void TableViewBase::ShowChatMessage(const Args& args)
{
    const std::string name = CustomEventManager::TextArgument(args, 0);
    const std::string message = CustomEventManager::TextArgument(args, 1);
    if (std::find(blockedPlayers.begin(), blockedPlayers.end(), name) != blockedPlayers.end()) {
        return;
    }
    if (eng::Object* seat = SeatOf(name)) {
        if (eng::Object* bubble = seat->FindChild("ChatBG")) {
            if (eng::Object* text = bubble->FindChild("Text")) {
                if (auto* label = text->GetComponent<eng::Text>()) {
                    // The message is a player's own text, so markup in it must appear as typed
                    // rather than be applied.
                    label->SetRichTextEnabled(false);
                    label->SetText(message);
                }
            }
            ShowForAWhile(*bubble);
        }
    }
    if (ChatUI* chat = chatUI.Get()) {
        chat->AddChatMessage(name, message);
    }
}

// Shows the object and hides it after chatMessageDisplayTime. ShowGainedXP uses it too, so that
// label stays up as long as a chat bubble.
void TableViewBase::ShowForAWhile(eng::Object& object)
{
    object.SetActive(true);
    // The callback holds its own copy of the timer handle, because it has to return the timer to
    // the pool after this method has ended.
    TimerRef timer = TimerPool::Instance().GetTimer(TimerPool::TimerType::Pool);
    eng::Ref<eng::Object> target(&object);
    // Each showing hides at its own end, so an earlier message's end hides a later message too.
    timer.StartTimer(0.0f, chatMessageDisplayTime, false, [timer, target] {
        TimerPool::Instance().ReleaseTimer(timer);
        if (eng::Object* bubble = target.Get()) {
            bubble->SetActive(false);
        }
    });
}
