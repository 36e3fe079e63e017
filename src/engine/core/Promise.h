#pragma once
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

// A value that arrives later: settled once, with a value or an error text. Copies share one state,
// so a producer keeps a copy to settle and hands another to whoever waits.
// Main thread only: a worker that produces a value posts the settle through the MainThreadQueue.
template <typename T>
class Promise {
public:
    using ValueHandler = std::function<void(const T&)>;
    using ErrorHandler = std::function<void(const std::string&)>;

    Promise() : m_state(std::make_shared<State>()) {}

    static Promise Resolved(T value) {
        Promise p;
        p.Resolve(std::move(value));
        return p;
    }
    static Promise Rejected(std::string error) {
        Promise p;
        p.Reject(std::move(error));
        return p;
    }

    // Settles with a value and runs the waiting continuations in attach order. A promise that is
    // already settled stays as it is and this answers false. Safe inside a continuation.
    bool Resolve(T value) const {
        if (m_state->status != Status::Pending) {
            return false;
        }
        m_state->value.emplace(std::move(value));
        m_state->status = Status::Resolved;
        RunContinuations();
        return true;
    }

    // Settles with an error; same rules as Resolve.
    bool Reject(std::string error) const {
        if (m_state->status != Status::Pending) {
            return false;
        }
        m_state->error = std::move(error);
        m_state->status = Status::Rejected;
        RunContinuations();
        return true;
    }

    // Settles this promise the way `other` settles (now, when it already has, or later).
    void Adopt(const Promise& other) const {
        Promise self = *this;
        other.Then([self](const T& v) { self.Resolve(v); },
                   [self](const std::string& e) { self.Reject(e); });
    }

    bool isPending() const { return m_state->status == Status::Pending; }
    bool isResolved() const { return m_state->status == Status::Resolved; }
    bool isRejected() const { return m_state->status == Status::Rejected; }
    // The value while resolved, else none. The promise owns it.
    const T* value() const { return m_state->value ? &*m_state->value : nullptr; }
    // The error text; empty unless rejected.
    const std::string& error() const { return m_state->error; }

    // Attaches one continuation for each outcome (either may be empty). Continuations run in attach
    // order; when the promise is already settled, at once (after any still running for it).
    // A continuation that throws is logged; the others still run. Safe inside a continuation.
    const Promise& Then(ValueHandler onResolved, ErrorHandler onRejected = {}) const {
        m_state->continuations.push_back({std::move(onResolved), std::move(onRejected)});
        if (m_state->status != Status::Pending) {
            RunContinuations();
        }
        return *this;
    }
    const Promise& Catch(ErrorHandler onRejected) const { return Then({}, std::move(onRejected)); }

private:
    enum class Status {
        Pending,
        Resolved,
        Rejected
    };
    struct Continuation {
        ValueHandler onResolved;
        ErrorHandler onRejected;
    };
    struct State {
        Status status = Status::Pending;
        std::optional<T> value;
        std::string error;
        std::vector<Continuation> continuations;
        bool running = false;
    };

    void RunContinuations() const {
        // Keeps the state alive even if a continuation drops the last outside copy.
        std::shared_ptr<State> state = m_state;
        if (state->running) {
            return; // the outer loop picks up what was attached meanwhile
        }
        state->running = true;
        for (std::size_t i = 0; i < state->continuations.size(); ++i) {
            Continuation c = std::move(state->continuations[i]);
            try {
                if (state->status == Status::Resolved && c.onResolved) {
                    c.onResolved(*state->value);
                } else if (state->status == Status::Rejected && c.onRejected) {
                    c.onRejected(state->error);
                }
            } catch (const std::exception& e) {
                LogException(e.what(), "Promise continuation");
            } catch (...) {
                LogException("unknown exception", "Promise continuation");
            }
        }
        // Dropping run continuations also breaks cycles of promises that captured each other.
        state->continuations.clear();
        state->running = false;
    }

    std::shared_ptr<State> m_state;
};

// Resolves with every input's value in input order once all have resolved, or rejects with the
// first rejection's error. No inputs: resolved at once with an empty list. Main thread only.
template <typename T>
Promise<std::vector<T>> All(const std::vector<Promise<T>>& inputs) {
    Promise<std::vector<T>> all;
    if (inputs.empty()) {
        all.Resolve({});
        return all;
    }
    struct Gather {
        std::vector<std::optional<T>> values;
        std::size_t remaining = 0;
    };
    auto gather = std::make_shared<Gather>();
    gather->values.resize(inputs.size());
    gather->remaining = inputs.size();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        inputs[i].Then(
            [gather, all, i](const T& value) {
                gather->values[i] = value;
                if (--gather->remaining == 0 && all.isPending()) {
                    std::vector<T> out;
                    out.reserve(gather->values.size());
                    for (auto& v : gather->values) {
                        out.push_back(std::move(*v));
                    }
                    all.Resolve(std::move(out));
                }
            },
            [all](const std::string& error) { all.Reject(error); });
    }
    return all;
}

} // namespace engine
