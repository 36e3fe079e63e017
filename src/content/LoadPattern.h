/*
 * Lets the choice of content source be passed around as an object that answers separately for
 * resources and for scenes. The classes hold no state, and each answer is a constant, so one
 * object can serve any number of callers.
 */
#pragma once
// Where content comes from: the packages, the built-in resources (or the build's scene list), or both,
// packages first.
enum class LoadPatternEnum : int {
    AssetBundle = 0,
    Original = 1,
    StreamingAssets = 2,
    All = 3
};

class ILoadPattern {
public:
    // Virtual so that deleting a pattern through an ILoadPattern pointer runs the right
    // destructor.
    virtual ~ILoadPattern() = default;
    virtual LoadPatternEnum ResourcesLoadPatternEnum() const = 0;
    virtual LoadPatternEnum SceneLoadPatternEnum() const = 0;
};

class AssetBundleLoadPattern : public ILoadPattern {
public:
    LoadPatternEnum ResourcesLoadPatternEnum() const override { return LoadPatternEnum::AssetBundle; }
    LoadPatternEnum SceneLoadPatternEnum() const override { return LoadPatternEnum::AssetBundle; }
};
class OriginalResourcesLoadPattern : public ILoadPattern {
public:
    LoadPatternEnum ResourcesLoadPatternEnum() const override { return LoadPatternEnum::Original; }
    LoadPatternEnum SceneLoadPatternEnum() const override { return LoadPatternEnum::Original; }
};
// The one pattern whose two answers differ: resources come from StreamingAssets, while scenes use
// All. Code must therefore ask for the scene pattern and not reuse the resource one.
class StreamingResourcesLoadPattern : public ILoadPattern {
public:
    LoadPatternEnum ResourcesLoadPatternEnum() const override { return LoadPatternEnum::StreamingAssets; }
    LoadPatternEnum SceneLoadPatternEnum() const override { return LoadPatternEnum::All; }
};
class DefaultLoadPattern : public ILoadPattern {
public:
    LoadPatternEnum ResourcesLoadPatternEnum() const override { return LoadPatternEnum::All; }
    LoadPatternEnum SceneLoadPatternEnum() const override { return LoadPatternEnum::All; }
};
