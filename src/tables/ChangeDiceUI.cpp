/*
 * Builds one toggle row per dice skin and puts the chosen skin on the scene's DiceManager. A row's
 * name is its skin index, which OnToggle parses back, stores in the static currentDiceId and hands
 * to Apply. Because the choice is static, another scene's popup can pick it up through
 * ApplyCurrentSkin. SkinIndex stands between the stored choice and the lists, so a scene with
 * fewer skins still gets a valid index.
 */
#include "tables/ChangeDiceUI.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "net/WireGrammar.h"
#include "tables/dice/DiceManager.h"

ENG_REGISTER_COMPONENT(ChangeDiceUI);

void ChangeDiceUI::ReadProperties(eng::Properties& properties)
{
    UIScreen::ReadProperties(properties);
    properties.Read("diceOuter", diceOuter);
    properties.Read("diceInner", diceInner);
    properties.Read("dicePreview", dicePreview);
    properties.Read("diceName", diceName);
}

void ChangeDiceUI::OnCreate()
{
    if (eng::Object* layout = GetObject().Find("BG/Layout")) {
        auto* group = layout->GetComponent<eng::ToggleGroup>();
        // The previews decide how many rows there are; a skin without a name gets an empty label.
        for (std::size_t i = 0; i < dicePreview.size(); ++i) {
            eng::Object* row = eng::Instantiate(RowPrefab, layout);
            if (row == nullptr) {
                break;
            }
            row->SetName(std::to_string(i));
            if (eng::Object* preview = row->FindChild("Preview")) {
                if (auto* image = preview->GetComponent<eng::Image>()) {
                    image->SetSprite(dicePreview[i]);
                }
            }
            if (eng::Object* name = row->Find("NameBG/Name")) {
                if (auto* label = name->GetComponent<eng::Text>()) {
                    label->SetText(i < diceName.size() ? diceName[i] : std::string());
                }
            }
            if (auto* toggle = row->GetComponent<eng::Toggle>()) {
                toggle->SetGroup(group);
            }
        }
    }
    // The rows exist before the controls are wired, so their toggles report to OnToggle by name.
    UIScreen::OnCreate();
}

void ChangeDiceUI::OnFirstFrame()
{
    if (eng::Object* row = GetObject().Find("BG/Layout/" + std::to_string(SkinIndex()))) {
        if (auto* toggle = row->GetComponent<eng::Toggle>()) {
            // Marking the row must not notify. With currentDiceId 5 and three skins, SkinIndex
            // gives 0, and a notification would make OnToggle overwrite the 5.
            toggle->SetIsOnWithoutNotify(true);
        }
    }
}

void ChangeDiceUI::OnToggle(bool value, const std::string& toggleName)
{
    UIScreen::OnToggle(value, toggleName);
    const auto index = WireGrammar::TryInt(toggleName);
    // The toggle being switched off is ignored too, so only the newly chosen row changes the skin.
    if (!value || !index || *index < 0 || static_cast<std::size_t>(*index) >= diceOuter.size()) {
        return;
    }
    currentDiceId = *index;
    Apply();
}

std::size_t ChangeDiceUI::SkinIndex() const
{
    const auto chosen = static_cast<std::size_t>(std::max<std::int32_t>(0, currentDiceId));
    return chosen < diceOuter.size() ? chosen : 0;
}

void ChangeDiceUI::Apply() const
{
    // SkinIndex returns 0 even for an empty list, so this check must come before diceOuter is
    // indexed.
    if (diceOuter.empty()) {
        return;
    }
    auto* dice = eng::Object::FindObjectOfType<DiceManager>(true);
    if (dice == nullptr) {
        return; // a table without dice (In Between) keeps nothing to dress
    }
    const std::size_t index = SkinIndex();
    // A skin with no inner material of its own passes nullopt rather than another skin's.
    const std::optional<DiceMaterial> inner =
        index < diceInner.size() ? std::optional<DiceMaterial>(diceInner[index]) : std::nullopt;
    dice->SetDiceMaterial(diceOuter[index], inner);
}

void ChangeDiceUI::ApplyCurrentSkin()
{
    if (const auto* popup = eng::Object::FindObjectOfType<ChangeDiceUI>(true)) {
        popup->Apply();
    }
}
