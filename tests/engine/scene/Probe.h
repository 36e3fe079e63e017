#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace scenetest {

// Every hook a Probe sees, as "label.Hook", in order.
struct Journal {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
    // The lines so far, space-separated, and forgets them.
    std::string Take() {
        std::string s;
        for (auto& l : lines) s += (s.empty() ? "" : " ") + l;
        lines.clear();
        return s;
    }
};

inline Journal& journal() {
    static Journal j;
    return j;
}

// A component that writes its hooks to the journal and can run extra code in any of them.
class Probe : public engine::Component {
public:
    using Action = std::function<void(Probe&, std::string_view hook)>;
    explicit Probe(std::string label, Action action = {}) : label(std::move(label)), action(std::move(action)) {}
    ~Probe() override { journal().Add(label + ".~"); }
    std::string label;
    Action action;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(std::string_view hook) {
        journal().Add(label + "." + std::string(hook));
        if (action) action(*this, hook);
    }
};

// Writes only its creation and destruction hooks (keeps journals of per-frame tests short).
class QuietProbe : public engine::Component {
public:
    explicit QuietProbe(std::string label) : label(std::move(label)) {}
    std::string label;

protected:
    void Awake() override { journal().Add(label + ".Awake"); }
    void OnDestroy() override { journal().Add(label + ".OnDestroy"); }
};

} // namespace scenetest
