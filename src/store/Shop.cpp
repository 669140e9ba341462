/*
 * Shows the chip and coin packs, the best-buy offer and the player's balance, and hands buy taps
 * to the store component. Showing the popup fills the rows from the last catalogue, asks the lobby
 * for one when there are no chip packs, and listens for lobby responses until it is hidden. Lobby
 * responses, tab changes and a per-frame comparison with the values last shown lead to refills.
 * The selected tab is shared state: it decides the balance, the offer's picture and which list is
 * visible, so it has to be set before those are refreshed.
 */
#include "store/Shop.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "core/ShopData.h"
#include "core/UserDetails.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "lobby/LeagueUI.h"
#include "net/LobbyLeagueEntry.h"
#include "net/LobbyServerRequest.h"
#include "net/SocketManager.h"
#include "net/WireGrammar.h"
#include "slots/SlotsGameController.h"
#include "store/CorvaneIAP.h"
#include "store/StoreWidgets.h"

#include <any>
#include <cmath>

ENG_REGISTER_COMPONENT(Shop);

// Static, so the selected tab is common to all Shop objects and outlives them; OnToggle writes it
// when the chip tab switches.
bool Shop::isChipTab = false;

namespace {

constexpr const char* ChipsTogglePath = "PopupBG/Content/Tabs/Chips";
// Analytics events of the first seven pack rows.
constexpr const char* RowEvents[] = {"Shop_P1_buy_tap", "Shop_P2_buy_tap", "Shop_P3_buy_tap", "Shop_P4_buy_tap",
                                     "Shop_P5_buy_tap", "Shop_P6_buy_tap", "Shop_P7_buy_tap"};

std::string Percent(float value)
{
    // Whole percentages read without a decimal part; others keep one digit.
    const float rounded = std::round(value);
    if (std::fabs(value - rounded) < 0.05f) {
        return std::to_string(static_cast<long long>(rounded));
    }
    std::string text = std::to_string(std::round(value * 10.0f) / 10.0f);
    return text.substr(0, text.find('.') + 2);
}

} // namespace

void Shop::ReadProperties(eng::Properties& properties)
{
    PopupMenuBase::ReadProperties(properties);
    properties.Read("shopItem", shopItem);
    properties.Read("chipsStackIcons", chipsStackIcons);
    // Both scroll views are optional: a reference that is not set is left unread, and FillList
    // skips a list without an object.
    if (properties.HasReference("chipsScrollView")) {
        properties.Reference("chipsScrollView", chipsScrollView);
    }
    if (properties.HasReference("coinsScrollView")) {
        properties.Reference("coinsScrollView", coinsScrollView);
    }
}

void Shop::OnCreate()
{
    PopupMenuBase::OnCreate();
    specialOffer = eng::Ref<eng::Object>(GetObject().Find("PopupBG/Content/Offer"));
    currentAmount = eng::Ref<eng::Object>(GetObject().Find("PopupBG/Content/CurrentBG/Amount"));
    waitingLine.Bind(GetObject().Find("PopupBG/Content/Waiting"));
    // The scene's own text has to be saved here, before the first ShowLeagueBonus overwrites it.
    if (eng::Object* line = GetObject().Find(LeagueLinePath)) {
        if (const auto* text = line->GetComponent<eng::Text>()) {
            generalLeagueLine = text->GetText();
        }
    }
}

void Shop::OnShow()
{
    PopupMenuBase::OnShow();
    GameModelFactory& models = GameModelFactory::Instance();
    // The rows follow the last catalogue even when it holds no chip pack: none of an older one is left.
    PopulateStoreItems();
    // This comes after the fill because coin packs alone make PopulateStoreItems call Arrived,
    // while the wait here is for chip packs.
    if (models.gameData.shopChipsData.empty()) {
        waitingLine.Await("The shop did not load. Please try again later.");
        if (LobbyServerRequest* lobby = SocketManager::Instance().lobbySocket.get()) {
            lobby->RequestShopData();
        }
    }
    if (eng::Object* tab = GetObject().Find(ChipsTogglePath)) {
        if (auto* toggle = tab->GetComponent<eng::Toggle>()) {
            const bool wasOn = toggle->IsOn();
            toggle->SetIsOn(true);
            // A toggle that was on already reports nothing: take the tab from its state, or the rows and
            // the balance would follow the coin list.
            if (wasOn) {
                OnToggle(true, ChipsTab);
            }
        }
    }
    CustomEventManager::Instance().AddListener(CustomEventManager::CustomEvents::ResponseReceivedFromLobby,
                                               CustomEventManager::Listener::Of(this, &Shop::OnLobbyResponse));
    ShowLeagueBonus();
    UpdateCurrentAmountInUI();
}

void Shop::ShowLeagueBonus()
{
    // Outside the league table the scene's general line comes back, not the last league's.
    const LobbyLeagueEntry* league = LeagueUI::LeagueData::At(GameModelFactory::Instance().userDetails.currentLeague - 1);
    StoreWidgets::SetText(GetObject(), LeagueLinePath,
                          league == nullptr ? generalLeagueLine
                                            : LeagueUI::LeagueData::Name(league->id) + " league bonus " +
                                                  std::to_string(league->purchaseBonusPercentage) + "% extra");
}

void Shop::OnHide()
{
    // The listener is named by the same object and method as in OnShow, which is how the
    // registration is found again.
    CustomEventManager::Instance().RemoveListener(CustomEventManager::CustomEvents::ResponseReceivedFromLobby,
                                                  CustomEventManager::Listener::Of(this, &Shop::OnLobbyResponse));
    PopupMenuBase::OnHide();
}

void Shop::OnFrame()
{
    waitingLine.Advance(eng::Time::DeltaTime());
    // The screen below moves its balance without a lobby line (a spin's charge and win at the machine): the
    // shop follows it.
    if (!shownAmount || *shownAmount != CurrentAmount()) {
        UpdateCurrentAmountInUI();
    }
    // The store tells no screen when it becomes ready: its prices and buy buttons come with it.
    const CorvaneIAP* store = CorvaneIAP::Existing();
    const bool storeReady = store != nullptr && store->IsInitialized();
    if (storeReady != shownStoreReady) {
        shownStoreReady = storeReady;
        PopulateStoreItems();
    }
}

void Shop::OnLobbyResponse(const CustomEventManager::Args& args)
{
    // The pointer form of any_cast gives null for an argument that is not a string instead of
    // throwing, and the empty check comes first because front() on an empty list is undefined.
    const std::string* command = args.empty() ? nullptr : std::any_cast<std::string>(&args.front());
    if (command == nullptr) {
        return;
    }
    if (*command == "LtShopData" || *command == "CartData") {
        PopulateStoreItems();
    } else if (*command == "IAPStatus" || *command == "update") {
        // These two commands refresh only the balance; the rows stay as they are.
        UpdateCurrentAmountInUI();
    }
}

void Shop::PopulateStoreItems()
{
    const CorvaneIAP* store = CorvaneIAP::Existing();
    // Recorded at each fill, whoever asked for it, so that OnFrame does not fill the rows a second
    // time for the same readiness.
    shownStoreReady = store != nullptr && store->IsInitialized();
    const GameData& data = GameModelFactory::Instance().gameData;
    FillList(chipsScrollView.Get(), data.shopChipsData, true);
    FillList(coinsScrollView.Get(), data.shopCoinsData, false);
    SetBonusDetails();
    if (!data.shopChipsData.empty() || !data.shopCoinsData.empty()) {
        waitingLine.Arrived();
    }
}

// Row i shows pack i, and existing rows are used before new ones are made. With five rows and
// three packs, rows 0 to 2 are filled and rows 3 and 4 are hidden. A row that cannot be made ends
// the fill; at that point the existing rows are used up, so none is left over to hide.
void Shop::FillList(eng::Object* scrollView, const std::vector<ShopData>& items, bool chipList)
{
    eng::Object* content = scrollView == nullptr ? nullptr : scrollView->Find("View/Content");
    if (content == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        eng::Object* row = content->GetChild(static_cast<int>(i));
        if (row == nullptr) {
            row = eng::Instantiate(shopItem, content);
            if (row == nullptr) {
                return;
            }
        }
        row->SetName(std::to_string(i));
        row->SetActive(true);
        SetItemDetails(*row, items[i], static_cast<int>(i), chipList);
    }
    // Rows are kept for the next catalogue, but one of a pack the last catalogue dropped is neither shown
    // nor tapped.
    for (int i = static_cast<int>(items.size()); i < content->ChildCount(); ++i) {
        content->GetChild(i)->SetActive(false);
    }
}

void Shop::SetItemDetails(eng::Object& row, const ShopData& item, int index, bool chipList)
{
    StoreWidgets::SetActive(row, "Tag", item.bonusIncrementPercentage > 0.0f);
    if (item.bonusIncrementPercentage > 0.0f) {
        StoreWidgets::SetText(row, "Tag/Percent", Percent(item.bonusIncrementPercentage) + "%");
    }
    StoreWidgets::SetText(row, "Info", MiscHelper::ToKiloFormat(item.quantity) + " + League Bonus = " +
                                           MiscHelper::ToKiloFormat(item.totalQuantity));
    // Packs beyond the last icon keep whatever sprite their row already has.
    if (static_cast<std::size_t>(index) < chipsStackIcons.size()) {
        StoreWidgets::SetSprite(row, "Icon", chipsStackIcons[static_cast<std::size_t>(index)]);
    }
    // A row filled before has renamed its button to its index.
    const std::string name = std::to_string(index);
    eng::Object* buy = row.FindChild("Buy");
    if (buy == nullptr) {
        buy = row.FindChild(name);
    }
    auto* button = buy == nullptr ? nullptr : buy->GetComponent<eng::Button>();
    if (button == nullptr) {
        return;
    }
    buy->SetName(name);
    // Rows are filled again with each catalogue and each change of the store's readiness; without
    // this, one tap would run BuyHandler once for every earlier fill.
    button->onClick.RemoveAllListeners();
    const std::string label = StoreWidgets::PriceLabel(item.bundleIdentifier, "Loading");
    StoreWidgets::SetText(*buy, "Text", label);
    StoreWidgets::SetBuyable(*buy, "", item.bundleIdentifier);
    // A pack without a known price gets no tap handler. Since the old ones are already gone, its
    // button stays without effect until a later fill finds a price.
    if (!CorvaneIAP::PricePair(item.bundleIdentifier)) {
        return;
    }
    eng::Ref<Shop> self(this);
    // The handler keeps the row's index, not the pack, so a tap looks the pack up in the catalogue
    // of that moment. The reference is checked at the tap because the button may outlive the shop.
    button->onClick.AddListener([self, name, chipList] {
        if (Shop* shop = self.Get()) {
            shop->PlayEffect(ClickSound);
            shop->BuyHandler(name, chipList);
        }
    });
}

// Only the first best-buy entry is shown, and OnClick buys that same entry. The picture follows
// isChipTab, so this has to run again after a tab change.
void Shop::SetBonusDetails()
{
    const GameData& data = GameModelFactory::Instance().gameData;
    eng::Object* offer = specialOffer.Get();
    if (offer == nullptr) {
        return;
    }
    // Without an offer there is nothing to price or to buy.
    offer->SetActive(!data.shopBestBuyData.empty());
    if (data.shopBestBuyData.empty()) {
        return;
    }
    const ShopData& best = data.shopBestBuyData.front();
    StoreWidgets::SetActive(*offer, "ChipImage", isChipTab);
    StoreWidgets::SetActive(*offer, "CoinImage", !isChipTab);
    StoreWidgets::SetText(*offer, "PriceBG/New", StoreWidgets::PriceLabel(best.bundleIdentifier, "Loading"));
    StoreWidgets::SetBuyable(*offer, "OfferBuy", best.bundleIdentifier);
    StoreWidgets::SetText(*offer, "Quantity", MiscHelper::ToKiloFormat(best.quantity));
    StoreWidgets::SetText(*offer, "BonusPercent", "+" + Percent(best.bonusPercentage) + "% FREE");
}

// Coins come from the user's details on each scene, but chips depend on where the player is: the
// lobby balance, the machine's own count at Slots, otherwise the in-game chips. Without a
// GameManager the scene counts as the lobby, and Slots without its controller falls back to the
// in-game chips.
std::int64_t Shop::CurrentAmount() const
{
    const UserDetails& user = GameModelFactory::Instance().userDetails;
    if (!isChipTab) {
        return user.Coins();
    }
    // The balance the player sees on the screen below: the machine runs its own at Slots.
    const GameManager* manager = GameManager::Existing();
    const std::string_view scene = manager == nullptr ? GameManager::SceneLobby : manager->LoadedSceneName();
    const SlotsGameController* slots = SlotsGameController::Instance();
    if (scene == GameManager::SceneLobby) {
        return user.Chips();
    }
    if (scene == GameManager::SceneSlots && slots != nullptr) {
        return slots->userChips;
    }
    return user.InChips();
}

void Shop::UpdateCurrentAmountInUI()
{
    eng::Object* amount = currentAmount.Get();
    if (amount == nullptr) {
        return;
    }
    const std::int64_t value = CurrentAmount();
    // The raw value is remembered, not its shortened text, so OnFrame notices even a change that
    // the text does not show.
    shownAmount = value;
    StoreWidgets::SetText(*amount, "", MiscHelper::ToKiloFormat(value));
}

// Turns the button's name back into a position: "2" in the chip list buys shopChipsData[2] and
// carries the event "Shop_P3_buy_tap".
void Shop::BuyHandler(const std::string& name, bool chipList)
{
    const GameData& data = GameModelFactory::Instance().gameData;
    const std::vector<ShopData>& items = chipList ? data.shopChipsData : data.shopCoinsData;
    const std::optional<std::int32_t> index = WireGrammar::TryInt(name);
    // The catalogue may have become shorter since the row was filled, so the index is checked
    // against the list as it is now.
    if (!index || *index < 0 || static_cast<std::size_t>(*index) >= items.size()) {
        return;
    }
    CorvaneIAP* store = CorvaneIAP::Instance();
    if (store == nullptr) {
        return;
    }
    // RowEvents has seven entries, for indexes 0 to 6; a later row is bought with an empty event
    // name, as reading on would leave the array.
    const std::string event = *index < 7 ? RowEvents[*index] : "";
    store->Buy(items[static_cast<std::size_t>(*index)], "shop", event);
}

void Shop::OnClick(const std::string& name)
{
    PopupMenuBase::OnClick(name);
    // The pack rows do not buy through here; their buttons carry their own handlers, set in
    // SetItemDetails.
    if (name != "OfferBuy") {
        return;
    }
    const GameData& data = GameModelFactory::Instance().gameData;
    CorvaneIAP* store = CorvaneIAP::Instance();
    if (store != nullptr && !data.shopBestBuyData.empty()) {
        store->Buy(data.shopBestBuyData.front(), "bestbuy", "Shop_spl_offer_buy_tap");
    }
}

void Shop::OnToggle(bool value, const std::string& toggleName)
{
    PopupMenuBase::OnToggle(value, toggleName);
    const std::string tab = std::string("PopupBG/Content/Tabs/") + toggleName;
    StoreWidgets::SetActive(GetObject(), tab + "/Inactive", !value);
    StoreWidgets::SetActive(GetObject(), tab + "/Active", value);
    // The chip toggle alone drives both lists: switched off, it shows the coin icon and the coin
    // list. Other toggles change just their own Active and Inactive pictures and refresh the
    // balance.
    if (toggleName == ChipsTab) {
        StoreWidgets::SetActive(GetObject(), "PopupBG/Content/CurrentBG/Icon/Chip", value);
        StoreWidgets::SetActive(GetObject(), "PopupBG/Content/CurrentBG/Icon/Coin", !value);
        // Set before SetBonusDetails and UpdateCurrentAmountInUI, which both read it; later, they
        // would show the picture and balance of the tab just left.
        isChipTab = value;
        if (eng::Object* chips = chipsScrollView.Get()) {
            chips->SetActive(value);
        }
        if (eng::Object* coins = coinsScrollView.Get()) {
            coins->SetActive(!value);
        }
        SetBonusDetails();
    }
    UpdateCurrentAmountInUI();
}

void Shop::GoBack()
{
    // The hook is optional; when none is set, the shop closes without logging.
    if (const auto& logEvent = SocketManager::Instance().hooks.logEvent) {
        logEvent("Shop_close_button");
    }
    PopupMenuBase::GoBack();
}
