#include "engine/bundle/AssetBundleWebRequest.h"

#include "engine/bundle/AssetBundle.h"
#include "engine/crypto/Crc32.h"
#include "engine/net/HttpClient.h"

namespace engine {

namespace {
bool HasScheme(const std::string& url) {
    const auto colon = url.find("://");
    return colon != std::string::npos && colon > 0 && url.find('/') > colon;
}
} // namespace

AssetBundleWebRequest::AssetBundleWebRequest(std::string url, std::uint32_t crc) : m_url(std::move(url)), m_crc(crc) {}

AssetBundleWebRequest::~AssetBundleWebRequest() {
    if (m_operation && !m_operation->isDone()) m_operation->Cancel();
}

void AssetBundleWebRequest::Send() { Send(HttpClient::Shared()); }

void AssetBundleWebRequest::Send(HttpClient& client) {
    if (m_sent) return;
    m_sent = true;
    HttpRequest request;
    request.url = HasScheme(m_url) ? m_url : "file://" + m_url;
    request.maxRedirects = redirectLimit;
    request.timeoutSeconds = timeout;
    // The destructor cancels an unfinished transfer, and a cancelled transfer never runs its
    // completion, so `this` is alive whenever the completion runs.
    m_operation = client.Send(std::move(request), [this](const HttpResponse& response) {
        m_status = response.status;
        m_kind = response.error;
        if (!response.succeeded()) {
            m_error = response.errorText.empty() ? "request failed" : response.errorText;
            Finish(true);
            return;
        }
        const ByteView view = response.bytes();
        Bytes bytes(view.begin(), view.end());
        // A CRC mismatch is a failed transfer (worth another try), not a bad bundle.
        if (m_crc != 0 && Crc32(bytes) != m_crc) {
            m_kind = HttpErrorKind::Network;
            m_error = "CRC Mismatch";
            Finish(true);
            return;
        }
        m_bundle = AssetBundle::LoadFromMemory(std::move(bytes), m_url);
        if (!m_bundle) m_error = "the data at " + m_url + " is not a bundle";
        Finish(!m_bundle);
    });
}

float AssetBundleWebRequest::downloadProgress() const {
    if (isDone()) return 1.0f;
    return m_operation ? m_operation->progress() : 0.0f;
}

} // namespace engine
