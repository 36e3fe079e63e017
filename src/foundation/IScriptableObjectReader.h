#pragma once
// Reader of a settings-like data asset shipped among the built-in resources: TReader names the resources
// (the sub-game's asset is tried first), TAsset is the record. On every access the members of
// "settingasset.json" in the streaming assets are laid over the record (once a frame while an engine
// runs, see StreamingJsonOverlay), so a shipped file can change
// any field without rebuilding the asset: a member replaces the field of the same name, fields
// without a member keep their values (also values code wrote), other members are ignored, and a member
// of the wrong type skips only itself.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"
#include "engine/json/FieldReflection.h"
#include "foundation/StreamingJsonOverlay.h"

template <typename TReader, typename TAsset>
class IScriptableObjectReader {
public:
    // Loads a built-in resource by name; nullptr when there is none.
    using ResourceLoader = std::function<std::unique_ptr<TAsset>(std::string_view resourceName)>;

    static constexpr const char* kOverlayFileName = "settingasset.json";

    virtual ~IScriptableObjectReader() = default;

    // The asset, the same object on every call once loaded, with the overlay applied; nullptr while
    // neither resource can be loaded (logged on every such call; the next call tries again). The
    // reader owns the asset for the whole run; callers may change its fields. Main thread.
    static TAsset* ScriptableObject() {
        State& state = GetState();
        if (!state.asset) state.asset = Load(Reader().SubGameScriptableObjectAssetNameInResources());
        if (!state.asset) {
            const std::string name = Reader().ScriptableObjectAssetNameInResources();
            state.asset = Load(name);
            if (!state.asset) engine::LogError("Resources 资源目录中无法找到 配置文件 -> " + name);
        }
        if (state.asset) ApplyOverlay(*state.asset, state.overlay);
        return state.asset.get();
    }

    // Where built-in resources come from; an empty loader restores TReader's own (TReader::LoadBuiltIn).
    // Drops the held asset, so the next access loads again. For the resource layer and for tests.
    static void SetResourceLoader(ResourceLoader loader) {
        State& state = GetState();
        state.loader = std::move(loader);
        state.asset.reset();
    }

    // Slot 1: the main asset's resource name. Slot 2: the sub-game asset's name, tried first.
    virtual std::string ScriptableObjectAssetNameInResources() const = 0;
    virtual std::string SubGameScriptableObjectAssetNameInResources() const = 0;

private:
    struct State {
        std::unique_ptr<TAsset> asset;
        ResourceLoader loader;
        StreamingJsonOverlay overlay{kOverlayFileName};
    };

    // Function-local, so a first access during static start-up finds the state made.
    static State& GetState() {
        static State state;
        return state;
    }
    static const TReader& Reader() {
        static const TReader reader{};
        return reader;
    }
    static std::unique_ptr<TAsset> Load(std::string_view name) {
        const State& state = GetState();
        return state.loader ? state.loader(name) : TReader::LoadBuiltIn(name);
    }

    static void ApplyOverlay(TAsset& asset, StreamingJsonOverlay& overlay) {
        // Once a frame while an engine runs: the tables read the settings on every lookup.
        if (!overlay.LookDue()) return;
        if constexpr (engine::Reflected<TAsset>) {
            const engine::FieldTable& fields = TAsset::Fields();
            const engine::Json* members = overlay.Current([&fields](std::string_view name, const engine::Json& value) {
                if (fields.Find(name) == nullptr) return std::optional<bool>();
                TAsset scratch{};
                return std::optional<bool>(fields.SetField(&scratch, name, value));
            });
            if (members != nullptr) fields.Overlay(&asset, *members, overlay.FileName());
        }
    }
};
