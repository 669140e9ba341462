#pragma once

#include "core/CustomEventManager.h"
#include "core/UIScreen.h"
#include "engine/core/Ref.h"
#include "net/LobbyDealerEntry.h"

#include <cstdint>
#include <string>

namespace eng {
class Object;
}

// The table's dealer popup (screen ChangeDealer): the lobby's dealers with their chip prices; a dealer the
// user cannot afford, and the current one, are greyed. Buying asks the table server for the change
// ("changeDealer#"); the server's "DEALER" answer closes the popup and every table shows the new dealer.
//
// The popup prefab "DealerPopup" (assets/prefabs/DealerPopup.json) is the whole screen, placed under the
// table scene's canvas beside the table view. Its "BG/Content" holds one row per dealer, named by the
// dealer id, each with "Buy" (a button), "Buy/Cost" (its label) and "Panel/Mask/Image" (the dealer's
// picture, a second buy button); "BG/Close" closes.
class ChangeDealer : public UIScreen {
public:
    using DealerData = LobbyDealerEntry;

    // The id of the dealer that costs nothing (set by the lobby's dealer catalogue).
    static inline std::int32_t defaultDealerId = 1;

    // Points the lobby interpreter's dealer hooks at the "Data" asset's dealer pictures and at GameData's
    // dealer list; the game manager runs it at start-up.
    static void Wire();

    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void OnClick(const std::string& name) override;

    void OnDealerBuy(std::int32_t dealerId);
    void ResponseReceivedFromServer(const CustomEventManager::Args& args);
    void SetDealer();

    eng::Ref<eng::Object> content;
    std::int32_t selectedDealerID = 0;
    std::int32_t newDealerId = 0;

private:
    eng::Object* RowOf(std::int32_t dealerId) const;
    static void SetUsable(eng::Object* row, const char* path, bool usable);
    void Listen(bool add);

    bool listening = false;
};
