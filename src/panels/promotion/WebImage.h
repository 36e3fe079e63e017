#pragma once
// A rounded raw image that shows the picture at an address: given a `url` it asks its provider first
// (the cross-promotion's cache) and else fetches the picture itself, three tries half a second apart,
// telling `cacheImageAction` about what it fetched so the cache keeps it. `m_Extend` insets the picture
// around its pivot. Once one of its own fetches has succeeded, later addresses reach it only through the
// provider or code that sets its texture. Main thread.
#include <functional>
#include <memory>
#include <string>

#include "engine/task/Task.h"
#include "engine/ui/RoundCornerRawImage.h"

namespace engine {
class FieldTable;
class Texture2D;
} // namespace engine

class WebImage : public engine::RoundCornerRawImage {
public:
    using FetchImageAction = std::function<std::shared_ptr<engine::Texture2D>(const std::string& url)>;
    using CacheImageAction = std::function<void(std::shared_ptr<engine::Texture2D>, const std::string& url, bool dispose)>;

    static constexpr int kTries = 3;
    // A fetched picture narrower than this is not shown.
    static constexpr int kMinWidth = 64;

    engine::Vector2 m_Extend;
    std::string url;
    FetchImageAction fetchImageAction;
    CacheImageAction cacheImageAction;
    std::string mCachUrl;
    bool mIsSucceed = false;

    static const engine::FieldTable& Fields();

    engine::Vector2 extend() const { return m_Extend; }
    void SetExtend(engine::Vector2 value);
    // The texture's size plus the inset, with the anchors drawn together; nothing without a texture.
    void SetNativeSize() override;

protected:
    void FixedUpdate() override;

private:
    void Fetch();
    engine::Task DefaultFetch(std::string address, int tries);
    engine::Task OneTry(std::string address);
};
