// The table screen's dealer picture and message: the reaction to the server's "DEALER" announcements.
#include "tables/TableViewBase.h"

#include "core/DataAsset.h"
#include "core/GameData.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "engine/ui/Image.h"
#include "net/WireGrammar.h"

// With a name and a dealer id it stores the id and repaints the picture. With fewer arguments, as
// from WireTableExtras, it only repaints from the id already stored.
void TableViewBase::SetDealer(const Args& args)
{
    UserDetails& user = GameModelFactory::Instance().userDetails;
    if (args.size() >= 2) {
        const std::string name = CustomEventManager::TextArgument(args, 0);
        if (name != user.Name()) {
            ShowDealerMessage(MiscHelper::TruncateForDisplay(name) + " has changed the dealer", 3.0f);
        }
        // Text that is not an integer leaves the stored id alone, and the picture is redrawn from
        // that.
        if (const auto id = WireGrammar::TryInt(CustomEventManager::TextArgument(args, 1))) {
            user.SetDealerID(*id);
        }
    }
    eng::Image* picture = dealer.Get();
    if (picture == nullptr) {
        return;
    }
    // An id without an entry keeps index 0. The loop does not stop at a match, so the last entry
    // with the id counts.
    std::int64_t imageIndex = 0;
    for (const LobbyDealerEntry& entry : GameModelFactory::Instance().gameData.dealerData) {
        if (entry.id == user.dealerID) {
            imageIndex = entry.imageIndex;
        }
    }
    const std::vector<std::string> pictures = DataAsset::Load().dealers.sprites;
    if (pictures.empty()) {
        return;
    }
    // A picture index the asset does not hold shows the first dealer.
    const bool known = imageIndex >= 0 && static_cast<std::size_t>(imageIndex) < pictures.size();
    // With four pictures, index 3 shows the fourth, while 4 or -1 shows the first.
    picture->SetSprite(pictures[known ? static_cast<std::size_t>(imageIndex) : 0]);
}
