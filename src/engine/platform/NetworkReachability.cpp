/*
 * Answers from the forced value when one is set, otherwise by running the probe afresh on each
 * call, so a change of network shows at the next call.
 */
#include "engine/platform/NetworkReachability.h"

#include "engine/core/Log.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace eng {

NetworkReachability::NetworkReachability() : probe(&NetworkReachability::MachineHasNetwork) {}

NetworkReachability::NetworkReachability(Probe machineProbe) : probe(std::move(machineProbe)) {}

bool NetworkReachability::IsReachable() const
{
    if (forced) {
        return *forced;
    }
    // An empty probe counts as no network; calling it would throw.
    return probe ? probe() : false;
}

void NetworkReachability::SetForced(std::optional<bool> value)
{
    forced = value;
    if (forced) {
        Log::Info(std::string("Network reachability forced ") + (*forced ? "on" : "off"));
    }
}

bool NetworkReachability::MachineHasNetwork()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return false;
    }
    bool found = false;
    for (ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        // getifaddrs may list an interface without an address, which has no family to read.
        if (entry->ifa_addr == nullptr) {
            continue;
        }
        int family = entry->ifa_addr->sa_family;
        unsigned flags = entry->ifa_flags;
        found = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 &&
                (flags & IFF_LOOPBACK) == 0;
    }
    ::freeifaddrs(list);
    return found;
}

} // namespace eng
