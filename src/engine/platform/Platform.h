#pragma once

#include "engine/platform/CacheFolder.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Device.h"
#include "engine/platform/NetworkReachability.h"
#include "engine/platform/ScreenAwake.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/Vibrator.h"

#include <filesystem>
#include <string>

namespace eng {

// The device facilities of one run, bundled: the application owns one and installs it with Scope; game
// code reaches it through Current(). Main thread only.
class Platform {
public:
    // dataFolder holds the device identifier; the cache folder is its "cache" subfolder.
    Platform(const std::filesystem::path& dataFolder, std::string applicationVersion,
             std::string applicationIdentifier);
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
    ~Platform();

    Device device;
    NetworkReachability reachability;
    ScreenAwake screenAwake;
    Vibrator vibrator;
    Clipboard clipboard;
    UrlOpener urlOpener;
    CacheFolder cacheFolder;

    // The installed bundle; null when none is installed.
    static Platform* Current();

    // Installs a bundle as the current one for its lifetime and restores the previous one after.
    class Scope {
    public:
        explicit Scope(Platform& platform);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Platform* previous;
    };
};

} // namespace eng
