/*
 * Runs the pick on a worker thread and hands the result over under a mutex, with an atomic flag
 * saying when it can be read. The destructor and Abort both raise m_aborted and join, so the
 * thread never outlives the object.
 */
#include "content/URLVerifier.h"

URLVerifier::URLVerifier(std::vector<std::string> urlGroup) : url_group_(std::move(urlGroup)) {}

URLVerifier::~URLVerifier() {
    m_aborted = true;
    if (thread_.joinable()) thread_.join();
}

void URLVerifier::Start() {
    if (url_group_.empty()) {
        std::lock_guard guard(m_mutex);
        m_url.reset();
        m_done = true;
        return;
    }
    // A finished but unjoined thread is still joinable, so a repeated Start keeps the first
    // answer.
    if (thread_.joinable()) return;
    m_done = false;
    thread_ = std::thread([this] { VerifyURLGroup(); });
}

void URLVerifier::Abort() {
    m_aborted = true;
    // Joined before the address is cleared; otherwise the worker could write it again.
    if (thread_.joinable()) thread_.join();
    std::lock_guard guard(m_mutex);
    m_url.reset();
    m_done = true;
}

std::optional<std::string> URLVerifier::URL() const {
    std::lock_guard guard(m_mutex);
    return m_url;
}

bool URLVerifier::Verify(const std::string&) { return true; }

void URLVerifier::VerifyURLGroup() {
    std::optional<std::string> found;
    for (const auto& url : url_group_) {
        if (m_aborted) return;
        if (Verify(url)) {
            found = url;
            break;
        }
    }
    if (m_aborted) return;
    {
        std::lock_guard guard(m_mutex);
        m_url = found;
    }
    m_done = true; // published after the address
}
