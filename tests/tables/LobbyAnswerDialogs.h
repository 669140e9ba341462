#pragma once

// The dialogs of the lobby's answers (and of the store's, for a purchase) met at a table or the slot machine:
// each row raises one such dialog over the wire while the player's own "Leave Table" / "Leave Game"
// question or a table's "Seat Cancelled" is on screen, then takes the road out (Yes or Leave into the lobby,
// Okay of the dead table) or stays (No, Cancel). Each cell looks for the answer's dialog on screen by its
// text where the player ends up, answers it, and checks that he can go on: in the lobby a tap on the chips
// button opens the shop; at a table or the machine the back key asks the leave question again.
#include "tables/QueuedDialog.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/PopupQueueManager.h"
#include "core/ShopData.h"
#include "engine/core/Object.h"
#include "engine/ui/UiSystem.h"
#include "store/CorvaneIAP.h"
#include "support/DesktopServicesStand.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lobbyanswers {


inline constexpr const char* LobbyChipsButton = "Canvas/Lobby/Hud/HudBG/ChipsBG/AddChips";
inline constexpr const char* ShopPopup = "Canvas/Popups/ShopPopup";
inline constexpr const char* Pack = "chips_1:10000:0:12000:0";

inline const PopupWindow* OnScreen()
{
    const PopupQueueManager* popups = PopupQueueManager::Existing();
    return popups != nullptr && popups->IsPopupVisible() ? popups->Dialogs().front() : nullptr;
}

inline std::string OnScreenText()
{
    const PopupWindow* shown = OnScreen();
    return shown == nullptr ? std::string("<none>") : "\"" + shown->title + "\" / \"" + shown->message + "\"";
}

inline bool Shows(const std::string& text)
{
    const PopupWindow* shown = OnScreen();
    return shown != nullptr && (shown->title == text || shown->message == text);
}

inline bool InScene(std::string_view scene)
{
    const GameManager* manager = GameManager::Existing();
    return manager != nullptr && manager->LoadedSceneName() == scene;
}

// Everything a row needs of the place it plays at, whatever the place.
struct Place {
    std::function<bool(const std::function<bool()>&)> pumpUntil;
    std::function<void(const std::string&)> sendFromLobby;
    std::function<void(const std::string&)> expectAtLobby;
    std::function<void()> pumpStore;
    std::function<void()> back;
    std::function<void()> kick;
    std::function<eng::UiSystem&()> ui;
    std::function<HeadlessWorld&()> world;
};

// A tap on the active button labelled `label`, as the player's.
inline void Press(Place& place, const std::string& label)
{
    eng::Object* button = place.ui().FindButtonByLabel(label);
    ASSERT_NE(button, nullptr) << "no button \"" << label << "\"; on screen: " << OnScreenText();
    std::string error;
    ASSERT_TRUE(place.ui().Click(*button, error)) << error;
}

// The store knows the pack; a purchase of it goes out to the lobby, whose answer the row sends later.
inline void StartStore(DesktopServicesStand& services, Place& place, bool usable)
{
    services.Store().SetPrice("INR", "80.00");
    services.Store().SetPurchaseOutcome(eng::ServiceOutcome::Success);
    ASSERT_EQ(services.Store().Configure([usable](std::string_view key, std::string_view fallback) {
        return std::string(key == "store.result" && !usable ? "malformed" : fallback);
    }), "");
    GameModelFactory::Instance().gameData.iapProductIds = {"chips_1"};
    CorvaneIAP::Instance()->Init();
    place.pumpStore();
    ASSERT_TRUE(CorvaneIAP::Instance()->IsInitialized());
}

struct Answer {
    const char* name;
    // The dialog's text (its title where it has one the others do not share).
    const char* shown;
    // Before the question: what must already be on its way (a purchase).
    std::function<void(Place&, DesktopServicesStand&)> before;
    // With the question on screen: the answer.
    std::function<void(Place&)> answer;
    // The dialog's way on.
    const char* button;
};

inline void BuyThePack(Place& place, DesktopServicesStand& services, bool usable)
{
    ASSERT_NO_FATAL_FAILURE(StartStore(services, place, usable));
    ASSERT_TRUE(CorvaneIAP::Instance()->Buy(ShopData(Pack), "shop", ""));
    place.expectAtLobby("iapInit#chips_1:.*");
    if (usable) {
        place.pumpStore();
        place.expectAtLobby("iapUpdate#chips_1:.*");
    }
}

inline const std::vector<Answer>& Answers()
{
    static const std::vector<Answer> answers = {
        {"Purchase Success", "Purchase Success",
         [](Place& place, DesktopServicesStand& services) { BuyThePack(place, services, true); },
         [](Place& place) { place.sendFromLobby("iapUpdateAck#success:chips_1"); }, "OK"},
        {"the purchase refused", "Purchase Failed",
         [](Place& place, DesktopServicesStand& services) { BuyThePack(place, services, true); },
         [](Place& place) { place.sendFromLobby("iapUpdateAck#Fail:chips_1"); }, "OK"},
        // The store's own answer: the receipt it completes the purchase with carries no token.
        {"the unusable purchase", CorvaneIAP::UnusablePurchaseMessage,
         [](Place& place, DesktopServicesStand& services) { BuyThePack(place, services, false); },
         [](Place& place) { place.pumpStore(); }, "OK"},
        {"Failed to add chips", "Failed to add chips", nullptr,
         [](Place& place) { place.sendFromLobby("WatchVidAck#fail"); }, "OK"},
        {"CLAIM FAILED", "CLAIM FAILED", nullptr,
         [](Place& place) { place.sendFromLobby("ReferCodeAck#That code is not known"); }, "OK"},
        {"the update", "UPDATE AVAILABLE", nullptr,
         [](Place& place) { place.sendFromLobby("verUpgrade#YES:FALSE:A new version~is out"); }, "Remind Me Later"},
    };
    return answers;
}

// How the player meets the answer's dialog: which dialog is in front of it, and the button he answers that
// one with; whether that takes him into the lobby.
struct Road {
    const char* name;
    const char* inFront;
    const char* button;
    bool toTheLobby;
};

inline void GoOnInTheLobby(Place& place)
{
    ASSERT_EQ(OnScreen(), nullptr) << "on screen: " << OnScreenText();
    eng::Object* chips = place.world().Find(LobbyChipsButton);
    ASSERT_NE(chips, nullptr);
    std::string error;
    ASSERT_TRUE(place.ui().Click(*chips, error)) << error;
    EXPECT_TRUE(place.pumpUntil([&place] {
        const eng::Object* shop = place.world().Find(ShopPopup);
        return shop != nullptr && shop->ActiveInHierarchy();
    })) << "the lobby's chips button opens the shop";
}

inline void GoOnWhereHeIs(Place& place, const char* question)
{
    ASSERT_EQ(OnScreen(), nullptr) << "on screen: " << OnScreenText();
    place.back();
    EXPECT_TRUE(place.pumpUntil([question] { return Shows(question); })) << "on screen: " << OnScreenText();
}

// One cell: the answer under the road's dialog, the road taken, the answer's dialog found and answered.
inline void PlayCell(Place& place, DesktopServicesStand& services, const Answer& answer, const Road& road,
              std::string_view placeScene, const char* question)
{
    if (answer.before) {
        ASSERT_NO_FATAL_FAILURE(answer.before(place, services));
    }
    if (std::string_view(road.inFront) == "Seat Cancelled") {
        place.kick();
    } else {
        place.back();
    }
    ASSERT_TRUE(place.pumpUntil([&road] { return Shows(road.inFront); })) << "on screen: " << OnScreenText();
    answer.answer(place);
    ASSERT_TRUE(place.pumpUntil([&answer] { return QueuedDialog(answer.shown) != nullptr; }))
        << "the answer's dialog is queued; on screen: " << OnScreenText();
    EXPECT_TRUE(Shows(road.inFront)) << "the dialog in front keeps its place";
    ASSERT_NO_FATAL_FAILURE(Press(place, road.button));
    if (road.toTheLobby) {
        ASSERT_TRUE(place.pumpUntil([] { return InScene(GameManager::SceneLobby); }));
        place.world().Advance(1.0);
    } else {
        ASSERT_TRUE(InScene(placeScene));
    }
    ASSERT_TRUE(place.pumpUntil([&answer] { return Shows(answer.shown); }))
        << "the answer's dialog is on screen; on screen: " << OnScreenText();
    ASSERT_NO_FATAL_FAILURE(Press(place, answer.button));
    ASSERT_TRUE(place.pumpUntil([] { return OnScreen() == nullptr; })) << "on screen: " << OnScreenText();
    if (road.toTheLobby) {
        ASSERT_NO_FATAL_FAILURE(GoOnInTheLobby(place));
    } else {
        ASSERT_NO_FATAL_FAILURE(GoOnWhereHeIs(place, question));
    }
}

} // namespace lobbyanswers
