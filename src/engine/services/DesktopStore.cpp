/*
 * Plays a store for consumables: it builds the product list, makes up receipts and keeps
 * unfinished transactions in a map, and in a file when one is set. Initialize and InitiatePurchase
 * post answers that Pump runs; Complete records a transaction before Deliver offers it to the
 * listener. One left pending stays open until ConfirmPendingPurchase, and a later successful
 * initialisation offers it again. To include those of an earlier run, SetTransactionFile must come
 * before that answer runs. The product list and the map hold separate copies, so finishing a
 * transaction clears both.
 */
#include "engine/services/DesktopStore.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

namespace eng {

namespace {

// Wants at least one digit and at most one point, anywhere: "80.00", "5." and ".5" pass, while "",
// ".", "-1" and "1,50" do not.
bool IsDecimal(std::string_view text)
{
    bool digits = false;
    bool point = false;
    for (char c : text) {
        // isdigit is undefined for negative values other than EOF, so a char that may be signed is
        // cast first.
        if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

bool IsCurrencyCode(std::string_view text)
{
    // Checks the shape alone, not whether such a currency exists.
    if (text.size() != 3) {
        return false;
    }
    for (char c : text) {
        if (std::isupper(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

// Empty pieces are dropped and repeated ids merge, so "a,,b,a" gives a and b; a space stays part
// of its id.
std::set<std::string> SplitIds(const std::string& text)
{
    std::set<std::string> ids;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            ids.insert(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return ids;
}

std::optional<StoreService::PurchaseFailureReason> ParseReason(std::string_view text)
{
    using Reason = StoreService::PurchaseFailureReason;
    // Compares with ReasonName rather than a second table of texts, so the accepted words match
    // the logged ones. A new reason is accepted only once it is added to this list.
    for (Reason reason : {Reason::PurchasingUnavailable, Reason::ExistingPurchasePending, Reason::ProductUnavailable,
                          Reason::SignatureInvalid, Reason::UserCancelled, Reason::PaymentDeclined,
                          Reason::DuplicateTransaction, Reason::Unknown}) {
        if (StoreService::ReasonName(reason) == text) {
            return reason;
        }
    }
    return std::nullopt;
}

// Writes the whole text to a fresh file readable by its owner only, then puts it in place in one step, so
// a crash leaves the old file or the new one, never half of one.
bool WriteOwnerOnly(const std::filesystem::path& file, const std::string& text, std::string& error)
{
    // Placed beside the target, because rename cannot move a file to another file system.
    const std::filesystem::path temporary = file.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // The mode given to open counts only for a file it creates. A temporary file left from before
    // keeps its old rights, so they are narrowed here before any text is written.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    std::size_t written = 0;
    // write may take only part of the text, so each turn goes on from the bytes already written;
    // an interrupted call is repeated.
    while (ok && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A return of 0 counts as a failure too, which keeps the loop from turning forever.
        ok = n > 0;
        written += ok ? static_cast<std::size_t>(n) : 0;
    }
    // The contents must reach the disk before the rename, or a crash could leave the new name on
    // an incomplete file.
    ok = ok && ::fsync(fd) == 0;
    if (!ok) {
        // Read before close, which may change errno.
        error = std::strerror(errno);
    }
    ::close(fd);
    if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) {
        error = std::strerror(errno);
        ok = false;
    }
    // A failed write leaves no temporary file with receipts behind; the old target is untouched.
    if (!ok) {
        ::unlink(temporary.c_str());
    }
    return ok;
}

} // namespace

// The failure reason and the malformed flag refine one outcome, so choosing a new outcome clears
// them. Configure therefore calls this first and sets its refinement afterwards.
void DesktopStore::SetPurchaseOutcome(ServiceOutcome outcome)
{
    purchaseOutcome = outcome;
    failureReason.reset();
    malformedReceipt = false;
}

std::string DesktopStore::Configure(const SettingLookup& setting)
{
    std::string problems;
    auto note = [&problems](const std::string& problem) {
        problems += problems.empty() ? problem : "; " + problem;
    };
    std::string initText = setting("store.init", ServiceOutcomeName(initOutcome));
    std::optional<ServiceOutcome> init = ParseServiceOutcome(initText);
    // Tested apart from the outcomes, as it means no answer at all rather than a failed one;
    // initOutcome keeps its value.
    if (initText == "notready") {
        initNeverAnswers = true;
    } else if (init && *init != ServiceOutcome::Cancel) {
        // A store that was not ready may be ready at a later initialisation, as a phone's becomes.
        initNeverAnswers = false;
        initOutcome = *init;
    } else {
        note(BadSettingMessage("store.init", initText, "success, fail or notready"));
    }
    std::string resultText = setting("store.result", ServiceOutcomeName(purchaseOutcome));
    if (std::optional<ServiceOutcome> result = ParseServiceOutcome(resultText)) {
        SetPurchaseOutcome(*result);
    } else if (resultText == "malformed") {
        // The purchase itself succeeds; Complete then leaves the payload out of the receipt.
        SetPurchaseOutcome(ServiceOutcome::Success);
        malformedReceipt = true;
    } else if (std::optional<PurchaseFailureReason> reason = ParseReason(resultText)) {
        // "SignatureInvalid", for example, becomes a failure with that reason, where a plain
        // "fail" reports PaymentDeclined.
        SetPurchaseOutcome(ServiceOutcome::Fail);
        failureReason = reason;
    } else {
        note(BadSettingMessage("store.result", resultText,
                               "success, fail, cancel, malformed or a failure reason such as SignatureInvalid"));
    }
    std::string priceText = setting("store.price", price);
    if (IsDecimal(priceText)) {
        price = priceText;
    } else {
        note(BadSettingMessage("store.price", priceText, "a decimal amount such as 80.00"));
    }
    std::string currencyText = setting("store.currency", currency);
    if (IsCurrencyCode(currencyText)) {
        currency = currencyText;
    } else {
        note(BadSettingMessage("store.currency", currencyText, "a three-letter code such as INR"));
    }
    // Read by MakeProduct, so products already in the list keep their availability until the next
    // successful initialisation.
    unavailable = SplitIds(setting("store.unavailable", ""));
    return problems;
}

// Products already in the list keep their old price until an initialisation rebuilds them.
void DesktopStore::SetPrice(std::string currencyCode, std::string decimalPrice)
{
    currency = std::move(currencyCode);
    price = std::move(decimalPrice);
}

DesktopStore::Product DesktopStore::MakeProduct(const std::string& id) const
{
    Product product;
    product.definitionId = id;
    product.storeSpecificId = id;
    product.availableToPurchase = unavailable.count(id) == 0;
    product.localizedPrice = price;
    // Currency "INR" and price "80.00" give "INR 80.00".
    product.localizedPriceString = currency + " " + price;
    product.isoCurrencyCode = currency;
    product.localizedTitle = id + " (sandbox)";
    product.localizedDescription = "Desktop sandbox product; buying it takes no money";
    return product;
}

void DesktopStore::Initialize(const std::vector<std::string>& consumableIds, Listener& newListener)
{
    // Not owned: queued answers use this pointer, so a listener must call RemoveListener before it
    // is destroyed.
    listener = &newListener;
    Log::Info("Store sandbox: initialising with " + std::to_string(consumableIds.size()) + " consumable products");
    if (initNeverAnswers) {
        Log::Info("Store sandbox: the store is not ready; initialisation will not answer");
        return;
    }
    // The ids are copied, but the listener is read when the answer runs, so one set or removed in
    // between decides who is told.
    answers.Post([this, ids = consumableIds] {
        // Neither failure below touches the product list or the initialized flag, so an earlier
        // success stays in force.
        if (initOutcome != ServiceOutcome::Success) {
            Log::Info("Store sandbox: initialisation failed (PurchasingUnavailable)");
            if (listener != nullptr) {
                listener->OnInitializeFailed(InitFailureReason::PurchasingUnavailable);
            }
            return;
        }
        if (ids.empty()) {
            Log::Info("Store sandbox: initialisation failed (NoProductsAvailable)");
            if (listener != nullptr) {
                listener->OnInitializeFailed(InitFailureReason::NoProductsAvailable);
            }
            return;
        }
        // Receipts of open transactions belong to their products; a rebuilt list keeps them.
        std::vector<Product> rebuilt;
        for (const std::string& id : ids) {
            bool duplicate = false;
            for (const Product& p : rebuilt) {
                // The first of equal ids wins and the order is kept: a, b, a and an empty id give
                // a, b.
                duplicate = duplicate || p.definitionId == id;
            }
            if (duplicate || id.empty()) {
                continue;
            }
            Product product = MakeProduct(id);
            if (auto open = pending.find(id); open != pending.end()) {
                product.hasReceipt = open->second.hasReceipt;
                product.receipt = open->second.receipt;
                product.transactionId = open->second.transactionId;
            }
            rebuilt.push_back(std::move(product));
        }
        products = std::move(rebuilt);
        initialized = true;
        Log::Info("Store sandbox: initialised");
        // Without a listener the open transactions are not offered; they stay open for a later
        // initialisation.
        if (listener == nullptr) {
            return;
        }
        listener->OnInitialized();
        // A real store hands every unfinished transaction to the new listener, also after a restart.
        std::vector<Product> open;
        // Copies are gathered first, because Deliver erases from the map and would upset this
        // loop.
        for (const auto& [id, purchase] : pending) {
            // A transaction whose product is not in the new list stays open without being
            // delivered.
            if (const Product* product = FindProduct(id)) {
                open.push_back(*product);
            }
        }
        for (const Product& purchase : open) {
            Log::Info("Store sandbox: delivering the open transaction of " + purchase.definitionId + " again");
            Deliver(purchase);
        }
    });
}

void DesktopStore::RemoveListener(Listener& oldListener)
{
    // Comparing addresses keeps a late call by an old listener from detaching the one that
    // replaced it.
    if (listener == &oldListener) {
        listener = nullptr;
    }
}

// The pointer leads into the product list and is valid only until a successful initialisation
// replaces that list.
const StoreService::Product* DesktopStore::FindProduct(std::string_view definitionId) const
{
    for (const Product& product : products) {
        if (product.definitionId == definitionId) {
            return &product;
        }
    }
    return nullptr;
}

const StoreService::Product* DesktopStore::FindByStoreSpecificId(std::string_view storeSpecificId) const
{
    for (const Product& product : products) {
        if (product.storeSpecificId == storeSpecificId) {
            return &product;
        }
    }
    return nullptr;
}

StoreService::Product* DesktopStore::Find(std::string_view definitionId)
{
    for (Product& product : products) {
        if (product.definitionId == definitionId) {
            return &product;
        }
    }
    return nullptr;
}

void DesktopStore::InitiatePurchase(std::string_view definitionId)
{
    std::string id(definitionId);
    const Product* product = FindProduct(id);
    std::optional<PurchaseFailureReason> refusal;
    // The order decides the reason: an id with an open transaction gives ExistingPurchasePending
    // even if its product is no longer in the list.
    if (!initialized) {
        refusal = PurchaseFailureReason::PurchasingUnavailable;
    } else if (purchaseInProgress || pending.count(id) != 0) {
        // Like a real store: one sheet at a time, and a consumable cannot be bought again while its
        // previous transaction is still open.
        refusal = PurchaseFailureReason::ExistingPurchasePending;
    } else if (product == nullptr || !product->availableToPurchase) {
        refusal = PurchaseFailureReason::ProductUnavailable;
    }
    if (refusal) {
        // Refusals are posted as well, so the listener is never called from inside
        // InitiatePurchase.
        answers.Post([this, id, reason = *refusal] { Fail(id, reason); });
        return;
    }
    // Held until the answer runs; until then a purchase of any product is refused.
    purchaseInProgress = true;
    Log::Info("Store sandbox: purchase sheet for " + id + " opened (sandbox: no payment is taken)");
    answers.Post([this, id] {
        // Cleared before the listener hears the result, so it may start the next purchase from its
        // callback.
        purchaseInProgress = false;
        switch (purchaseOutcome) {
        case ServiceOutcome::Success: Complete(id); break;
        case ServiceOutcome::Fail: Fail(id, failureReason.value_or(PurchaseFailureReason::PaymentDeclined)); break;
        case ServiceOutcome::Cancel: Fail(id, PurchaseFailureReason::UserCancelled); break;
        }
    });
}

void DesktopStore::Fail(std::string_view definitionId, PurchaseFailureReason reason)
{
    std::string id(definitionId);
    Log::Info("Store sandbox: purchase of " + id + " failed (" + std::string(ReasonName(reason)) + ")");
    if (listener == nullptr) {
        return;
    }
    // The listener gets a product in either case: for an id outside the list, a bare one with only
    // its ids filled in.
    const Product* product = FindProduct(id);
    Product unknown;
    unknown.definitionId = id;
    unknown.storeSpecificId = id;
    listener->OnPurchaseFailed(product != nullptr ? *product : unknown, reason);
}

void DesktopStore::Complete(const std::string& definitionId)
{
    Product* product = Find(definitionId);
    // The list may have been rebuilt without this id between the opening of the sheet and this
    // answer.
    if (product == nullptr) {
        Fail(definitionId, PurchaseFailureReason::ProductUnavailable);
        return;
    }
    // LoadTransactions carries the count over from the file: after 7 transactions the next is
    // "SANDBOX.8", also in a new process.
    ++transactionCount;
    std::string transaction = "SANDBOX." + std::to_string(transactionCount);
    nlohmann::json receipt = {{"Store", "DesktopSandbox"}, {"TransactionID", transaction}};
    // A malformed receipt is still valid JSON with its store and transaction id; only "Payload" is
    // absent.
    if (!malformedReceipt) {
        // The purchase token ends in a six-digit number: the remainder is 0 to 899999, so the sum
        // is 100000 to 999999.
        nlohmann::json inner = {
            {"orderId", transaction},
            {"productId", product->storeSpecificId},
            {"purchaseToken", "sandbox-token-" + std::to_string(transactionCount) + "-" +
                                  std::to_string(std::random_device{}() % 900000 + 100000)},
        };
        // JSON text nested in JSON text: a reader parses the receipt, then "Payload", then "json"
        // to reach the order id.
        nlohmann::json payload = {{"json", inner.dump()}, {"signature", ""}};
        receipt["Payload"] = payload.dump();
    }
    // Filled in before the copy into the map, since that copy is what gets saved and offered
    // again.
    product->hasReceipt = true;
    product->receipt = receipt.dump();
    product->transactionId = transaction;
    // Open from here on: a process that ends before the listener answers finds it again at the next start.
    pending[definitionId] = *product;
    SaveTransactions();
    Log::Info("Store sandbox: purchase of " + definitionId + " completed (sandbox receipt, no payment taken)");
    // With no listener the transaction stays open until an initialisation delivers it.
    if (listener != nullptr) {
        Deliver(*product);
    }
}

// Needs a listener to be set. Anything but Pending finishes the transaction here.
void DesktopStore::Deliver(const Product& purchase)
{
    const std::string id = purchase.definitionId;
    if (listener->ProcessPurchase(purchase) == ProcessingResult::Pending) {
        Log::Info("Store sandbox: transaction of " + id + " left pending");
        return;
    }
    // Nothing is erased if the listener already confirmed the purchase from inside
    // ProcessPurchase; the file is then up to date.
    if (pending.erase(id) != 0) {
        SaveTransactions();
    }
    // Looked up again, because purchase is const and may be a copy made by Initialize.
    if (Product* product = Find(id)) {
        product->hasReceipt = false;
        product->receipt.clear();
        product->transactionId.clear();
    }
    Log::Info("Store sandbox: transaction of " + id + " finished");
}

void DesktopStore::ConfirmPendingPurchase(std::string_view definitionId)
{
    std::string id(definitionId);
    // Erasing doubles as the test: an unknown id or a second confirmation ends in the warning and
    // leaves the file alone.
    if (pending.erase(id) == 0) {
        Log::Warning("Store sandbox: no pending transaction of " + id + " to confirm");
        return;
    }
    // Without this save the next start would read the transaction back and deliver it again.
    SaveTransactions();
    if (Product* product = Find(id)) {
        product->hasReceipt = false;
        product->receipt.clear();
        product->transactionId.clear();
    }
    Log::Info("Store sandbox: pending transaction of " + id + " confirmed");
}

void DesktopStore::Pump()
{
    answers.Pump();
}

std::set<std::string> DesktopStore::PendingPurchases() const
{
    std::set<std::string> ids;
    for (const auto& [id, purchase] : pending) {
        ids.insert(id);
    }
    return ids;
}

void DesktopStore::SetTransactionFile(std::filesystem::path file)
{
    transactionFile = std::move(file);
    // Entries read from the file join those already open and replace any with the same id.
    LoadTransactions();
}

void DesktopStore::LoadTransactions()
{
    std::ifstream in(transactionFile);
    // A file that cannot be opened, as before the first purchase, means no transactions and is not
    // reported.
    if (!in) {
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The file holds receipts: a damaged one is reported without its content.
    nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    // The parser is told not to throw and returns a discarded value for bad text, which is_object
    // rejects.
    if (!document.is_object() || !document.contains("open") || !document["open"].is_array()) {
        Log::Warning("Store sandbox: the transaction file " + transactionFile.string() + " is damaged; ignored");
        return;
    }
    // The larger count wins, so transaction ids are not used twice: with 5 here and 3 in the file
    // it stays 5.
    transactionCount = std::max(transactionCount, document.value("transactions", 0));
    for (const nlohmann::json& entry : document["open"]) {
        // An entry without a text id is skipped; the others are still read.
        if (!entry.is_object() || !entry.contains("definitionId") || !entry["definitionId"].is_string()) {
            continue;
        }
        // Price, currency and availability come from the present settings, as the file keeps only
        // ids and the receipt.
        Product purchase = MakeProduct(entry["definitionId"].get<std::string>());
        purchase.storeSpecificId = entry.value("storeSpecificId", purchase.definitionId);
        purchase.transactionId = entry.value("transactionId", "");
        purchase.receipt = entry.value("receipt", "");
        purchase.hasReceipt = !purchase.receipt.empty();
        // std::move is only a cast, so the key is still read from purchase before the assignment
        // empties it.
        pending[purchase.definitionId] = std::move(purchase);
    }
    Log::Info("Store sandbox: " + std::to_string(pending.size()) + " open transactions read back");
}

void DesktopStore::SaveTransactions() const
{
    // Without a file the transactions last only as long as this object.
    if (transactionFile.empty()) {
        return;
    }
    nlohmann::json open = nlohmann::json::array();
    for (const auto& [id, purchase] : pending) {
        open.push_back({{"definitionId", id},
                        {"storeSpecificId", purchase.storeSpecificId},
                        {"transactionId", purchase.transactionId},
                        {"receipt", purchase.receipt}});
    }
    // The file is rewritten whole at each change, count included, so an empty list still preserves
    // the numbering.
    nlohmann::json document = {{"transactions", transactionCount}, {"open", open}};
    std::string error;
    // A failed write is only logged; the purchase goes on with the state in memory.
    if (!WriteOwnerOnly(transactionFile, document.dump(), error)) {
        Log::Error("Store sandbox: cannot write the transaction file " + transactionFile.string() + ": " + error);
    }
}

} // namespace eng
