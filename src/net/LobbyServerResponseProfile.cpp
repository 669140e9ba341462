// The profile and switch commands of the lobby interpreter: level and balance updates, the avatar, the
// server's notices and the feature switches.

#include "net/LobbyServerResponse.h"

#include <array>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/LobbyModel.h"
#include "core/UserDetails.h"
#include "net/LobbyServerRequest.h"
#include "net/SessionBalance.h"
#include "net/WireGrammar.h"
#include "tables/TableBalance.h"

namespace {

using WG = WireGrammar;
using Items = std::vector<std::string_view>;

} // namespace

// Reads eleven numbers by position alone and then has the HUD redrawn once, after the last is
// stored.
bool LobbyServerResponse::OnPlayerInfo(std::string_view line)
{
    const Items fields = WG::Split(WG::Payload(WG::SplitLine(line)), ',');
    UserDetails& user = User();
    // The order here is the order on the wire: field 0 goes to currentLevel, field 4 to currentXp
    // and field 10 to requiredLeagueXp. Moving or inserting an entry shifts every value after it,
    // and the array size must change with it.
    const std::array<std::int32_t*, 11> targets = {
        &user.currentLevel, &user.nextLevel,  &user.currentLeague,  &user.nextLeague,
        &user.currentXp,    &user.requiredXp, &user.levelUpXp,      &user.leagueUpXp,
        &user.leagueMinLevel, &user.leagueMaxLevel, &user.requiredLeagueXp,
    };
    // Values are stored one at a time, so if a field fails to parse, the ones before it stay
    // updated and the HUD event below is not raised.
    for (std::size_t i = 0; i < targets.size(); ++i) {
        *targets[i] = WG::Int(ValueAt(fields, i));
    }
    Raise(CustomEventManager::CustomEvents::UpdateHudDetails);
    return true;
}

// Unlike the player info, these figures are looked up by key, so their order in the line does not
// matter.
bool LobbyServerResponse::OnUpdate(std::string_view line)
{
    const Items fields = WG::Split(WG::Payload(WG::SplitLine(line)), ',');
    UserDetails& user = User();
    // The lobby's figure, with the money lines it has not counted yet on top.
    SessionBalance::LobbyNamed(WG::Amount(WG::Keyed(fields, "pc")), true);
    user.Coins(WG::Amount(WG::Keyed(fields, "Coins")));
    // At a table the lobby knows nothing of the round's stakes: its figure is the one before them.
    TableBalance::Named(WG::Amount(WG::Keyed(fields, "inplay")));
    // Raised last, so that whoever redraws the HUD finds the chips, the coins and the table figure
    // already updated.
    Raise(CustomEventManager::CustomEvents::UpdateHudDetails);
    return true;
}

// Balances sit at fixed ':' positions, the sixth and seventh: "a:b:c:d:e:500:20" names 500 chips
// and 20 coins. The HUD event is not raised here.
bool LobbyServerResponse::OnAccountData(std::string_view line)
{
    const Items items = WG::Split(WG::Payload(WG::SplitLine(line)), ':');
    SessionBalance::LobbyNamed(WG::Amount(WG::Field(items, 5)));
    User().Coins(WG::Amount(WG::Field(items, 6)));
    return true;
}

bool LobbyServerResponse::OnReloadChips(std::string_view line)
{
    // The whole payload is one number, handed over as the lobby's figure for the balance, not as
    // an amount to add.
    SessionBalance::LobbyNamed(WG::Int64(WG::Payload(WG::SplitLine(line))));
    Toast(1.5f, "Chips have been reloaded");
    return true;
}

bool LobbyServerResponse::OnUserXP(std::string_view line)
{
    const Items items = WG::Split(WG::Payload(WG::SplitLine(line)), ':');
    // The gain is the fourth part; a shorter line leaves the previous gainXP as it was.
    if (items.size() < 4) {
        return true;
    }
    User().gainXP = WG::FloatInt(items[3]);
    // The gain is stored even when it is 0 or less, but the lobby is asked to show it only from 1
    // up.
    if (User().gainXP >= 1) {
        Raise(CustomEventManager::CustomEvents::ShowXPOnLobby);
    }
    return true;
}

bool LobbyServerResponse::OnPicChange(std::string_view line)
{
    const Items items = WG::Split(WG::Payload(WG::SplitLine(line)), ':');
    // The first part is not read. Avatar and name are both set before the event, so its listeners
    // see the new pair together.
    User().AvatarID(WG::Int(WG::Field(items, 1)));
    User().Name(WG::Field(items, 2));
    Raise(CustomEventManager::CustomEvents::ChangeAvatar);
    return true;
}

bool LobbyServerResponse::OnCoinsLimit(std::string_view line)
{
    Data().coinsLimit = WG::Int(WG::Payload(WG::SplitLine(line)));
    return true;
}

bool LobbyServerResponse::OnSlide(std::string_view line)
{
    const Items items = WG::Split(WG::Payload(WG::SplitLine(line)), ':');
    // Only the text before the first ':' is shown, so "Hello: all" appears as "Hello".
    Toast(1.7f, std::string(items.front()));
    return true;
}

bool LobbyServerResponse::OnRefreshToken(std::string_view)
{
    // The command itself is the request, so its payload is ignored. The send passes true here,
    // where the league data's own send passes false.
    if (LobbyServerRequest* lobby = Lobby()) {
        lobby->SendFirebaseToken(true);
    }
    return true;
}

bool LobbyServerResponse::OnUXSwitch(std::string_view line)
{
    const Items fields = WG::Split(WG::Payload(WG::SplitLine(line)), ',');
    GameManager* manager = Manager();
    // The switches are kept on the manager, so with none the line counts as handled and its values
    // are dropped.
    if (manager == nullptr) {
        return true;
    }
    for (std::string_view field : fields) {
        // Fields without a ':' and keys not listed below are passed over, and a switch the line
        // does not name keeps its value. "ftue:1,x,rtue:0" sets Ux_fute and ux_rtue and leaves
        // Ux_fute_tech alone.
        const std::size_t colon = field.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view key = field.substr(0, colon);
        const std::string value(WG::Positional(field));
        if (key == "ftue") {
            manager->Ux_fute = value;
        } else if (key == "ftue_tech") {
            manager->Ux_fute_tech = value;
        } else if (key == "rtue") {
            manager->ux_rtue = value;
        }
    }
    return true;
}

// Entries are split by '^' and their five fields by '~', in the order name, bundle id, logo,
// banner, redirection. The old list is cleared first, so each line is the full set.
bool LobbyServerResponse::OnAdRotator(std::string_view line)
{
    const std::string_view payload = WG::Payload(WG::SplitLine(line));
    GameData& data = Data();
    data.adRotatorDetails.clear();
    for (std::string_view entry : WG::Split(payload, '^')) {
        const Items parts = WG::Split(entry, '~');
        LobbyModel::AdRotatorDetails details;
        details.name = std::string(WG::Field(parts, 0));
        details.bundleID = std::string(WG::Field(parts, 1));
        details.logoURL = std::string(WG::Field(parts, 2));
        details.bannerURL = std::string(WG::Field(parts, 3));
        details.redirectionURL = std::string(WG::Field(parts, 4));
        // Added only once all five fields are read, so an entry that fails partway leaves no
        // half-filled record in the list.
        data.adRotatorDetails.push_back(std::move(details));
    }
    return true;
}

bool LobbyServerResponse::OnSplashSwitch(std::string_view line)
{
    Data().splashSwitch = WG::Bool(WG::Payload(WG::SplitLine(line)));
    return true;
}

bool LobbyServerResponse::OnGamesOrder(std::string_view line)
{
    const Items fields = WG::Split(WG::Payload(WG::SplitLine(line)), ',');
    GameData& data = Data();
    data.GamesOrder.clear();
    // The order in the line is kept as the order of the list; empty fields are skipped and leave
    // no gap.
    for (std::string_view field : fields) {
        if (!field.empty()) {
            data.GamesOrder.emplace_back(WG::Positional(field));
        }
    }
    return true;
}

bool LobbyServerResponse::OnAmateurLB(std::string_view line)
{
    // The match is exact: "enable" or an empty payload turns the flag off. The sign-in answer
    // writes the same flag, so whichever arrives later decides.
    Data().isAmateurEnabled = WG::Payload(WG::SplitLine(line)) == "Enable";
    return true;
}
