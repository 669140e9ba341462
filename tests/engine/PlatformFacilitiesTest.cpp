/*
 * Checks two small platform services by their answers. Reachability takes its probe as a function,
 * so the test can play the machine and count how often it is asked; the opener is judged by its
 * return value and the address it remembers.
 */
#include "engine/platform/NetworkReachability.h"
#include "engine/platform/UrlOpener.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(PlatformReachabilityTest, AForcedAnswerWinsOverTheMachineUntilCleared)
{
    struct Case {
        bool machine;
        std::optional<bool> forced;
        bool reachable;
    };
    const Case cases[] = {
        {true, std::nullopt, true},
        {false, std::nullopt, false},
        {true, false, false},
        {false, true, true},
        {true, true, true},
    };
    for (const Case& c : cases) {
        int probes = 0;
        eng::NetworkReachability reachability([&] {
            ++probes;
            return c.machine;
        });
        reachability.SetForced(c.forced);
        EXPECT_EQ(reachability.IsReachable(), c.reachable);
        // c.forced is tested for holding a value, not for being true: a forced false must also
        // leave the probe uncalled.
        EXPECT_EQ(probes, c.forced ? 0 : 1) << "a forced answer never asks the machine";
    }

    eng::NetworkReachability reachability([] { return true; });
    reachability.SetForced(false);
    EXPECT_FALSE(reachability.IsReachable());
    reachability.SetForced(std::nullopt);
    EXPECT_TRUE(reachability.IsReachable());
}

TEST(PlatformUrlOpenerTest, OpensOnlyWebAddresses)
{
    struct Case {
        const char* url;
        bool opened;
    };
    // The scheme is matched without regard to case, a host is required after it, and an address
    // containing a space or line break is refused.
    const Case cases[] = {
        {"https://play.example.com/store/apps/details?id=com.example", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"https://", false},
        {"http:///path", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nx", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // A new opener for each case, so that an address opened earlier cannot be mistaken for one
        // this case opened.
        eng::UrlOpener opener;
        EXPECT_EQ(opener.Open(c.url), c.opened) << c.url;
        EXPECT_EQ(opener.LastOpened(), c.opened ? c.url : "") << c.url;
    }
}

} // namespace
