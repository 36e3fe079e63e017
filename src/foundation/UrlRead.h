#pragma once
// The blocking web read behind the file helpers' URL paths (the streaming assets are a URL inside the
// package on a phone). Main thread; it stalls the frame while it waits.
#include <string>

#include "engine/crypto/Bytes.h"

struct UrlReadResult {
    bool timedOut = false; // nothing finished within the time-out
    std::string error; // the request's error text; empty on success
    engine::Bytes bytes; // the body on success
    std::string url; // as requested

    bool Succeeded() const { return !timedOut && error.empty(); }
};

// GET of `url` (file://, http:// or https://), waiting at most `timeoutSeconds` (0: no limit).
UrlReadResult ReadUrlBlocking(const std::string& url, double timeoutSeconds);

// A picture or file named by a plain path or by an address (it holds "://", as the streaming
// assets inside a phone's package do): a plain path is read as a local file, an address by the
// blocking web read above.
UrlReadResult ReadPathOrUrl(const std::string& pathOrUrl, double timeoutSeconds);
