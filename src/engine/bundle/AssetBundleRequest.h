#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/crypto/Bytes.h"
#include "engine/task/AsyncOperation.h"

namespace engine {

class AssetBundle;

// An asset taken from a loaded bundle without blocking the caller: the request is done on the main
// thread at the start of a later frame (never inside the call that made it), with the asset's bytes
// and, when a decoder was given, the decoded object. Tasks `co_await` it like any operation. It fails
// (done, no asset) when the bundle lacks the asset under that type or was unloaded in between.
// Shared by the issuer and its waiters; main thread only.
class AssetBundleRequest : public AsyncOperation {
public:
    using Decoder = std::function<std::shared_ptr<void>(const Bytes& bytes, const std::string& assetName)>;

    const std::string& assetName() const { return m_name; }
    // The asset's bytes once done; none before, or when the asset could not be read.
    const std::optional<Bytes>& bytes() const { return m_bytes; }
    // The decoded object once done; none without a decoder or when decoding gave none.
    const std::shared_ptr<void>& asset() const { return m_asset; }
    template <class T>
    std::shared_ptr<T> GetAsset() const {
        return std::static_pointer_cast<T>(m_asset);
    }

private:
    friend class AssetBundle;
    std::string m_name;
    std::optional<Bytes> m_bytes;
    std::shared_ptr<void> m_asset;
};

using AssetBundleRequestPtr = std::shared_ptr<AssetBundleRequest>;

} // namespace engine
