#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/HttpTypes.h"
#include "engine/task/AsyncOperation.h"

namespace engine {

class AssetBundle;
class HttpClient;
class HttpOperation;

// Fetches a bundle through a web request (http, https, file://, or a plain file path, read as a
// file address) and loads it from the delivered bytes, checked against `crc` when that is not 0. Set
// the limits, then Send once; the request is done on the main thread in a later frame. A failed
// transfer, an HTTP error status, a CRC mismatch or bytes that are not a bundle leave it done with no
// bundle and an error text. Shared by the issuer and its waiters; main thread only.
class AssetBundleWebRequest : public AsyncOperation {
public:
    AssetBundleWebRequest(std::string url, std::uint32_t crc);
    ~AssetBundleWebRequest() override;

    const std::string& url() const { return m_url; }
    std::uint32_t crc() const { return m_crc; }
    int redirectLimit = 32;
    double timeout = 0; // seconds; 0 = none

    // Starts the transfer on the shared client (or `client`). A second call does nothing.
    void Send();
    void Send(HttpClient& client);

    // 0..1 while the bytes arrive; 1 once done.
    float downloadProgress() const;
    float progress() const override { return downloadProgress(); }
    long responseCode() const { return m_status; }
    // Network (also a CRC mismatch: "CRC Mismatch"), Http (status >= 400), Timeout; None on
    // success and for bytes that arrived whole but are not a bundle (then `error()` tells so).
    HttpErrorKind result() const { return m_kind; }
    bool isNetworkOrHttpError() const { return m_kind != HttpErrorKind::None; }
    const std::string& error() const { return m_error; }
    // The loaded bundle once done; none on failure. Shared with the bundle registry.
    const std::shared_ptr<AssetBundle>& bundle() const { return m_bundle; }

private:
    std::string m_url;
    std::uint32_t m_crc = 0;
    bool m_sent = false;
    long m_status = 0;
    HttpErrorKind m_kind = HttpErrorKind::None;
    std::string m_error;
    std::shared_ptr<AssetBundle> m_bundle;
    std::shared_ptr<HttpOperation> m_operation;
};

using AssetBundleWebRequestPtr = std::shared_ptr<AssetBundleWebRequest>;

} // namespace engine
