/*
 * Keeps a map from bundle kind to bundle info and fills in the loaded bundles through frame
 * routines. Registration turns a name into a kind, and later calls work by kind alone.
 * DownloadRoutine awaits LoadRoutine for one kind after another, while LoadAssetBundle starts the
 * same routine for a single kind. Both paths end in the shared pointer of the map entry, which
 * GetBundle and GetAsset read. A kind has to be registered before it is loaded, since a load
 * without an entry reports false.
 */
#include "core/AssetBundleManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

ENG_REGISTER_COMPONENT(AssetBundleManager);

void AssetBundleManager::OnCreate()
{
    Singleton<AssetBundleManager>::OnCreate();
    // A duplicate stops here, so it registers no bundles of its own.
    if (isDuplicateInstanceBeingDestroyed) {
        return;
    }
    AddAssetBundleInfo("lobby", StreamingAssetsAddress("lobby"), 0);
    AddAssetBundleInfo("inbetween", StreamingAssetsAddress("inbetween"), 0);
}

std::string AssetBundleManager::StreamingAssetsAddress(std::string_view bundleName)
{
    return (eng::Resources::AssetsDir() / "StreamingAssets").string() + "/" + std::string(bundleName);
}

void AssetBundleManager::AddAssetBundleInfo(const std::string& name, const std::string& url, std::uint32_t version)
{
    AddAssetBundleInfo(AssetBundleInfo{name, url, version, nullptr});
}

void AssetBundleManager::AddAssetBundleInfo(const AssetBundleInfo& info)
{
    const BundleType type = GetBundleType(info.name);
    if (type == BundleType::None) {
        return;
    }
    // try_emplace leaves an existing entry untouched, so registering a kind again can neither
    // change its url nor drop a bundle already loaded.
    assetBundles.try_emplace(type, info);
}

void AssetBundleManager::AddAssetBundle(const std::vector<AssetBundleInfo>& infos)
{
    for (const AssetBundleInfo& info : infos) {
        AddAssetBundleInfo(info);
    }
}

AssetBundleManager::BundleType AssetBundleManager::GetBundleType(std::string_view name)
{
    // The match is exact and case-sensitive: "Lobby" gives None, and AddAssetBundleInfo then drops
    // the entry.
    if (name == "lobby") {
        return BundleType::Lobby;
    }
    if (name == "sixdice") {
        return BundleType::SixDice;
    }
    if (name == "dicepoker") {
        return BundleType::DicePoker;
    }
    if (name == "inbetween") {
        return BundleType::Inbetween;
    }
    return BundleType::None;
}

std::string_view AssetBundleManager::BundleTypeName(BundleType type)
{
    switch (type) {
    case BundleType::None: return "None";
    case BundleType::Lobby: return "Lobby";
    case BundleType::SixDice: return "SixDice";
    case BundleType::DicePoker: return "DicePoker";
    case BundleType::Inbetween: return "Inbetween";
    case BundleType::Slots: return "Slots";
    }
    return "None";
}

const eng::AssetBundle* AssetBundleManager::GetBundle(BundleType bundleType) const
{
    auto it = assetBundles.find(bundleType);
    // Null stands for both an unregistered kind and one that is not loaded. The raw pointer does
    // not own the bundle, so it should not be kept past an UnloadBundle of that kind.
    return it == assetBundles.end() ? nullptr : it->second.bundle.get();
}

void AssetBundleManager::DownloadAssetBundles(std::function<void()> onDownloadComplete)
{
    if (!GetObject().ActiveInHierarchy()) {
        // Start-up must go on even when the manager cannot run its routine.
        eng::Log::Warning("Asset bundles not loaded: the bundle manager is not active");
        if (onDownloadComplete) {
            onDownloadComplete();
        }
        return;
    }
    StartRoutine(DownloadRoutine(std::move(onDownloadComplete)));
}

eng::Routine AssetBundleManager::DownloadRoutine(std::function<void()> onDownloadComplete)
{
    // Polls once per frame; until the cache is ready nothing loads and the completion callback is
    // held back too.
    while (!eng::AssetBundleCache::Instance().Ready()) {
        co_await eng::NextFrame{};
    }
    // Walks the kinds 1 to 5, relying on the enumerators being contiguous with Lobby first and
    // Slots last. A kind added after Slots would be skipped unless this bound changes.
    for (int kind = static_cast<int>(BundleType::Lobby); kind <= static_cast<int>(BundleType::Slots); ++kind) {
        const auto type = static_cast<BundleType>(kind);
        if (assetBundles.contains(type)) {
            // Awaiting each load keeps them strictly one after another. The empty callback
            // discards the result, so a failed bundle does not stop the loop.
            co_await LoadRoutine(type, {});
        }
        // Unloading inside the loop, not after it, keeps the bundles from piling up in the map. It
        // also drops a bundle that was loaded before the loop reached its kind.
        if (type != BundleType::Lobby) {
            UnloadBundle(type);
        }
    }
    if (onDownloadComplete) {
        onDownloadComplete();
    }
}

void AssetBundleManager::LoadAssetBundle(BundleType bundleType, std::function<void(bool)> onLoadComplete)
{
    if (!assetBundles.contains(bundleType)) {
        if (onLoadComplete) {
            onLoadComplete(false);
        }
        return;
    }
    if (!GetObject().ActiveInHierarchy()) {
        if (onLoadComplete) {
            onLoadComplete(false);
        }
        return;
    }
    StartRoutine(LoadRoutine(bundleType, std::move(onLoadComplete)));
}

eng::Routine AssetBundleManager::LoadRoutine(BundleType bundleType, std::function<void(bool)> onLoadComplete)
{
    // Capturing by reference works across the suspension because onLoadComplete is a by-value
    // parameter and lives in the coroutine's own frame.
    auto report = [&](bool success) {
        if (onLoadComplete) {
            onLoadComplete(success);
        }
    };
    auto it = assetBundles.find(bundleType);
    if (it == assetBundles.end()) {
        report(false);
        co_return;
    }
    // A loaded bundle counts as success without a new request; loading it afresh takes an
    // UnloadBundle first.
    if (it->second.bundle) {
        report(true);
        co_return;
    }
    const std::string url = it->second.url;
    const std::uint32_t version = it->second.version;
    eng::Log::Info("Bundle URL: " + url);
    eng::AssetBundleCache::Result result = eng::AssetBundleCache::Instance().Load(url, version);
    // A request completes in a later frame, as a download would.
    co_await eng::NextFrame{};
    // A failed request leaves the map entry as it was. A request that succeeds but yields no
    // bundle goes on below: it logs a warning, stores null and reports false.
    if (result.requestFailed) {
        eng::Log::Error(result.error);
        report(false);
        co_return;
    }
    if (!result.bundle) {
        eng::Log::Warning(result.error);
    }
    eng::Log::Info(std::string("Is Bundle Available: ") + (result.bundle ? "True" : "False"));
    // The map is public and may have changed while the routine was suspended, so the entry is
    // looked up again instead of reusing the earlier iterator.
    if (auto entry = assetBundles.find(bundleType); entry != assetBundles.end()) {
        entry->second.bundle = result.bundle;
    }
    report(result.bundle != nullptr);
}

void AssetBundleManager::UnloadBundle(BundleType bundleType)
{
    auto it = assetBundles.find(bundleType);
    if (it != assetBundles.end()) {
        // Only the map's reference goes; the entry keeps its url and version, so the kind can be
        // loaded again.
        it->second.bundle.reset();
    }
}

std::shared_ptr<const AssetBundleManager::Asset> AssetBundleManager::GetAsset(BundleType bundleType,
                                                                              std::string_view assetName,
                                                                              std::string_view type) const
{
    std::shared_ptr<const Asset> asset;
    if (const eng::AssetBundle* bundle = GetBundle(bundleType)) {
        asset = bundle->Find(assetName, type);
    }
    if (!asset) {
        eng::Log::Warning("Failed to load Asset " + std::string(assetName) + " from " +
                          std::string(BundleTypeName(bundleType)));
    }
    return asset;
}
