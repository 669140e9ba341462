#pragma once

#include "engine/services/CompletionQueue.h"
#include "engine/services/ServiceOutcome.h"
#include "engine/services/SettingLookup.h"
#include "engine/services/ShareSheet.h"

#include <set>
#include <string>
#include <vector>

namespace eng {

// The desktop stand-in for the share sheet: it logs what would have been shared and answers as
// "share.result=success|fail|cancel" says (default success); the installed applications are the
// comma-separated package names of "share.installed" (default none).
class DesktopShareSheet : public ShareSheet {
public:
    // Returns an empty text, or the problem with a setting (the setting keeps its default).
    std::string Configure(const SettingLookup& setting);
    void SetOutcome(ServiceOutcome outcome) { shareOutcome = outcome; }
    void SetInstalled(std::set<std::string> packages) { installed = std::move(packages); }

    bool IsAppInstalled(std::string_view packageName) const override;
    void Share(const Request& request, ResultCallback onResult) override;
    void Pump() override;

    const std::vector<Request>& Shared() const { return shared; }

private:
    CompletionQueue answers;
    ServiceOutcome shareOutcome = ServiceOutcome::Success;
    std::set<std::string> installed;
    std::vector<Request> shared;
};

} // namespace eng
