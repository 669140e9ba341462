#pragma once

#include <functional>
#include <optional>

namespace eng {

// Whether the device has a network: what the machine reports, unless a setting forces the answer.
// Owned by Platform; polled from the main thread.
class NetworkReachability {
public:
    using Probe = std::function<bool()>;

    // The default probe reports a network when any interface other than loopback is up and running
    // with an address.
    NetworkReachability();
    explicit NetworkReachability(Probe probe);

    bool IsReachable() const;

    // A forced answer replaces the machine's (the "network=on|off" setting); nullopt returns to it.
    void SetForced(std::optional<bool> forced);
    std::optional<bool> Forced() const { return forced; }

    static bool MachineHasNetwork();

private:
    Probe probe;
    std::optional<bool> forced;
};

} // namespace eng
