#pragma once

#include "core/GameManager.h"
#include "core/PopupMenuBase.h"
#include "engine/core/Ref.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace eng {
class Button;
class Object;
} // namespace eng

// The stake popup: the current game's bet levels as rows with their amounts and a "Play" button, locked
// below the level's required player level; "Play" joins a table of that level when the balance allows it.
//
// Rows are children of stakesContent named by their level index; they are made from the betItem prefab
// when first needed and reused (hidden when beyond the list) on every opening.
class Stake : public PopupMenuBase {
public:
    // Wires every button below the popup (hidden ones included) to OnClick; toggles are not routed.
    void OnCreate() override;
    void OnShow() override;
    void GoBack() override;
    void ReadProperties(eng::Properties& properties) override;

    // The "Play" button of a row: the low-balance dialog when the balance is below the level's entry
    // minimum (compared in 64 bits), else the join.
    void OnBetSelected(eng::Button& button);

    std::int32_t gameIndex = 0;
    GameManager::GameType gameType = GameManager::GameType::None;
    // The row prefab.
    std::string betItem = "StakeRow";
    eng::Ref<eng::Object> stakesContent;
    eng::Ref<eng::Object> chipLayout;

private:
    void ShowList();
    // The panel grows or shrinks with the list, so that a short list leaves no empty band under its rows.
    void FitPanelToRows(std::size_t rows);

    // The panel's height less the height its rows' area gets from it (the title, the header and margins).
    std::optional<float> panelFrame;
};
