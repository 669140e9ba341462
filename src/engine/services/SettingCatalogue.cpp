#include "engine/services/SettingCatalogue.h"

#include "engine/services/ServiceOutcome.h"

#include <algorithm>
#include <arpa/inet.h>
#include <charconv>
#include <netinet/in.h>
#include <numeric>
#include <string>

namespace eng {

namespace {

constexpr std::size_t kMostSuggestions = 3;

// Switches that take exactly "on" or "off".
constexpr std::string_view kOnOffKeys[] = {"network", "developer.tools"};

// Addresses a run connects to: an empty one would quietly stand for this machine. The lobby's port is
// fixed, so its host is a name or an address alone; the web hosts go into addresses of pages and may
// carry a port. A value no connection can ever reach (a port out of range, a label that is empty or
// starts with a dash, an address part above 255) is refused as a blank is.
constexpr std::string_view kAddressKeys[] = {"lobby.host", "web.host", "store.host", "graph.host"};
constexpr std::string_view kBareHostKeys[] = {"lobby.host"};
constexpr std::string_view kBlanks = " \t\r\n\v\f";

bool IsLabelCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsIPv4(std::string_view host)
{
    in_addr address{};
    return inet_pton(AF_INET, std::string(host).c_str(), &address) == 1;
}

bool IsIPv6(std::string_view host)
{
    in6_addr address{};
    return inet_pton(AF_INET6, std::string(host).c_str(), &address) == 1;
}

// A name the resolver can look up: dot-separated labels of 1 to 63 letters, digits and inner dashes, at most
// 253 in all (one dot may close it). A last label of digits alone is an address, which must then be one.
bool IsHostName(std::string_view host)
{
    if (host.ends_with('.')) {
        host.remove_suffix(1);
    }
    if (host.empty() || host.size() > 253) {
        return false;
    }
    std::string_view last;
    for (std::size_t from = 0; from <= host.size();) {
        const std::size_t dot = std::min(host.find('.', from), host.size());
        const std::string_view label = host.substr(from, dot - from);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-' ||
            !std::all_of(label.begin(), label.end(), IsLabelCharacter)) {
            return false;
        }
        last = label;
        from = dot + 1;
    }
    return !AllDigits(last);
}

// A host name, an IPv4 address or an IPv6 address.
bool IsBareHost(std::string_view host)
{
    return IsIPv4(host) || IsIPv6(host) || IsHostName(host);
}

// A port a connection can be made to: 1 to 65535 in decimal digits.
bool IsPort(std::string_view text)
{
    if (!AllDigits(text) || text.size() > 5) {
        return false;
    }
    int port = 0;
    std::from_chars(text.data(), text.data() + text.size(), port);
    return port >= 1 && port <= 65535;
}

// A host as the address of a page takes it: a name or an IPv4 address, or an IPv6 address in brackets, with
// ":" and a port if need be.
bool IsHostWithPort(std::string_view host)
{
    if (host.starts_with('[')) {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos || !IsIPv6(host.substr(1, close - 1))) {
            return false;
        }
        const std::string_view rest = host.substr(close + 1);
        return rest.empty() || (rest.front() == ':' && IsPort(rest.substr(1)));
    }
    const std::size_t colon = host.find(':');
    if (colon == std::string_view::npos) {
        return IsIPv4(host) || IsHostName(host);
    }
    const std::string_view name = host.substr(0, colon);
    return (IsIPv4(name) || IsHostName(name)) && IsPort(host.substr(colon + 1));
}

// Letters to add, remove or change to turn one text into the other.
std::size_t EditDistance(std::string_view a, std::string_view b)
{
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

bool IsAddressKey(std::string_view key)
{
    return std::find(std::begin(kAddressKeys), std::end(kAddressKeys), key) != std::end(kAddressKeys);
}

std::string Joined(const std::vector<std::string_view>& words)
{
    std::string text;
    for (std::string_view word : words) {
        text += (text.empty() ? "" : ", ") + std::string(word);
    }
    return text;
}

} // namespace

const std::vector<std::string_view>& SettingCatalogue::Keys()
{
    static const std::vector<std::string_view> keys = {
        "lobby.host", "network", "store.host", "web.host", "offline.table.address", "graph.host", "developer.tools",
        "analytics.ready", "push.token", "store.init", "store.result", "store.price", "store.currency",
        "store.unavailable", "video.available", "video.result", "facebook.init", "facebook.result",
        "facebook.graph", "facebook.user_id", "facebook.first_name", "facebook.last_name", "facebook.email",
        "facebook.permissions", "share.result", "share.installed",
    };
    return keys;
}

std::vector<std::string_view> SettingCatalogue::Closest(std::string_view key)
{
    // A key whose group ("store" of "store.prise") is known is compared with that group's keys only.
    const auto groupOf = [](std::string_view text) { return text.substr(0, text.find('.')); };
    const bool knownGroup = std::any_of(Keys().begin(), Keys().end(), [&](std::string_view known) {
        return known.find('.') != std::string_view::npos && groupOf(known) == groupOf(key);
    });
    std::vector<std::pair<std::size_t, std::string_view>> ranked;
    for (std::string_view known : Keys()) {
        if (!knownGroup || groupOf(known) == groupOf(key)) {
            ranked.emplace_back(EditDistance(key, known), known);
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string_view> closest;
    for (const auto& [distance, known] : ranked) {
        if (distance != ranked.front().first || closest.size() == kMostSuggestions) {
            break;
        }
        closest.push_back(known);
    }
    return closest;
}

std::optional<std::string> SettingCatalogue::Refusal(std::string_view key, std::string_view value)
{
    const auto& keys = Keys();
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
        return "--set " + std::string(key) + ": no such setting; the closest known: " + Joined(Closest(key));
    }
    const bool onOff = std::find(std::begin(kOnOffKeys), std::end(kOnOffKeys), key) != std::end(kOnOffKeys);
    if (onOff && !ParseOnOff(value)) {
        return BadSettingMessage(key, value, "on or off");
    }
    if (IsAddressKey(key)) {
        const std::string host = Cleaned(key, value);
        const bool bare = std::find(std::begin(kBareHostKeys), std::end(kBareHostKeys), key) != std::end(kBareHostKeys);
        if (host.empty() || host.find_first_of(kBlanks) != std::string::npos ||
            !(bare ? IsBareHost(host) : IsHostWithPort(host))) {
            return BadSettingMessage(key, value, bare ? "a host name or address" : "a host name or address, with a port if need be");
        }
    }
    return std::nullopt;
}

std::string SettingCatalogue::Cleaned(std::string_view key, std::string_view value)
{
    if (!IsAddressKey(key)) {
        return std::string(value);
    }
    const std::size_t first = value.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(value.substr(first, value.find_last_not_of(kBlanks) - first + 1));
}

} // namespace eng
