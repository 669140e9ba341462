#pragma once

#include "core/UIScreen.h"
#include "tables/dice/DiceMaterial.h"

#include <cstdint>
#include <string>
#include <vector>

// The table's dice-skin popup (screen ChangeDice): the skins set with the scene, one toggle row each. The
// chosen skin goes on the dice view at once and stays for the rest of the run, on every table; it is not
// stored and sends nothing.
//
// The popup prefab "DicePopup" (assets/prefabs/DicePopup.json) is the whole screen, placed under the table
// scene's canvas beside the table view. Set with it: "diceOuter", "diceInner" (materials {"name", "color"}),
// "dicePreview" (sprites) and "diceName" (texts), one entry per skin. Rows are the prefab "DiceSkinRow"
// (a toggle named by the skin index with "Preview" and "NameBG/Name"), made under "BG/Layout".
class ChangeDiceUI : public UIScreen {
public:
    static constexpr const char* RowPrefab = "DiceSkinRow";

    // The skin of this run (0 at start); a scene with fewer skins shows its first.
    static inline std::int32_t currentDiceId = 0;

    void ReadProperties(eng::Properties& properties) override;
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnToggle(bool value, const std::string& toggleName) override;

    // Puts the run's skin on the scene's dice view (the table screen does this when it is created).
    static void ApplyCurrentSkin();
    // The skin index this popup can show for the run's choice: the choice within its skins, else 0.
    std::size_t SkinIndex() const;

    std::vector<DiceMaterial> diceOuter;
    std::vector<DiceMaterial> diceInner;
    std::vector<std::string> dicePreview;
    std::vector<std::string> diceName;

private:
    void Apply() const;
};
