/*
 * These tests keep the list of accepted settings and its documentation in step, and pin down the
 * wording with which a bad setting is refused. The first reads the keys out of the README's
 * Settings table and compares them with the catalogue's keys in both directions. The second runs a
 * table of key and value pairs through Refusal, which yields nothing for an accepted pair and
 * otherwise the complete message.
 */
#include "engine/services/SettingCatalogue.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

using eng::SettingCatalogue;

// The keys the README's Settings table lists, each with how many times it is listed.
std::map<std::string, int> ReadmeSettingKeys()
{
    // The README is expected beside the assets directory. The path must not end in a separator, as
    // parent_path would then strip just that and the file would be looked for inside the assets.
    // If the file cannot be opened the loop does not run and the map stays empty, which the caller
    // checks for.
    std::ifstream readme(std::filesystem::path(testpaths::AssetsDir()).parent_path() / "README.md");
    std::map<std::string, int> keys;
    bool inSettings = false;
    // Matches lower-case letters, underscores and dots between backquotes. A key with a digit or a
    // capital would not be found here and would appear as missing from the README.
    const std::regex key("`([a-z_.]+)`");
    for (std::string line; std::getline(readme, line);) {
        // Each second-level heading switches the section on or off. A "### " heading does not
        // match this prefix, so subsections of Settings still count as part of it.
        if (line.starts_with("## ")) {
            inSettings = line == "## Settings";
            continue;
        }
        // Table rows whose first cell starts with a backquote hold keys. This skips the table's
        // heading and separator rows as well as ordinary text.
        if (!inSettings || !line.starts_with("| `")) {
            continue;
        }
        // Takes the text between the first two bars, so names quoted in later columns are not
        // counted. In "| `a.b` | x |" the second bar is at index 8, and substr(1, 7) gives " `a.b`
        // ". The cell needs a variable of its own because the regex iterator keeps pointing into
        // it.
        const std::string firstColumn = line.substr(1, line.find('|', 1) - 1);
        for (auto match = std::sregex_iterator(firstColumn.begin(), firstColumn.end(), key);
             match != std::sregex_iterator(); ++match) {
            // One cell may hold several keys, and each is counted, so a key that appears in two
            // rows ends up with 2.
            ++keys[(*match)[1]];
        }
    }
    return keys;
}

// The README names every setting a run accepts, each once, and nothing else.
TEST(SettingCatalogue, TheReadmeListsEveryAcceptedSettingOnce)
{
    const std::map<std::string, int> listed = ReadmeSettingKeys();
    // Without this, an unreadable README or a renamed section would show up merely as a long list
    // of missing keys.
    ASSERT_FALSE(listed.empty());
    std::set<std::string> readme;
    for (const auto& [name, times] : listed) {
        // The set built here would hide a duplicate, so the count is checked before the name goes
        // in.
        EXPECT_EQ(times, 1) << name << " is listed " << times << " times";
        readme.insert(name);
    }
    // The two calls to Keys() must give iterators into the same sequence for this range to be
    // valid. Copying into a set makes the comparison independent of the order of the keys.
    const std::set<std::string> accepted(SettingCatalogue::Keys().begin(), SettingCatalogue::Keys().end());
    EXPECT_EQ(readme, accepted);
}

TEST(SettingCatalogue, RefusesUnknownKeysWithTheClosestAndSwitchesThatAreNeitherOnNorOff)
{
    struct Case {
        const char* key;
        const char* value;
        const char* refusal; // nullptr: accepted
    };
    // The messages are compared in full, so any change of wording has to be made here too. A
    // refusal quotes the value as it was given: the single blank for web.host explains the two
    // spaces before "is". Blanks around a good address are accepted, though. An unknown key can
    // get more than one suggestion, as "store" does with store.host and store.init. The two long
    // host names lie on either side of the limit of 63 characters that DNS sets for a label.
    const Case cases[] = {
        {"network", "off", nullptr},
        {"developer.tools", "on", nullptr},
        {"lobby.host", "10.0.0.1", nullptr},
        {"store.result", "anything", nullptr}, // the stand-in checks its own values
        {"developer.tools", "maybe", "setting developer.tools=maybe is not valid; expected on or off"},
        {"network", "", "setting network= is not valid; expected on or off"},
        {"netwrok", "off", "--set netwrok: no such setting; the closest known: network"},
        {"lobby.hots", "1.2.3.4", "--set lobby.hots: no such setting; the closest known: lobby.host"},
        {"facebook.init2", "success", "--set facebook.init2: no such setting; the closest known: facebook.init"},
        {"share", "x", "--set share: no such setting; the closest known: share.result"},
        {"store", "x", "--set store: no such setting; the closest known: store.host, store.init"},
        {"store.resul", "x", "--set store.resul: no such setting; the closest known: store.result"},
        {"video.resul", "x", "--set video.resul: no such setting; the closest known: video.result"},
        // Hosts: the lobby's is a name or an address alone (its port is fixed); the web hosts may carry one.
        {"lobby.host", "lobby.example-casino.com", nullptr},
        {"lobby.host", "::1", nullptr},
        {"lobby.host", " 127.0.0.1 ", nullptr},
        {"lobby.host", "a b", "setting lobby.host=a b is not valid; expected a host name or address"},
        {"lobby.host", "127.0.0.1:99", "setting lobby.host=127.0.0.1:99 is not valid; expected a host name or address"},
        {"lobby.host", "http://x", "setting lobby.host=http://x is not valid; expected a host name or address"},
        {"graph.host", "127.0.0.1:9", nullptr},
        {"web.host", "www.example.com", nullptr},
        {"web.host", " ", "setting web.host=  is not valid; expected a host name or address, with a port if need be"},
        {"store.host", "", "setting store.host= is not valid; expected a host name or address, with a port if need be"},
        {"graph.host", "a\tb", "setting graph.host=a\tb is not valid; expected a host name or address, with a port if need be"},
        // Values no connection can ever reach: a port that is no number or out of range, a name with an
        // empty or dashed label, an address with a part above 255.
        {"web.host", "x:abc", "setting web.host=x:abc is not valid; expected a host name or address, with a port if need be"},
        {"web.host", "x:99999", "setting web.host=x:99999 is not valid; expected a host name or address, with a port if need be"},
        {"web.host", "x:0", "setting web.host=x:0 is not valid; expected a host name or address, with a port if need be"},
        {"web.host", "x:", "setting web.host=x: is not valid; expected a host name or address, with a port if need be"},
        {"web.host", ":80", "setting web.host=:80 is not valid; expected a host name or address, with a port if need be"},
        {"store.host", "x:+80", "setting store.host=x:+80 is not valid; expected a host name or address, with a port if need be"},
        {"lobby.host", "-x", "setting lobby.host=-x is not valid; expected a host name or address"},
        {"lobby.host", "x-", "setting lobby.host=x- is not valid; expected a host name or address"},
        {"lobby.host", "256.1.1.1", "setting lobby.host=256.1.1.1 is not valid; expected a host name or address"},
        {"lobby.host", "1.2.3", "setting lobby.host=1.2.3 is not valid; expected a host name or address"},
        {"lobby.host", "x..y", "setting lobby.host=x..y is not valid; expected a host name or address"},
        {"lobby.host", ".x", "setting lobby.host=.x is not valid; expected a host name or address"},
        {"lobby.host", "1::2::3", "setting lobby.host=1::2::3 is not valid; expected a host name or address"},
        {"lobby.host", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.example", nullptr},
        {"lobby.host", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.example", "setting lobby.host=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.example is not valid; expected a host name or address"},
        {"web.host", "x:65535", nullptr},
        {"web.host", "127.0.0.1:8080", nullptr},
        {"web.host", "[::1]:8080", nullptr},
        {"graph.host", "localhost", nullptr},
        {"lobby.host", "lobby.example.com.", nullptr},
        {"lobby.host", "255.255.255.255", nullptr},
        {"lobby.host", "fe80::1", nullptr},
    };
    for (const Case& c : cases) {
        // The checks below sit on the same lines for each row, so the trace is what tells which
        // key and value failed.
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        const auto refusal = SettingCatalogue::Refusal(c.key, c.value);
        if (c.refusal == nullptr) {
            // The message is evaluated only when the check fails, so the optional is dereferenced
            // only when it holds a refusal.
            EXPECT_FALSE(refusal) << *refusal;
        } else {
            // A pair that was wrongly accepted is compared as the word "accepted", which gives a
            // readable mismatch instead of reading an empty optional.
            EXPECT_EQ(refusal.value_or("accepted"), c.refusal);
        }
    }
}

} // namespace
