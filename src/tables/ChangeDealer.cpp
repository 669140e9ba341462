/*
 * Fills the popup's rows once from the lobby's dealer list, then works out on each show which
 * dealers the user can buy. A purchase runs from a row's button through OnDealerBuy, which changes
 * the user's dealer locally and sends the request, to ResponseReceivedFromServer, which settles
 * the rows and goes back. Two ids carry the state between these steps: selectedDealerID is the
 * dealer the rows show as current, and newDealerId the one being asked for. The server's answer is
 * heard only between OnShow and OnHide.
 */
#include "tables/ChangeDealer.h"

#include "core/DataAsset.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/LobbyServerResponse.h"
#include "net/ServerRequestBase.h"
#include "net/ServerResponseBase.h"
#include "tables/GameServerRequest.h"
#include "tables/MiniGameManager.h"

ENG_REGISTER_COMPONENT(ChangeDealer);

namespace {

using Events = CustomEventManager::CustomEvents;

const std::vector<LobbyDealerEntry>& Dealers()
{
    return GameModelFactory::Instance().gameData.dealerData;
}

} // namespace

void ChangeDealer::Wire()
{
    // The lobby interpreter fills GameData's dealer list itself; the popup keeps the default dealer's id.
    LobbyServerResponse::Services().setDefaultDealerId = [](std::int32_t dealerId) { defaultDealerId = dealerId; };
}

// Rows are found by the dealer id written in decimal, so dealer 3 is the child "3". The result is
// null without a content object or a matching row, and SetUsable accepts that null.
eng::Object* ChangeDealer::RowOf(std::int32_t dealerId) const
{
    eng::Object* rows = content.Get();
    return rows == nullptr ? nullptr : rows->FindChild(std::to_string(dealerId));
}

// A missing row, part or button is passed over, so callers need not check what RowOf gave them.
void ChangeDealer::SetUsable(eng::Object* row, const char* path, bool usable)
{
    eng::Object* part = row == nullptr ? nullptr : row->Find(path);
    if (auto* button = part == nullptr ? nullptr : part->GetComponent<eng::Button>()) {
        button->SetInteractable(usable);
    }
}

void ChangeDealer::OnCreate()
{
    eng::Object& self = GetObject();
    // A content object that is already set is kept; the fixed path is only the fallback.
    if (!content) {
        content = eng::Ref<eng::Object>(self.Find("BG/Content"));
    }
    const DataAsset data = DataAsset::Load();
    if (eng::Object* rows = content.Get()) {
        // All rows are hidden first and the loop below shows those with a dealer in the list, so a
        // row without one stays hidden.
        for (const auto& row : rows->Children()) {
            row->SetActive(false);
        }
    }
    // The button callbacks reach the popup through this handle and do nothing once it is gone; a
    // captured raw pointer could dangle.
    eng::Ref<ChangeDealer> handle(this);
    for (const DealerData& dealer : Dealers()) {
        eng::Object* row = RowOf(dealer.id);
        if (row == nullptr) {
            continue;
        }
        eng::Object* costLabel = row->Find("Buy/Cost");
        if (auto* cost = costLabel == nullptr ? nullptr : costLabel->GetComponent<eng::Text>()) {
            cost->SetText(dealer.chipCost == 0 ? std::string("Free") : MiscHelper::ToKiloFormat(dealer.chipCost));
        }
        const std::vector<std::string>& pictures = data.dealers.sprites;
        // An index below zero or past the last picture leaves the row's image as it is.
        if (dealer.imageIndex >= 0 && static_cast<std::size_t>(dealer.imageIndex) < pictures.size()) {
            eng::Object* picture = row->Find("Panel/Mask/Image");
            if (auto* image = picture == nullptr ? nullptr : picture->GetComponent<eng::Image>()) {
                image->SetSprite(pictures[static_cast<std::size_t>(dealer.imageIndex)]);
            }
        }
        // The price button and the picture both buy the same dealer; a part without a button gets
        // no listener.
        for (const char* path : {"Buy", "Panel/Mask/Image"}) {
            eng::Object* part = row->Find(path);
            if (auto* button = part == nullptr ? nullptr : part->GetComponent<eng::Button>()) {
                const std::int32_t id = dealer.id;
                MiscHelper::AddListener(*button, [handle, id] {
                    if (ChangeDealer* popup = handle.Get()) {
                        popup->OnDealerBuy(id);
                    }
                });
            }
        }
        row->SetActive(true);
    }
    UIScreen::OnCreate();
    selectedDealerID = GameModelFactory::Instance().userDetails.dealerID;
    newDealerId = selectedDealerID;
    // Both ids are equal here, so SetDealer ends by greying this dealer's "Buy". When the user has
    // the default dealer, the greying waits for OnShow.
    if (selectedDealerID != defaultDealerId) {
        SetDealer();
    }
}

void ChangeDealer::OnShow()
{
    Listen(true);
    selectedDealerID = GameModelFactory::Instance().userDetails.dealerID;
    const GameManager* manager = GameManager::Existing();
    const MiniGameManager* round = manager == nullptr ? nullptr : manager->currentGameManager;
    // Without a running round there are no spare chips, which leaves only dealers with no price to
    // choose from.
    const std::int64_t spare = round == nullptr ? 0 : round->ExtraChips();
    for (const DealerData& dealer : Dealers()) {
        eng::Object* row = RowOf(dealer.id);
        // With 500 spare chips, dealers priced 0 and 500 can be bought and one priced 800 cannot.
        // The current dealer is greyed whatever its price.
        const bool usable = spare >= dealer.chipCost && dealer.id != selectedDealerID;
        SetUsable(row, "Buy", usable);
        SetUsable(row, "Panel/Mask/Image", usable);
    }
}

void ChangeDealer::OnHide()
{
    Listen(false);
}

void ChangeDealer::Listen(bool add)
{
    // The flag makes repeated calls harmless: a second show adds no second listener, which would
    // handle each answer twice.
    if (add == listening) {
        return;
    }
    listening = add;
    const auto listener = CustomEventManager::Listener::Of<ChangeDealer>(this, &ChangeDealer::ResponseReceivedFromServer);
    if (add) {
        CustomEventManager::Instance().AddListener(Events::ResponseReceivedFromGame, listener);
    } else {
        CustomEventManager::Instance().RemoveListener(Events::ResponseReceivedFromGame, listener);
    }
}

void ChangeDealer::OnDealerBuy(std::int32_t dealerId)
{
    // selectedDealerID keeps the old dealer until the answer arrives, because SetDealer needs both
    // ids to swap the two rows.
    newDealerId = dealerId;
    // The user's dealer changes before the server's word; the next "DEALER" settles it.
    GameModelFactory::Instance().userDetails.SetDealerID(dealerId);
    GameServerRequest::SendToCurrentGame(ServerRequestBase::GameRequests::ChangeDealer);
}

void ChangeDealer::ResponseReceivedFromServer(const CustomEventManager::Args& args)
{
    if (CustomEventManager::TextArgument(args, 0) == ServerResponseBase::Dealer) {
        SetDealer();
        GoBack();
    }
}

void ChangeDealer::SetDealer()
{
    // The old row is enabled before the new one is greyed. If both ids name the same dealer, the
    // later call wins and its button ends greyed.
    SetUsable(RowOf(selectedDealerID), "Buy", true);
    SetUsable(RowOf(newDealerId), "Buy", false);
    selectedDealerID = newDealerId;
}

void ChangeDealer::OnClick(const std::string& name)
{
    UIScreen::OnClick(name);
    if (name == "Close") {
        GetObject().SetActive(false);
    }
}
