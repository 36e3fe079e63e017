#pragma once
// Picks the base address to use from a group of candidates, on a thread of its own. Every address is
// accepted as it is, so the answer is the group's first entry; callers poll IsDone() once a frame and
// then read URL(). Start, Abort and the destructor run on the main thread; the values are thread-safe.
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class URLVerifier {
public:
    explicit URLVerifier(std::vector<std::string> urlGroup);
    ~URLVerifier(); // waits for the thread
    URLVerifier(const URLVerifier&) = delete;
    URLVerifier& operator=(const URLVerifier&) = delete;

    // An empty group is done at once with no address; otherwise the check starts on its thread (once).
    void Start();
    // Forgets the thread's answer: no address, done.
    void Abort();

    bool IsDone() const { return m_done.load(); }
    std::optional<std::string> URL() const;

private:
    static bool Verify(const std::string& url);
    void VerifyURLGroup();

    std::vector<std::string> url_group_;
    mutable std::mutex m_mutex;
    std::optional<std::string> m_url;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_aborted{false};
    std::thread thread_;
};
