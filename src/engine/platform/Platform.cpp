/*
 * Keeps the installed bundle in one atomic pointer, which Scope swaps and later puts back, so
 * nested scopes must end in reverse order.
 */
#include "engine/platform/Platform.h"

#include <atomic>
#include <utility>

namespace eng {

namespace {

std::atomic<Platform*> currentPlatform{nullptr};

} // namespace

Platform::Platform(const std::filesystem::path& dataFolder, std::string applicationVersion,
                   std::string applicationIdentifier)
    : device(dataFolder, std::move(applicationVersion), std::move(applicationIdentifier)),
      cacheFolder(dataFolder / "cache")
{
}

Platform::~Platform()
{
    Platform* self = this;
    // Clears the pointer only while it names this bundle; another installed one stays.
    currentPlatform.compare_exchange_strong(self, nullptr);
}

Platform* Platform::Current()
{
    return currentPlatform.load();
}

Platform::Scope::Scope(Platform& platform) : previous(currentPlatform.exchange(&platform)) {}

Platform::Scope::~Scope()
{
    currentPlatform.store(previous);
}

} // namespace eng
