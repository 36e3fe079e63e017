#pragma once
// A list of handlers that a bridge or application event calls in subscription order. Subscribing
// answers a token; unsubscribing by that token removes exactly that handler. Main thread only;
// a handler may subscribe or unsubscribe while the event is raised (the raise walks a copy).
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class BridgeEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Token = std::size_t;

    Token Subscribe(Handler handler) {
        const Token token = ++m_next;
        m_handlers.emplace_back(token, std::move(handler));
        return token;
    }
    void Unsubscribe(Token token) {
        for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it) {
            if (it->first == token) {
                m_handlers.erase(it);
                return;
            }
        }
    }
    bool HasHandlers() const { return !m_handlers.empty(); }
    std::size_t Count() const { return m_handlers.size(); }
    void Clear() { m_handlers.clear(); }

    // Calls every handler; nothing happens without handlers.
    void Raise(Args... args) const {
        if (m_handlers.empty()) return;
        auto copy = m_handlers;
        for (auto& entry : copy) entry.second(args...);
    }

private:
    std::vector<std::pair<Token, Handler>> m_handlers;
    Token m_next = 0;
};
