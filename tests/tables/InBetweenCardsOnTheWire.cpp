#include "tables/InBetweenCardsOnTheWire.h"

#include "support/TextSplit.h"

#include <array>
#include <map>
#include <set>

namespace {

using Hand = std::array<std::string, 3>;
constexpr int Left = 0;
constexpr int Middle = 1;
constexpr int Right = 2;
const Hand Off = {"-", "-", "-"};

// Part `index` of `text` cut at `separator`; "" past its end.
std::string Field(const std::string& text, char separator, std::size_t index)
{
    const std::vector<std::string> parts = SplitText(text, separator);
    return index < parts.size() ? parts[index] : "";
}

std::string Keyed(const std::string& record, const std::string& key)
{
    for (const std::string& item : SplitText(record, ',')) {
        if (item.rfind(key + ":", 0) == 0) {
            return item.substr(key.size() + 1);
        }
    }
    return "";
}

// The table as its lines leave it.
class Table {
public:
    explicit Table(std::string userName) : user(std::move(userName)) {}

    void Heard(const std::string& line)
    {
        if (line.rfind("raise#", 0) == 0) {
            raiseOut = true;
        }
    }
    void Read(const std::string& line)
    {
        const std::size_t hash = line.find('#');
        const std::string command = line.substr(0, hash);
        const std::string payload = hash == std::string::npos ? "" : line.substr(hash + 1);
        if (command == "Start" || command == "Refresh") {
            Seat(payload, command == "Refresh");
        } else if (command == "FinalAmount") {
            // The round's deal: two cards face down for every player of the round.
            cleared.clear();
            for (auto& [name, hand] : hands) {
                hand = playing[name] ? Hand{"#", "-", "#"} : Off;
            }
        } else if (command == "NxtAct") {
            active = payload;
        } else if (command == "UserCards") {
            Deal(user, SplitText(Field(payload, ':', 0), ','));
        } else if (command == "ActivePlayerCards") {
            active = Field(payload, ':', 1);
            Deal(active, SplitText(Field(payload, ':', 0), ','));
        } else if (command == "raise") {
            // A raise the server took lands on the table, and the third card follows it.
            const std::vector<std::string> fields = SplitText(payload, ':');
            const std::string name = Field(payload, ':', 0);
            const bool asked = name != user || raiseOut;
            if (fields.size() == 8 && asked && !cleared.count(name)) {
                Name(name)[Middle] = fields[1];
            }
            if (fields.size() == 1 || name == user) {
                raiseOut = false;
            }
        } else if (command == "ServerCard") {
            active = Field(payload, ':', 0);
            if (const std::string card = Field(payload, ':', 1); !card.empty() && !cleared.count(active)) {
                Name(active)[Middle] = card;
            }
        } else if (command == "DR") {
            TakeOff(Field(payload, ':', 0));
        } else if (command == "CU") {
            // The turn's result ends the hand: it leaves the table once the turn's chips have moved.
            // Once the pot was settled, every hand goes with it.
            const std::vector<std::string> result = SplitText(Field(payload, '@', 0), ',');
            if (potSettled) {
                TakeOffEveryHand();
            } else if (result.size() > 1) {
                TakeOff(result[1]);
            }
        } else if (command == "PotUpdate" || command == "NoWinner") {
            TakeOffEveryHand();
            potSettled = true;
        } else if (command == "ResultEnd" || command == "Stime") {
            TakeOffEveryHand();
            potSettled = false;
        } else if (command == "PotPrizeShare") {
            // Each sharer's hand leaves with his share.
            for (const std::string& entry : SplitText(Field(payload, '@', 0), ',')) {
                TakeOff(Field(entry, ':', 0));
            }
        } else if (command == "SeatCancel" && payload != user) {
            TakeOff(payload);
        }
    }

    std::string Shown() const
    {
        std::string text;
        for (const std::string& name : order) {
            const Hand& hand = hands.at(name);
            text += (text.empty() ? "" : " ") + name + ":" + hand[Left] + "," + hand[Middle] + "," + hand[Right];
        }
        return text;
    }

private:
    Hand& Name(const std::string& name)
    {
        if (!hands.count(name)) {
            order.push_back(name);
            hands[name] = Off;
        }
        return hands[name];
    }
    void TakeOffEveryHand()
    {
        for (auto& [name, hand] : hands) {
            TakeOff(name);
        }
    }
    void TakeOff(const std::string& name)
    {
        Name(name) = Off;
        cleared.insert(name);
        if (name == user) {
            raiseOut = false;
        }
    }
    // Two cards dealt face up to `to`; every other player of the round still holding his hand shows it face
    // down.
    void Deal(const std::string& to, const std::vector<std::string>& cards)
    {
        for (auto& [name, hand] : hands) {
            if (name != to && playing[name] && !cleared.count(name)) {
                hand[Left] = "#";
                hand[Right] = "#";
            }
        }
        if (cards.size() == 2 && !to.empty()) {
            Name(to)[Left] = cards[0];
            Name(to)[Right] = cards[1];
            cleared.erase(to);
        }
    }
    // The seat records of a round's start or of a rejoin. A refresh shows the server's view of each hand:
    // the cards it names face up, "NA" (or none) face down.
    void Seat(const std::string& payload, bool refresh)
    {
        const std::vector<std::string> sections = SplitText(payload, '~');
        const std::size_t number = payload.find("rdNum:");
        const std::string named =
            number == std::string::npos ? "" : payload.substr(number + 6, payload.find_first_of("~,", number) - number - 6);
        if (named != round) {
            round = named;
            cleared.clear();
            raiseOut = false;
            potSettled = false;
        }
        for (auto& [name, hand] : hands) {
            hand = Off;
        }
        playing.clear();
        if (sections.size() > 1) {
            for (const std::string& record : SplitText(sections[1], '$')) {
                const std::string name = Keyed(record, "plN");
                if (name.empty()) {
                    continue;
                }
                const std::string status = Keyed(record, "ps");
                playing[name] = status == "p" || status == "P";
                Hand& hand = Name(name);
                if (!refresh || !playing[name]) {
                    continue;
                }
                const std::string cards = Keyed(record, "usrCards");
                const std::vector<std::string> codes = SplitText(cards, '&');
                // The server's view of the hand replaces whatever this round took off before the rejoin.
                cleared.erase(name);
                if (cards.empty() || cards == "NA") {
                    hand = {"#", "-", "#"};
                } else if (codes.size() == 3) {
                    hand = {codes[0], codes[1], codes[2]};
                } else if (codes.size() == 2) {
                    hand = {codes[0], "-", codes[1]};
                } else {
                    hand = {codes[0], "-", "-"};
                }
            }
        }
        if (sections.size() > 2) {
            active = Keyed(sections[2], "actUsr");
        }
    }

    std::string user;
    std::string round;
    std::string active;
    std::vector<std::string> order;
    std::map<std::string, Hand> hands;
    std::map<std::string, bool> playing;
    // Hands taken off the table this round, which a later deal of it does not bring back.
    std::set<std::string> cleared;
    // The user's raise is out and its answer has not come.
    bool raiseOut = false;
    // A pot update or no-winner line settled the pot of this round, before its round end.
    bool potSettled = false;
};

} // namespace

std::string InBetweenCardsOnTheWire(const std::vector<ScriptedTableServer::WireLine>& lines, const std::string& user)
{
    Table table(user);
    for (const ScriptedTableServer::WireLine& line : lines) {
        if (line.fromClient) {
            table.Heard(line.text);
        } else {
            table.Read(line.text);
        }
    }
    return table.Shown();
}
