/*
 * Wraps the HTTP client so that a refused address runs through the same steps as a real transfer.
 * Get returns none for it, Done then lets the task go on at once, and Response supplies a fixed
 * failure, so callers need no null check between the steps.
 */
#include "panels/promotion/ScreenParts.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"

namespace promotion {

engine::HttpOperationPtr Get(const std::string& url, double timeoutSeconds, engine::HttpHeaders headers) {
    if (!engine::Application::IsOpenableUrl(url)) {
        engine::LogWarning("promotion: not fetching \"" + url + "\" (only http and https addresses)");
        return nullptr;
    }
    engine::HttpRequest request;
    request.url = url;
    request.timeoutSeconds = timeoutSeconds;
    request.headers = std::move(headers);
    return engine::HttpClient::Shared().Send(std::move(request));
}

engine::WaitUntil Done(const engine::HttpOperationPtr& operation) {
    // The awaiting task holds the operation; the wait only looks at it.
    const engine::HttpOperation* watched = operation.get();
    return engine::WaitUntil([watched] { return watched == nullptr || watched->isDone(); });
}

const engine::HttpResponse& Response(const engine::HttpOperationPtr& operation) {
    // Static because a reference to it is returned and must outlive the call.
    static const engine::HttpResponse refused = [] {
        engine::HttpResponse r;
        r.error = engine::HttpErrorKind::Network;
        r.errorText = "not an http or https address";
        return r;
    }();
    return operation ? operation->response() : refused;
}

std::shared_ptr<engine::Texture2D> DecodePicture(const engine::HttpResponse& response) {
    if (response.body.empty()) return nullptr;
    // The 2 by 2 size is a placeholder until LoadImage fills the texture.
    auto picture = engine::Texture2D::Create(2, 2, engine::TextureFormat::ARGB32);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(response.body.data());
    if (!picture->LoadImage(bytes, response.body.size())) return nullptr;
    return picture;
}

// Only the showing happens here, not the hiding. The button is held by handle because it may be
// destroyed during the wait.
engine::Task ShowAfter(engine::ObjectHandle button, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    if (engine::GameObject* live = button.Get()) live->SetActive(true);
}

} // namespace promotion
