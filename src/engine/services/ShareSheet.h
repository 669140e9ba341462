#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

// The device's native share sheet: a text with subject and title, optionally aimed at one application
// and with a file attached, and the check whether an application is installed. The answer runs on the
// main thread inside Pump.
class ShareSheet {
public:
    struct Request {
        std::string subject;
        std::string title;
        std::string text;
        std::string targetPackage; // empty: the player chooses
        std::filesystem::path attachedFile; // empty: none
    };

    enum class Result { Shared, Cancelled, Failed };
    using ResultCallback = std::function<void(Result)>;

    virtual ~ShareSheet() = default;

    virtual bool IsAppInstalled(std::string_view packageName) const = 0;
    // onResult may be empty.
    virtual void Share(const Request& request, ResultCallback onResult) = 0;
    // Delivers waiting answers; the main loop calls it once a frame.
    virtual void Pump() = 0;
};

} // namespace eng
