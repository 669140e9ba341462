// The catalogue commands of the lobby interpreter: gifts, dealers, canned chat lines, report issues, the
// shop and the sale offer. Each replaces its list; entries are added one by one, so a malformed entry ends
// the line with the entries before it kept.

#include "net/LobbyServerResponse.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/DataAsset.h"
#include "core/GameData.h"
#include "core/GiftModel.h"
#include "core/ShopData.h"
#include "core/UserDetails.h"
#include "net/WireGrammar.h"

namespace {

using WG = WireGrammar;
using Items = std::vector<std::string_view>;

// Appends to the list it is given and leaves clearing to the caller, which is how one command can
// replace the gifts and the other extend them.
void AddGifts(std::vector<GiftModel>& gifts, std::string_view payload, bool isAnimated)
{
    for (std::string_view entry : WG::Split(payload, '$')) {
        gifts.push_back(GiftModel::FromEntry(entry, isAnimated));
    }
}

} // namespace

// Clears the whole list, animated gifts included, so animated gifts last only if their line comes
// after this one.
bool LobbyServerResponse::OnGifts(std::string_view line)
{
    // The payload is taken before the clear, so a line that fails to split leaves the old gifts in
    // place.
    const std::string_view payload = WG::Payload(WG::SplitLine(line));
    Data().gifts.clear();
    AddGifts(Data().gifts, payload, false);
    return true;
}

// Shares the list with OnGifts and does not clear it: a second animated line with no gifts line
// between them adds its entries after the first's.
bool LobbyServerResponse::OnAnimatedGifts(std::string_view line)
{
    AddGifts(Data().gifts, WG::Payload(WG::SplitLine(line)), true);
    return true;
}

// Entries are split by '$' and fields by ':', in the order id, name, chip cost, coin cost. An
// entry "7:Ann:500:20" gives id 7 at 500 chips or 20 coins, with its picture looked up from "Ann".
bool LobbyServerResponse::OnDealerData(std::string_view line)
{
    const std::string_view payload = WG::Payload(WG::SplitLine(line));
    // Only dealers the client has a picture for can be shown or bought.
    const std::map<std::string, std::uint8_t> pictures = DataAsset::Load().GetDealerNameIndexPair();
    std::vector<LobbyDealerEntry>& dealers = Data().dealerData;
    dealers.clear();
    for (std::string_view entry : WG::Split(payload, '$')) {
        const Items fields = WG::Split(entry, ':');
        LobbyDealerEntry dealer;
        dealer.id = WG::Int(WG::Field(fields, 0));
        const auto picture = pictures.find(LobbyDealerEntry::PictureName(WG::Field(fields, 1)));
        dealer.chipCost = WG::FloatInt(WG::Field(fields, 2));
        dealer.coinCost = WG::FloatInt(WG::Field(fields, 3));
        // This skip comes before the free-dealer step, so a free dealer without a picture never
        // becomes the player's dealer.
        if (picture == pictures.end()) {
            continue;
        }
        dealer.imageIndex = picture->second;
        // Each free dealer overwrites the one before, so the last free entry in the line wins. The
        // callback is optional; dealerID is set with or without it.
        if (dealer.IsFree()) {
            if (Services().setDefaultDealerId) {
                Services().setDefaultDealerId(dealer.id);
            }
            User().dealerID = dealer.id;
        }
        dealers.push_back(dealer);
    }
    return true;
}

bool LobbyServerResponse::OnChatMessages(std::string_view line)
{
    const Items fields = WG::Split(WG::Payload(WG::SplitLine(line)), ',');
    std::vector<std::string>& messages = Data().chatMessages;
    messages.clear();
    // Empty fields are passed over, so a doubled or trailing comma adds no blank chat line.
    for (std::string_view field : fields) {
        if (!field.empty()) {
            messages.emplace_back(WG::Positional(field));
        }
    }
    return true;
}

bool LobbyServerResponse::OnRateUs(std::string_view line)
{
    const Items items = WG::Split(WG::Payload(WG::SplitLine(line)), ':');
    std::vector<std::string>& issues = Data().rateUsIssues;
    issues.clear();
    for (std::string_view item : items) {
        // Only the second '~' part is kept: "3~Slow game" is stored as "Slow game".
        issues.emplace_back(WG::Field(WG::Split(item, '~'), 1));
    }
    return true;
}

// Groups are split by '$', a group's name from its items by '@', and items by ','.
// "Chips@a,b$Coins@c" puts a and b in the chips list and c in the coins list.
bool LobbyServerResponse::OnCartData(std::string_view line)
{
    const std::string_view payload = WG::Payload(WG::SplitLine(line));
    GameData& data = Data();
    data.shopChipsData.clear();
    data.shopCoinsData.clear();
    data.shopBestBuyData.clear();
    const Items groups = WG::Split(payload, '$');
    // A first group shorter than two characters means an empty shop; the three lists are already
    // cleared and stay so.
    if (groups.front().size() < 2) {
        return true;
    }
    // A group of another name continues the list of the group before it.
    std::vector<ShopData>* selected = nullptr;
    for (std::string_view group : groups) {
        const Items parts = WG::Split(group, '@');
        if (parts[0] == "Coins") {
            selected = &data.shopCoinsData;
        } else if (parts[0] == "Chips") {
            selected = &data.shopChipsData;
        } else if (parts[0] == "BestBuy") {
            selected = &data.shopBestBuyData;
        }
        for (std::string_view item : WG::Split(WG::Field(parts, 1), ',')) {
            // Each item is parsed before the list is checked, so items ahead of the first known
            // group name are read and then dropped.
            ShopData shopItem(item);
            if (selected != nullptr) {
                selected->push_back(std::move(shopItem));
            }
        }
    }
    return true;
}

bool LobbyServerResponse::OnSale(std::string_view line)
{
    const Items items = WG::Split(WG::Payload(WG::SplitLine(line)), ':');
    // A line with fewer than three parts leaves the previous offer standing.
    if (items.size() < 3) {
        return true;
    }
    // A leading marker, then the product's fields as '~' sub-fields.
    const std::string_view offer = items[2];
    // Everything up to the first '~' is dropped and each later '~' becomes ':', because ':'
    // already separates the parts of the line. "x~1~2~3" reaches ShopData as "1:2:3".
    const std::size_t tilde = offer.find('~');
    std::string text(tilde == std::string_view::npos ? std::string_view() : offer.substr(tilde + 1));
    for (char& c : text) {
        if (c == '~') {
            c = ':';
        }
    }
    Data().saleData = ShopData(text);
    return true;
}

bool LobbyServerResponse::OnSaleValue(std::string_view line)
{
    const std::optional<std::string_view> payload = WG::SplitLine(line).payload;
    // A missing or empty payload keeps the limit set earlier instead of reading it as a number.
    if (payload && !payload->empty()) {
        Data().saleLimit = WG::Int64(*payload);
    }
    return true;
}
