/*
 * Takes a purchase through the platform store and keeps it open there until the lobby has
 * confirmed it. Buy checks the pack, announces it and opens the store; ProcessPurchase then queues
 * the transaction in purchasedProduct, reports it and answers Pending. ConfirmPendingPurchase
 * later closes it at the store and removes it from the queue. Reports need a live lobby session,
 * and the connection's generation tells which of them can still be answered. The sale type is
 * stored per transaction, so a purchase delivered again on a later run keeps the offer it was
 * bought as.
 */
#include "store/CorvaneIAP.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/PlayerPrefData.h"
#include "core/PopupQueueManager.h"
#include "core/ShopData.h"
#include "core/UserDetails.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/services/Services.h"
#include "net/LobbyServerRequest.h"
#include "net/LobbyServerResponse.h"
#include "net/LobbySession.h"
#include "net/SessionBalance.h"
#include "net/SocketManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>

ENG_REGISTER_COMPONENT(CorvaneIAP);

namespace {

using Product = eng::StoreService::Product;

// One level of the receipt: the text under key of a JSON object, or none.
std::optional<std::string> TextField(const std::string& json, const char* key)
{
    // A parse error gives a discarded value instead of an exception, and the object test turns it
    // away.
    nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (!document.is_object()) {
        return std::nullopt;
    }
    auto it = document.find(key);
    if (it == document.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

} // namespace

CorvaneIAP* CorvaneIAP::Instance()
{
    if (CorvaneIAP* existing = Existing()) {
        return existing;
    }
    // Without a running app no object is created, so callers must be ready for null.
    if (eng::App::Current() == nullptr) {
        return nullptr;
    }
    eng::Object& object = eng::Object::Create(ObjectName);
    object.AddComponent<CorvaneIAP>();
    return Existing();
}

void CorvaneIAP::Wire(GameManager&)
{
    LobbyServerResponse::Hooks& hooks = LobbyServerResponse::Services();
    hooks.startStore = [] {
        if (CorvaneIAP* store = Instance()) {
            store->Init();
        }
    };
    hooks.reportPendingPurchases = [](bool oneAtATime) {
        if (CorvaneIAP* store = Instance()) {
            store->ReportPendingPurchases(oneAtATime);
        }
    };
    hooks.clearPurchaseReportInProgress = [](bool refused, const std::string& productId) {
        // Settling an answer does not create the store as the other hooks do: without an instance
        // no report is waiting.
        if (CorvaneIAP* store = Existing()) {
            store->ClearReportInProgress(refused, productId);
        }
    };
    hooks.confirmPurchase = [](const std::string& storeProductId) {
        CorvaneIAP* store = Instance();
        return store != nullptr && store->ConfirmPendingPurchase(storeProductId);
    };
}

void CorvaneIAP::OnCreate()
{
    Singleton<CorvaneIAP>::OnCreate();
}

void CorvaneIAP::OnDestroyed()
{
    // The service was given this component as its listener in Init and must not call it once it is
    // gone. A duplicate being discarded skips the removal.
    if (!isDuplicateInstanceBeingDestroyed) {
        if (eng::StoreService* service = Service()) {
            service->RemoveListener(*this);
        }
    }
    Singleton<CorvaneIAP>::OnDestroyed();
}

eng::StoreService* CorvaneIAP::Service()
{
    eng::Services* services = eng::Services::Current();
    return services != nullptr ? &services->Store() : nullptr;
}

void CorvaneIAP::Init()
{
    eng::StoreService* service = Service();
    if (service == nullptr) {
        eng::Log::Error("[CorvaneIAP] - no purchase service on this device");
        return;
    }
    eng::Log::Info("Initializing CorvaneIAP");
    // The product ids must be in GameData by now. The outcome comes back through OnInitialized or
    // OnInitializeFailed.
    service->Initialize(GameModelFactory::Instance().gameData.iapProductIds, *this);
}

void CorvaneIAP::OnInitialized()
{
    controller = Service();
    extensions = controller != nullptr;
    eng::Log::Info("[CorvaneIAP] - queryInventorySuccess");
    if (controller == nullptr) {
        return;
    }
    std::map<std::string, std::string>& prices = GameModelFactory::Instance().gameData.productPriceDetails;
    // The table is rebuilt from the store's current products, so no price lingers for a pack that
    // has since dropped out. An entry is the currency and the price joined by a comma, such as
    // "INR,99.00", which PricePair takes apart again.
    prices.clear();
    for (const Product& product : controller->Products()) {
        eng::Log::Info("[CorvaneIAP] - product availableToPurchase: " + std::string(product.availableToPurchase ? "True" : "False") +
                       ", hasReceipt: " + (product.hasReceipt ? "True" : "False") + ", id: " + product.definitionId +
                       ", storeSpecificId: " + product.storeSpecificId + ", type: Consumable, title: " +
                       product.localizedTitle + ", description: " + product.localizedDescription + ", price: " +
                       product.localizedPrice + ", priceString: " + product.localizedPriceString +
                       ", currency: " + product.isoCurrencyCode);
        // The price is the store's decimal text, '.' whatever the device's language.
        prices[product.storeSpecificId] = product.isoCurrencyCode + "," + product.localizedPrice;
    }
}

void CorvaneIAP::OnInitializeFailed(eng::StoreService::InitFailureReason reason)
{
    eng::Log::Info("[CorvaneIAP] - queryInventoryFailed: " + std::string(eng::StoreService::ReasonName(reason)));
}

bool CorvaneIAP::CanPurchase(const std::string& productId) const
{
    // Tested first, because the lookup below goes through the controller.
    if (!IsInitialized()) {
        eng::Log::Info("[CorvaneIAP] - PurchaseProduct " + productId + " FAIL. 'CorvaneIAP' Not initialized.");
        return false;
    }
    const Product* product = controller->FindProduct(productId);
    if (product == nullptr || !product->availableToPurchase) {
        eng::Log::Error("[CorvaneIAP] - SpecifiedId, " + productId +
                        (product == nullptr ? " product is not found in list" : " product is NOT availableToPurchase"));
        return false;
    }
    return true;
}

bool CorvaneIAP::HasPendingPurchase(const std::string& productId) const
{
    // A refused purchase counts too: it stays queued and keeps its pack from being bought again.
    return std::any_of(purchasedProduct.begin(), purchasedProduct.end(),
                       [&productId](const PendingPurchase& pending) { return pending.product.definitionId == productId; });
}

bool CorvaneIAP::WasRefused(const std::string& productId) const
{
    return std::any_of(purchasedProduct.begin(), purchasedProduct.end(), [&productId](const PendingPurchase& pending) {
        return pending.product.definitionId == productId && pending.refused;
    });
}

void CorvaneIAP::ClearReportInProgress(bool refused, const std::string& productId)
{
    // Reset ahead of the early return, so any answer lets ReportPendingPurchases send the next
    // report in its one-at-a-time mode.
    reportConnection.reset();
    const LobbyServerRequest* lobby = ReadyLobby();
    // Owed answers belong to one connection. With none owed, no live session or a newer generation
    // there is nothing to settle.
    if (answersOwed.empty() || lobby == nullptr || answersOwedOn != lobby->Generation()) {
        return;
    }
    // Answers come in the lobby's order, not the reports': each settles the report of the pack it names.
    const auto names = [this, &productId](const std::string& transactionId) {
        // The list of owed answers holds transaction ids while the answer names a pack, so the
        // queue links the two. Either of the pack's ids will do.
        return std::any_of(purchasedProduct.begin(), purchasedProduct.end(), [&](const PendingPurchase& pending) {
            return pending.product.transactionId == transactionId &&
                   (pending.product.storeSpecificId == productId || pending.product.definitionId == productId);
        });
    };
    auto owed = std::find_if(answersOwed.begin(), answersOwed.end(), names);
    if (owed == answersOwed.end()) {
        // An answer that names no owed pack settles the oldest report. With T1 for pack A and T2
        // for pack B owed, an answer for B removes T2, and one for an unknown pack removes T1.
        owed = answersOwed.begin();
    }
    // Copied before the erase, which destroys the string the iterator points to.
    const std::string answered = *owed;
    answersOwed.erase(owed);
    if (!refused) {
        return;
    }
    // The refused purchase stays in the queue and open at the store; the flag changes what Buy and
    // the confirmation timer tell the player. An accepted one is removed by
    // ConfirmPendingPurchase, not here.
    for (PendingPurchase& pending : purchasedProduct) {
        if (pending.product.transactionId == answered) {
            pending.refused = true;
        }
    }
}

bool CorvaneIAP::PurchaseProduct(const std::string& productId)
{
    if (!CanPurchase(productId)) {
        return false;
    }
    eng::Log::Info("[CorvaneIAP] - Trying to purchase item with ID, " + productId);
    if (GameManager* manager = GameManager::Existing()) {
        // Paused before the store is called, so that EndPurchaseInProgress finds the pause when
        // the answer comes.
        manager->SetGameState(GameManager::GameState::Pause);
    }
    controller->InitiatePurchase(productId);
    // True means the store was asked, not that the pack was bought; the outcome arrives in
    // ProcessPurchase or OnPurchaseFailed.
    return true;
}

bool CorvaneIAP::Buy(const ShopData& item, const std::string& saleType, const std::string& analyticsEvent)
{
    GameManager* manager = GameManager::Existing();
    // shopClicked lets one purchase run at a time. It is set below and cleared by
    // EndPurchaseInProgress or when the purchase fails to start.
    if (manager == nullptr || manager->shopClicked) {
        return false;
    }
    // The store would refuse these: announcing them would tell the lobby of a purchase that cannot happen,
    // and the open one keeps the offer it was bought as.
    if (!CanPurchase(item.bundleIdentifier)) {
        return false;
    }
    if (HasPendingPurchase(item.bundleIdentifier)) {
        eng::Log::Info("[CorvaneIAP] - PurchaseProduct " + item.bundleIdentifier +
                       " refused: its last purchase waits for the lobby's confirmation");
        // The store keeps a refused purchase open until the next sign-in reports it again: the pack cannot
        // be bought meanwhile, and nothing is being confirmed.
        if (PopupQueueManager* popups = PopupQueueManager::Existing()) {
            popups->SetToast(FailureNoticeSeconds,
                             WasRefused(item.bundleIdentifier) ? PackRefusedMessage : PackStillOpenMessage);
        }
        return false;
    }
    manager->shopClicked = true;
    const std::string time = LocalTimeStamp();
    // Must be set before the store is asked, because ProcessPurchase reads it to label the new
    // transaction.
    GameModelFactory::Instance().userDetails.iapSaleType = saleType;
    if (const auto& logEvent = SocketManager::Instance().hooks.logEvent; logEvent && !analyticsEvent.empty()) {
        logEvent(analyticsEvent);
    }
    // A pack without a known price is announced as "INR" and "0" instead of stopping the purchase.
    const auto price = PricePair(item.bundleIdentifier).value_or(std::make_pair(std::string("INR"), std::string("0")));
    // The announcement is skipped when there is no lobby connection; the purchase itself goes
    // ahead.
    if (LobbyServerRequest* lobby = SocketManager::Instance().lobbySocket.get()) {
        lobby->IAPInit(item.bundleIdentifier, price.first, price.second, saleType, time);
    }
    if (!PurchaseProduct(item.bundleIdentifier)) {
        // No sheet opened, so no store answer will ever clear the guard: clear it here or every later buy
        // tap would be ignored.
        manager->shopClicked = false;
        return false;
    }
    return true;
}

eng::StoreService::ProcessingResult CorvaneIAP::ProcessPurchase(const Product& product)
{
    eng::Log::Info("[CorvaneIAP] - Purchased item, storeSpecific_ID : " + product.storeSpecificId);
    eng::Log::Info("[CorvaneIAP] - Purchased item, CorvaneIAP_ID : " + product.definitionId);
    eng::Log::Info(std::string("[CorvaneIAP] - Purchased item, HasReceipt : ") + (product.hasReceipt ? "True" : "False"));
    // ConfirmPendingPurchase leaves an id here when the lobby confirmed a purchase before the
    // store was initialised. The store now delivers it again: Complete closes it, and the erase
    // uses the record up.
    if (acknowledgedTransactions.erase(product.transactionId) != 0) {
        eng::Log::Info("[CorvaneIAP] - purchase of " + product.definitionId + " was acknowledged already; confirming");
        return eng::StoreService::ProcessingResult::Complete;
    }
    std::optional<std::string> token = ReadPurchaseToken(product.receipt);
    // The transaction id decides whether a purchase is known. A known one is refreshed in place,
    // so it is neither queued twice nor reported from here.
    for (PendingPurchase& known : purchasedProduct) {
        if (known.product.transactionId != product.transactionId) {
            continue;
        }
        // Delivered again (a new initialisation): already reported or waiting for the next sign-in.
        known.product = product;
        return eng::StoreService::ProcessingResult::Pending;
    }
    // Tested after the search for a known transaction, so a purchase already queued with its token
    // is not finished as unusable when a later delivery lacks one.
    if (!token) {
        return FinishUnusablePurchase(product);
    }
    PendingPurchase purchase;
    purchase.product = product;
    purchase.purchaseToken = std::move(token);
    const std::string saleTypeKey = std::string(SaleTypeKeyPrefix) + product.transactionId;
    // The queue is empty after a restart, but this key survives. A transaction T7 first seen with
    // the sale type "shop" finds "shop" here on the next run and so is not taken for a new
    // purchase.
    const std::string kept = PlayerPrefData::GetStringValue(saleTypeKey);
    // A transaction met for the first time was just bought on this run, as the offer last tapped.
    const bool boughtNow = kept.empty();
    if (boughtNow) {
        const std::string& tapped = GameModelFactory::Instance().userDetails.iapSaleType;
        // An empty sale type becomes "shop" also because an empty stored value would make the
        // transaction look new on its next delivery.
        purchase.saleType = tapped.empty() ? "shop" : tapped;
        PlayerPrefData::SetStringValue(saleTypeKey, purchase.saleType);
    } else {
        purchase.saleType = kept;
    }
    // Queued before it is reported, since answers and confirmations are matched against this list.
    purchasedProduct.push_back(purchase);
    // A purchase left over from an earlier run must not clear the guard or the pause of one the
    // player is making now.
    if (boughtNow) {
        // The store's half is done: the shop is free again while the report waits for its acknowledgement.
        EndPurchaseInProgress();
    }
    SendPurchaseStatusToSever(purchasedProduct.back());
    AwaitConfirmation(product.transactionId);
    return eng::StoreService::ProcessingResult::Pending;
}

void CorvaneIAP::AwaitConfirmation(const std::string& transactionId)
{
    eng::Ref<CorvaneIAP> self(this);
    // The timer may outlive both the component and the product passed in, so it holds a reference
    // it can test and its own copy of the id.
    Invoke(ConfirmationWaitSeconds, [self, transactionId] {
        CorvaneIAP* store = self.Get();
        if (store == nullptr) {
            return;
        }
        // Confirmed or refused, the purchase was answered and its dialog has told the player; each purchase
        // waits for its own answer, whatever other packs were answered meanwhile.
        const bool waiting = std::any_of(store->purchasedProduct.begin(), store->purchasedProduct.end(),
            [&transactionId](const PendingPurchase& pending) {
                return pending.product.transactionId == transactionId && !pending.refused;
            });
        if (!waiting) {
            return;
        }
        eng::Log::Info("[CorvaneIAP] - the lobby has not confirmed the purchase yet");
        if (PopupQueueManager* popups = PopupQueueManager::Existing()) {
            popups->SetToast(FailureNoticeSeconds, ConfirmingMessage);
        }
    });
}

eng::StoreService::ProcessingResult CorvaneIAP::FinishUnusablePurchase(const Product& product)
{
    // Without a token the server could never check the purchase, and a transaction left open would make
    // the store refuse this pack for good: finish it and let the player know.
    eng::Log::Warning("[CorvaneIAP] - purchase of " + product.definitionId +
                      " finished unusable: its receipt carries no purchase token");
    // Done here because this path returns before ProcessPurchase reaches its own call.
    EndPurchaseInProgress();
    if (PopupQueueManager* popups = PopupQueueManager::Existing()) {
        popups->SetPopup(UnusablePurchaseMessage, "OK", nullptr);
        // A purchase is the session's, wherever the store's answer finds the player.
        popups->SetOwner(UnusablePurchaseMessage, PopupWindow::Owner::Session);
    }
    return eng::StoreService::ProcessingResult::Complete;
}

void CorvaneIAP::EndPurchaseInProgress()
{
    if (GameManager* manager = GameManager::Existing()) {
        manager->shopClicked = false;
        // Only a pause is undone, so a delivery that finds the game in another state leaves that
        // state alone.
        if (manager->GetGameState() == GameManager::GameState::Pause) {
            manager->SetGameState(manager->previousGameState);
        }
    }
}

std::string CorvaneIAP::FailureNotice(eng::StoreService::PurchaseFailureReason reason)
{
    using Reason = eng::StoreService::PurchaseFailureReason;
    switch (reason) {
    case Reason::UserCancelled: return "Purchase cancelled";
    case Reason::PaymentDeclined: return "Payment declined";
    default: return "Purchase could not be completed";
    }
}

void CorvaneIAP::OnPurchaseFailed(const Product& product, eng::StoreService::PurchaseFailureReason reason)
{
    // Comes first and does not depend on the popup manager: even when no notice can be shown, the
    // shop is free again.
    EndPurchaseInProgress();
    eng::Log::Info("[CorvaneIAP] - OnPurchaseFailed: FAIL. Product: '" + product.storeSpecificId +
                   "', PurchaseFailureReason: " + std::string(eng::StoreService::ReasonName(reason)));
    if (PopupQueueManager* popups = PopupQueueManager::Existing()) {
        popups->SetToast(FailureNoticeSeconds, FailureNotice(reason));
    }
}

std::optional<std::string> CorvaneIAP::ReadPurchaseToken(const std::string& receipt)
{
    eng::Log::Info("parsing json ");
    // Each level is a string that itself holds JSON, so the receipt is parsed three times:
    // "Payload" in the receipt, "json" in the payload, "purchaseToken" in that.
    std::optional<std::string> payload = TextField(receipt, "Payload");
    if (!payload) {
        eng::Log::Warning("parsing json failed: the receipt has no payload");
        return std::nullopt;
    }
    eng::Log::Info("parsing json success");
    std::optional<std::string> inner = TextField(*payload, "json");
    std::optional<std::string> token = inner ? TextField(*inner, "purchaseToken") : std::nullopt;
    // An empty token counts as none, so ProcessPurchase finishes the purchase as unusable.
    if (!token || token->empty()) {
        eng::Log::Warning("parsing json failed: the receipt has no purchase token");
        return std::nullopt;
    }
    return token;
}

void CorvaneIAP::SendPurchaseStatusToSever(const PendingPurchase& purchase)
{
    if (!purchase.purchaseToken) {
        return;
    }
    const Product& product = purchase.product;
    const std::string time = LocalTimeStamp();
    LobbyServerRequest* lobby = ReadyLobby();
    // Without a live session nothing is recorded or sent. The purchase stays queued for
    // ReportPendingPurchases.
    if (lobby == nullptr) {
        return;
    }
    // Answers owed on an earlier connection never come.
    if (answersOwedOn != lobby->Generation()) {
        answersOwed.clear();
        answersOwedOn = lobby->Generation();
    }
    // The bookkeeping is complete before IAPUpdate writes, so an answer handled at once already
    // finds its report among those owed.
    reportConnection = lobby->Generation();
    answersOwed.push_back(product.transactionId);
    reportedThisSession.insert(product.transactionId);
    // A new report gives a refused purchase another chance. The flag is cleared in the queue by
    // transaction id, because the argument may be a copy, as it is when ReportPendingPurchases
    // calls.
    for (PendingPurchase& pending : purchasedProduct) {
        if (pending.product.transactionId == product.transactionId) {
            pending.refused = false;
        }
    }
    lobby->IAPUpdate(product.definitionId, product.transactionId, product.isoCurrencyCode, product.localizedPrice,
                     "Success", *purchase.purchaseToken, purchase.saleType, time);
    // Its balance line and its answer may come in either order: the session's balance counts it once.
    SessionBalance::PurchaseReported();
}

bool CorvaneIAP::isIapRequestSentToServer() const
{
    // A report written to a connection that has closed since will never be acknowledged.
    const LobbyServerRequest* lobby = ReadyLobby();
    // Once an answer has emptied reportConnection this is false, and so it is when the session is
    // not live.
    return reportConnection && lobby != nullptr && lobby->Generation() == *reportConnection;
}

LobbyServerRequest* CorvaneIAP::ReadyLobby() const
{
    // Null unless the session is live, even if a socket exists, so callers need a single test
    // before they write.
    return LobbySession::IsLive() ? SocketManager::Instance().lobbySocket.get() : nullptr;
}

void CorvaneIAP::ReportPendingPurchases(bool oneAtATime)
{
    // A new connection has had no reports yet, so what was sent on the previous one is forgotten.
    if (const LobbyServerRequest* lobby = ReadyLobby(); lobby != nullptr && reportedSession != lobby->Generation()) {
        reportedThisSession.clear();
        reportedSession = lobby->Generation();
    }
    if (!oneAtATime) {
        // A sign-in starts a session of its own: every pending purchase is reported to it.
        reportedThisSession.clear();
    }
    // A report may be acknowledged and removed at once, so walk a copy.
    const std::vector<PendingPurchase> pending = purchasedProduct;
    for (const PendingPurchase& purchase : pending) {
        // With T1 and T2 pending, the first one-at-a-time call sends T1 and then skips T2, as a
        // report is under way. After the answer, the next call passes over T1, already reported in
        // this session, and sends T2. In the other mode both go out in one call.
        if (oneAtATime && (isIapRequestSentToServer() || reportedThisSession.count(purchase.product.transactionId) != 0)) {
            continue;
        }
        SendPurchaseStatusToSever(purchase);
    }
}

bool CorvaneIAP::ConfirmPendingPurchase(const std::string& storeSpecificId)
{
    // The first match is taken, so of two open purchases of one pack the older is confirmed.
    for (auto it = purchasedProduct.begin(); it != purchasedProduct.end(); ++it) {
        if (it->product.storeSpecificId != storeSpecificId) {
            continue;
        }
        if (IsInitialized()) {
            controller->ConfirmPendingPurchase(it->product.definitionId);
        } else {
            // The store cannot be told yet, so the id is kept until ProcessPurchase meets the
            // transaction again.
            acknowledgedTransactions.insert(it->product.transactionId);
        }
        eng::Log::Info("[CorvaneIAP] - purchase of " + it->product.definitionId + " confirmed");
        // Has to precede the erase, since the key is built from the entry. Without this the store
        // would gather one sale type for each purchase.
        PlayerPrefData::SetStringValue(std::string(SaleTypeKeyPrefix) + it->product.transactionId, "");
        purchasedProduct.erase(it);
        // Returning at once matters, as the erase has invalidated the iterator. False at the end
        // tells the caller that no such purchase was queued.
        return true;
    }
    return false;
}

void CorvaneIAP::RestorePurchases()
{
    if (!IsInitialized()) {
        eng::Log::Info("[CorvaneIAP] - RestorePurchases FAIL. Not initialized.");
        return;
    }
    eng::Log::Info("[CorvaneIAP] - RestorePurchases FAIL. Not supported on this platform. Current = " +
                   GameModelFactory::Instance().deviceInfo.platform);
}

std::optional<std::pair<std::string, std::string>> CorvaneIAP::PricePair(const std::string& bundleIdentifier)
{
    const auto& prices = GameModelFactory::Instance().gameData.productPriceDetails;
    auto it = prices.find(bundleIdentifier);
    if (it == prices.end()) {
        return std::nullopt;
    }
    // Readers cut at commas: a price text that holds one is cut there.
    const std::string& entry = it->second;
    const std::size_t first = entry.find(',');
    // An entry without a comma is returned whole as the currency, with an empty price.
    if (first == std::string::npos) {
        return std::make_pair(entry, std::string());
    }
    const std::size_t second = entry.find(',', first + 1);
    // "INR,99.00" has its first comma at 3 and no second, so npos as the length takes the rest,
    // "99.00". In "INR,1,299.00" the second is at 5, and the length of 5 - 3 - 1 = 1 leaves "1".
    return std::make_pair(entry.substr(0, first), entry.substr(first + 1, second == std::string::npos ? second : second - first - 1));
}

std::string CorvaneIAP::LocalTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the caller's own structure, whereas localtime would use a buffer shared by the whole
    // process.
    localtime_r(&now, &local);
    // Four digits of the year and five fields of two make 14 characters, 15 with the terminator,
    // so 16 are enough.
    char text[16] = {};
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}
