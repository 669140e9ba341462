#pragma once

#include "core/CustomEventManager.h"
#include "core/PopupMenuBase.h"
#include "core/WaitingLine.h"
#include "engine/core/Ref.h"

#include <optional>
#include <string>
#include <vector>

class ShopData;

namespace eng {
class Object;
}

// The shop popup: the lobby's chip and coin packs as rows with their store prices, the best-buy offer and
// the player's balance, with a tab per currency. A buy tap starts one store purchase at a time.
//
// Rows are children of "View/Content" of each scroll view, made from the shopItem prefab when first
// needed and reused on every filling. A row buys from the list it was filled from, whatever tab is shown
// when it is tapped.
class Shop : public PopupMenuBase {
public:
    static constexpr const char* ChipsTab = "Chips";
    static constexpr const char* CoinsTab = "Coins";
    static constexpr const char* LeagueLinePath = "PopupBG/Content/LeagueImage/Text";

    void ReadProperties(eng::Properties& properties) override;
    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void OnFrame() override;
    void OnClick(const std::string& name) override;
    void OnToggle(bool value, const std::string& toggleName) override;
    void GoBack() override;

    void PopulateStoreItems();
    void SetBonusDetails();
    void UpdateCurrentAmountInUI();
    // The balance (or coins) the open tab shows: the one the screen below shows.
    std::int64_t CurrentAmount() const;
    // "GOLD league bonus 10% extra": the player's league and its purchase bonus.
    void ShowLeagueBonus();
    // A pack row's buy button, named by its row index, of the chip list or the coin list.
    void BuyHandler(const std::string& name, bool chipList);

    // The row prefab and the sprite of each row's icon, by row index.
    std::string shopItem = "ShopRow";
    std::vector<std::string> chipsStackIcons;
    eng::Ref<eng::Object> chipsScrollView;
    eng::Ref<eng::Object> coinsScrollView;
    eng::Ref<eng::Object> specialOffer;
    eng::Ref<eng::Object> currentAmount;

    // Which list the balance and the best-buy picture show: the chip tab's state.
    static bool isChipTab;

private:
    // Says the packs are on their way, or that they did not come.
    WaitingLine waitingLine;
    // The scene's league line, for a league the table lacks.
    std::string generalLeagueLine;
    // Whether the rows were last filled with the store ready.
    bool shownStoreReady = false;
    std::optional<std::int64_t> shownAmount;

    void FillList(eng::Object* scrollView, const std::vector<ShopData>& items, bool chipList);
    void SetItemDetails(eng::Object& row, const ShopData& item, int index, bool chipList);
    void OnLobbyResponse(const CustomEventManager::Args& args);
};
