#pragma once

#include "core/UIScreen.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <string>

namespace eng {
class Object;
}
class GiftModel;

// The table's gift popup (screen Gift): the lobby's gift catalogue in two pages, plain and animated, the
// gift-to-all switch, and the price check against the user's spare chips. Choosing an affordable gift asks
// the table screen (event SendGift with the gift id) to send it to the chosen seat or to everyone.
//
// The popup prefab "GiftPopup" (assets/prefabs/GiftPopup.json) is the whole screen; a table scene places it
// under its canvas beside the table view. Parts, by path under the popup: "BG/NormalPage/View/Content" and
// "BG/AnimatedPage/View/Content" (the rows' parents; each page is its content's grandparent), the toggles
// "BG/GiftNormal", "BG/GiftGif" (page tabs) and "BG/Self" (gift to everyone), the buttons "BG/OK" and
// "BG/Gift" (close). A row is the prefab "GiftRow": a toggle named by the gift id with "Image" (the
// picture, with a SpriteSequencePlayer for animated gifts), "ChipsBG/Chips/Text" and "CoinBG/Coins/Text".
class GiftsItem : public UIScreen {
public:
    static constexpr const char* RowPrefab = "GiftRow";
    static constexpr const char* LowBalanceTitle = "LOW BALANCE";
    static constexpr const char* LowBalanceText = "Low balance to send gifts";

    void OnCreate() override;
    void OnShow() override;
    void OnClick(const std::string& name) override;
    void OnToggle(bool value, const std::string& toggleName) override;

    eng::Ref<eng::Object> normalGiftContent;
    eng::Ref<eng::Object> animatedGiftContent;
    std::int32_t selectedGiftID = 0;
    bool isGif = false;

private:
    void AddRow(const GiftModel& gift);
    void ShowPage(bool animated);
    // The gift at catalogue position id - 1, or null.
    static const GiftModel* GiftAt(std::int32_t id);
    // True when the user's spare chips pay for the gift; otherwise the low-balance dialog is queued.
    static bool CanAfford(const GiftModel& gift);
    // SendGift with the gift, then the popup hides.
    void Send(std::int32_t id);
    void Hide();
    // Every row's toggle off, without reports.
    void ReleaseRows();
};
