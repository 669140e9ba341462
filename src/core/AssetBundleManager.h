#pragma once

#include "core/Singleton.h"

#include "engine/assets/AssetBundle.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The register of the game's asset bundles: the packs in the streaming-assets folder, loaded during
// start-up for the loader's progress bar and handing out the assets they hold. A whole-run component of
// the launch scene.
//
// Only the Lobby bundle stays loaded after start-up; asking any other kind for an asset then gives none
// (with the warning), never a failure. Loads are frame routines of this component.
class AssetBundleManager : public Singleton<AssetBundleManager> {
public:
    enum class BundleType : std::int32_t {
        None = 0,
        Lobby = 1,
        SixDice = 2,
        DicePoker = 3,
        Inbetween = 4,
        Slots = 5,
    };

    struct AssetBundleInfo {
        std::string name;
        std::string url;
        std::uint32_t version = 0;
        std::shared_ptr<const eng::AssetBundle> bundle;
    };

    using Asset = eng::AssetBundle::Asset;

    void OnCreate() override;

    void AddAssetBundleInfo(const std::string& name, const std::string& url, std::uint32_t version);
    // A name of kind None is ignored, and so is a second registration of a kind.
    void AddAssetBundleInfo(const AssetBundleInfo& info);
    void AddAssetBundle(const std::vector<AssetBundleInfo>& infos);

    static BundleType GetBundleType(std::string_view name);
    static std::string_view BundleTypeName(BundleType type);
    // The address of a bundle in the streaming-assets folder of the running application.
    static std::string StreamingAssetsAddress(std::string_view bundleName);

    const eng::AssetBundle* GetBundle(BundleType bundleType) const;
    // Loads every registered bundle in kind order, unloads all but Lobby again, then calls back (also
    // when loads failed).
    void DownloadAssetBundles(std::function<void()> onDownloadComplete);
    // Reports true once the bundle is loaded; false for an unregistered kind (at once) or a failed load.
    void LoadAssetBundle(BundleType bundleType, std::function<void(bool)> onLoadComplete);
    // Drops the loaded bundle of that kind; assets already taken from it stay valid.
    void UnloadBundle(BundleType bundleType);
    // The named asset (of that kind when `type` is given), or null with the warning "Failed to load Asset".
    std::shared_ptr<const Asset> GetAsset(BundleType bundleType, std::string_view assetName,
                                          std::string_view type = {}) const;

    std::map<BundleType, AssetBundleInfo> assetBundles;

private:
    eng::Routine DownloadRoutine(std::function<void()> onDownloadComplete);
    eng::Routine LoadRoutine(BundleType bundleType, std::function<void(bool)> onLoadComplete);
};
