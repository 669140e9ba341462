/*
 * Answers share requests from a configured outcome and a set of installed package names. Share
 * logs the request at once and posts its answer; when Pump runs it, the target package, the
 * attached file and the outcome are checked in that order, and a request that passes is kept in
 * the shared list.
 */
#include "engine/services/DesktopShareSheet.h"

#include "engine/core/Log.h"

#include <system_error>

namespace eng {

std::string DesktopShareSheet::Configure(const SettingLookup& setting)
{
    std::string problems;
    std::string resultText = setting("share.result", ServiceOutcomeName(shareOutcome));
    if (std::optional<ServiceOutcome> value = ParseServiceOutcome(resultText)) {
        shareOutcome = *value;
    } else {
        problems = BadSettingMessage("share.result", resultText, "success, fail or cancel");
    }
    installed.clear();
    std::string list = setting("share.installed", "");
    std::size_t start = 0;
    // For "a,b" start goes 0, 2, 4 and stops past the size of 3; an empty text takes one turn and
    // inserts nothing.
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        if (end > start) {
            installed.insert(list.substr(start, end - start));
        }
        start = end + 1;
    }
    return problems;
}

bool DesktopShareSheet::IsAppInstalled(std::string_view packageName) const
{
    return installed.count(std::string(packageName)) != 0;
}

void DesktopShareSheet::Share(const Request& request, ResultCallback onResult)
{
    std::string line = "Share sheet sandbox: would share \"" + request.text + "\"";
    if (!request.targetPackage.empty()) {
        line += " to " + request.targetPackage;
    }
    if (!request.attachedFile.empty()) {
        line += " with file " + request.attachedFile.filename().string();
    }
    Log::Info(line);
    // The request is copied, since the caller's own may be gone when the answer runs.
    answers.Post([this, request, onResult = std::move(onResult)] {
        Result result = Result::Shared;
        // Given an error code, is_regular_file returns false on a file system error instead of
        // throwing; an exception here would end the completion before onResult is called.
        std::error_code ec;
        if (!request.targetPackage.empty() && !IsAppInstalled(request.targetPackage)) {
            result = Result::Failed;
        } else if (!request.attachedFile.empty() && !std::filesystem::is_regular_file(request.attachedFile, ec)) {
            result = Result::Failed;
        } else if (shareOutcome == ServiceOutcome::Fail) {
            result = Result::Failed;
        } else if (shareOutcome == ServiceOutcome::Cancel) {
            result = Result::Cancelled;
        }
        if (result == Result::Shared) {
            shared.push_back(request);
        }
        Log::Info(std::string("Share sheet sandbox: ") +
                  (result == Result::Shared ? "shared" : result == Result::Cancelled ? "cancelled" : "failed"));
        if (onResult) {
            onResult(result);
        }
    });
}

void DesktopShareSheet::Pump()
{
    answers.Pump();
}

} // namespace eng
