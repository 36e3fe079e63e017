/*
 * Watches url from FixedUpdate and brings in a picture whenever it differs from the address last
 * handled. Fetch takes the provider's texture if there is one, else starts DefaultFetch, which
 * runs OneTry until mIsSucceed is set or the tries run out.
 */
#include "panels/promotion/WebImage.h"

#include "engine/core/Log.h"
#include "engine/json/FieldReflection.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Device.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"

const engine::FieldTable& WebImage::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<WebImage>()
                                                .Inherit<engine::RoundCornerRawImage>()
                                                .AddProperty(
                                                    "m_Extend", [](const WebImage& w) { return w.m_Extend; },
                                                    &WebImage::SetExtend)
                                                .Add("url", &WebImage::url);
    return table;
}

// The field table writes m_Extend through this setter too, because a bare write to the field would
// leave the drawn inset unchanged.
void WebImage::SetExtend(engine::Vector2 value) {
    if (value == m_Extend) return;
    m_Extend = value;
    // The rounded image draws the inset; its mesh is made anew at every draw.
    inset = value;
}

void WebImage::SetNativeSize() {
    if (!texture) return;
    engine::RectTransform* rt = rectTransform();
    if (rt == nullptr) return;
    // With both anchors at one point the size delta is the full size, not an addition to a
    // stretched area. A 200 by 100 texture with m_Extend (10, 4) gives 210 by 104.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({float(texture->width()) + m_Extend.x, float(texture->height()) + m_Extend.y});
}

void WebImage::FixedUpdate() {
    if (!url.empty() && url != mCachUrl) Fetch();
}

void WebImage::Fetch() {
    std::shared_ptr<engine::Texture2D> provided = fetchImageAction ? fetchImageAction(url) : nullptr;
    if (provided)
        texture = std::move(provided);
    else
        StartCoroutine(DefaultFetch(url, kTries));
    // Recorded when the fetch starts, not when it ends; otherwise every FixedUpdate during the
    // transfer would start another one.
    mCachUrl = url;
}

engine::Task WebImage::DefaultFetch(std::string address, int tries) {
    if (engine::Device::reachability() == engine::NetworkReachability::NotReachable) co_return;
    for (int made = 0; made < tries && !mIsSucceed; ++made) {
        engine::Task attempt = OneTry(address);
        co_await std::move(attempt);
        co_await engine::WaitForSeconds(0.5f);
    }
}

engine::Task WebImage::OneTry(std::string address) {
    engine::LogInfo("Fetching: " + address);
    engine::HttpRequest request;
    request.url = address;
    const engine::HttpOperationPtr operation = engine::HttpClient::Shared().Send(std::move(request));
    while (!operation->isDone()) co_await engine::NextFrame{};
    const engine::HttpResponse& response = operation->response();
    if (!response.succeeded()) {
        engine::LogError("failed to fetch: " + address + "\n" + response.errorText);
        co_return;
    }
    auto picture = engine::Texture2D::Create(2, 2, engine::TextureFormat::ARGB32);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(response.body.data());
    // Only a picture that decodes is shown: anything else the address gives is dropped.
    if (!picture->LoadImage(bytes, response.body.size()) || picture->width() < kMinWidth) co_return;
    // A picture 64 wide gets here; one 63 wide leaves the flag unset, so DefaultFetch counts it as
    // a failed try.
    mIsSucceed = true;
    texture = picture;
    if (cacheImageAction) cacheImageAction(picture, address, false);
}
