#pragma once
// Reader of a settings-like data asset shipped among the built-in resources: TReader names the resources
// (the sub-game's asset is tried first), TAsset is the record.
//
// Not yet here: overlaying "settingasset.json" from the streaming assets on every access; that comes with
// the file helpers.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"

template <typename TReader, typename TAsset>
class IScriptableObjectReader {
public:
    // Loads a built-in resource by name; nullptr when there is none.
    using ResourceLoader = std::function<std::unique_ptr<TAsset>(std::string_view resourceName)>;

    virtual ~IScriptableObjectReader() = default;

    // The asset, the same object on every call once loaded; nullptr while neither resource can be loaded
    // (logged on every such call; the next call tries again). The reader owns the asset for the whole run;
    // callers may change its fields. Main thread.
    static TAsset* ScriptableObject() {
        State& state = GetState();
        if (!state.asset) state.asset = Load(Reader().SubGameScriptableObjectAssetNameInResources());
        if (!state.asset) {
            const std::string name = Reader().ScriptableObjectAssetNameInResources();
            state.asset = Load(name);
            if (!state.asset) engine::LogError("Resources 资源目录中无法找到 配置文件 -> " + name);
        }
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
};
