/*
 * Runs the gift picker: it builds one row for each catalogue gift on a normal or an animated page
 * and turns a choice into a SendGift event. A row's name carries its gift id, which OnToggle reads
 * back, checks through GiftAt and CanAfford, and passes to Send. The last id chosen is kept, so
 * the OK button can try it again after a refusal. The gift-to-all choice is held in both the game
 * data and the user details.
 */
#include "tables/GiftsItem.h"

#include "core/CustomEventManager.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/GiftModel.h"
#include "core/MiscHelper.h"
#include "core/PopupQueueManager.h"
#include "core/SpriteSequencePlayer.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "net/WireGrammar.h"
#include "tables/GiftArt.h"
#include "tables/MiniGameManager.h"

ENG_REGISTER_COMPONENT(GiftsItem);

namespace {

void SetLabel(eng::Object* object, const std::string& text)
{
    if (auto* label = object == nullptr ? nullptr : object->GetComponent<eng::Text>()) {
        label->SetText(text);
    }
}

eng::Object* PageOf(eng::Object* content)
{
    // The page is two levels above its content: from "BG/NormalPage/View/Content" this reaches
    // "NormalPage".
    eng::Object* parent = content == nullptr ? nullptr : content->Parent();
    return parent == nullptr ? nullptr : parent->Parent();
}

GameData& Data()
{
    return GameModelFactory::Instance().gameData;
}

} // namespace

void GiftsItem::OnCreate()
{
    eng::Object& self = GetObject();
    // Both contents must be found before the loop, because AddRow skips a gift whose content is
    // missing.
    normalGiftContent = eng::Ref<eng::Object>(self.Find("BG/NormalPage/View/Content"));
    animatedGiftContent = eng::Ref<eng::Object>(self.Find("BG/AnimatedPage/View/Content"));
    for (const GiftModel& gift : Data().gifts) {
        AddRow(gift);
    }
    // The rows exist before the controls are wired, so their toggles report to OnToggle by name.
    UIScreen::OnCreate();
    ShowPage(false);
    Data().isSelfGift = false;
    // Zero means no choice yet; GiftAt accepts ids from 1, so OK then does nothing.
    selectedGiftID = 0;
}

void GiftsItem::AddRow(const GiftModel& gift)
{
    eng::Object* content = gift.isAnimated ? animatedGiftContent.Get() : normalGiftContent.Get();
    if (content == nullptr) {
        return;
    }
    eng::Object* row = eng::Instantiate(RowPrefab, content);
    if (row == nullptr) {
        return;
    }
    // OnToggle gets only a name, so the id travels in it: gift 7 becomes the row "7".
    row->SetName(std::to_string(gift.id));
    if (eng::Object* picture = row->FindChild("Image")) {
        if (gift.isAnimated) {
            const std::vector<std::string> frames = GiftArt::Frames(gift.name);
            if (auto* image = picture->GetComponent<eng::Image>()) {
                // The first frame stands in until the sequence player takes over, and remains when
                // the row has no player. Frames never returns an empty list.
                image->SetSprite(frames.front());
            }
            if (auto* player = picture->GetComponent<SpriteSequencePlayer>()) {
                player->SetSprites(frames);
                player->PlaySprites(SpriteSequencePlayer::PlayMode::Loop, 0.5f, 0.0f, 0.0f);
            }
        } else if (auto* image = picture->GetComponent<eng::Image>()) {
            image->SetSprite(GiftArt::Picture(gift.name));
        }
    }
    SetLabel(row->Find("ChipsBG/Chips/Text"), MiscHelper::ToKiloFormat(gift.chips));
    SetLabel(row->Find("CoinBG/Coins/Text"), MiscHelper::ToKiloFormat(gift.coins));
    if (auto* toggle = row->GetComponent<eng::Toggle>()) {
        // The group sits on the page's content, so each page has its own.
        toggle->SetGroup(content->GetComponent<eng::ToggleGroup>());
    }
}

void GiftsItem::ShowPage(bool animated)
{
    isGif = animated;
    if (eng::Object* page = PageOf(normalGiftContent.Get())) {
        page->SetActive(!animated);
    }
    if (eng::Object* page = PageOf(animatedGiftContent.Get())) {
        page->SetActive(animated);
    }
}

void GiftsItem::OnShow()
{
    // OnCreate resets isSelfGift, so the choice is brought back from the user details each time
    // the window is shown.
    const bool toAll = GameModelFactory::Instance().userDetails.isGiftToAllEnabled;
    // The stored choice holds even when the toggle already shows it and reports no change.
    Data().isSelfGift = toAll;
    if (eng::Object* self = GetObject().Find("BG/Self")) {
        if (auto* toggle = self->GetComponent<eng::Toggle>()) {
            // Set without notice, so that restoring the choice does not come back through
            // OnToggle.
            toggle->SetIsOnWithoutNotify(toAll);
        }
    }
}

void GiftsItem::OnClick(const std::string& name)
{
    UIScreen::OnClick(name);
    if (name == "OK") {
        // GiftAt returns null while nothing has been chosen. After a refusal the id is still set,
        // so OK checks the balance afresh.
        const GiftModel* gift = GiftAt(selectedGiftID);
        if (gift != nullptr && CanAfford(*gift)) {
            Send(selectedGiftID);
        }
    } else if (name == "Gift") {
        Hide();
    }
}

void GiftsItem::OnToggle(bool value, const std::string& toggleName)
{
    UIScreen::OnToggle(value, toggleName);
    if (toggleName == "GiftNormal") {
        ShowPage(false);
    } else if (toggleName == "GiftGif") {
        ShowPage(true);
    } else if (toggleName == "Self") {
        Data().isSelfGift = value;
        GameModelFactory::Instance().userDetails.isGiftToAllEnabled = value;
    } else if (const auto id = WireGrammar::TryInt(toggleName); id && value) {
        selectedGiftID = *id;
        const GiftModel* gift = GiftAt(*id);
        // The row is a button in effect: it can be chosen again after a refusal.
        ReleaseRows();
        if (gift != nullptr && CanAfford(*gift)) {
            Send(*id);
        }
    }
}

const GiftModel* GiftsItem::GiftAt(std::int32_t id)
{
    const std::vector<GiftModel>& gifts = Data().gifts;
    // Ids are places in the list counted from 1: with 10 gifts, 10 reads index 9, and 0 or 11
    // gives null. Rows are named by gift.id, so the catalogue must list its gifts in id order
    // starting at 1. The pointer is valid only while the list is unchanged.
    if (id < 1 || static_cast<std::size_t>(id) > gifts.size()) {
        return nullptr;
    }
    return &gifts[static_cast<std::size_t>(id - 1)];
}

bool GiftsItem::CanAfford(const GiftModel& gift)
{
    GameManager* manager = GameManager::Existing();
    MiniGameManager* round = manager == nullptr ? nullptr : manager->currentGameManager;
    if (round != nullptr) {
        // The result is not used; the decision below rests on ExtraChips alone.
        round->HasEnoughChipsToPlay(false);
    }
    // Without a running round there is nothing to spare, so only a gift costing 0 chips passes.
    // With 500 spare, a gift of 500 passes and one of 501 is refused.
    const std::int64_t spare = round == nullptr ? 0 : round->ExtraChips();
    if (spare >= gift.chips) {
        return true;
    }
    // A refusal leaves the picker open, since only Send hides it on this path.
    if (PopupQueueManager* popups = PopupQueueManager::Instance()) {
        popups->SetPopup(LowBalanceTitle, LowBalanceText, "OK", nullptr);
    }
    return false;
}

void GiftsItem::Send(std::int32_t id)
{
    // The picker only announces the id; sending the gift is left to the event's listeners.
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::SendGift, {id});
    Hide();
}

void GiftsItem::Hide()
{
    // A row left on would report no change when pressed again, so the same gift could not be
    // chosen at the next opening.
    ReleaseRows();
    GetObject().SetActive(false);
}

void GiftsItem::ReleaseRows()
{
    // Covers both pages, because the chosen row can be on the one now hidden. Clearing without
    // notice keeps OnToggle from running for each row.
    for (eng::Object* content : {normalGiftContent.Get(), animatedGiftContent.Get()}) {
        if (content == nullptr) {
            continue;
        }
        for (const auto& row : content->Children()) {
            if (auto* toggle = row->GetComponent<eng::Toggle>()) {
                toggle->SetIsOnWithoutNotify(false);
            }
        }
    }
}
