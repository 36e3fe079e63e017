#pragma once
// Short everyday forms on scene objects and components: show and hide (with forms that accept none),
// visibility, the first child, a component added only when missing, and skeleton playback and its
// completion events.
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace Ex {

class Extensions {
public:
    using GameObject = engine::GameObject;

    static GameObject* Hide(GameObject* go) {
        go->SetActive(false);
        return go;
    }
    static GameObject* Show(GameObject* go) {
        go->SetActive(true);
        return go;
    }
    static GameObject* HideGracefully(GameObject* go) { return go ? Hide(go) : go; }
    static GameObject* ShowGracefully(GameObject* go) { return go ? Show(go) : go; }
    template <class C, class = std::enable_if_t<std::is_base_of_v<engine::Component, C>>>
    static C* Hide(C* component) {
        component->gameObject()->SetActive(false);
        return component;
    }
    template <class C, class = std::enable_if_t<std::is_base_of_v<engine::Component, C>>>
    static C* Show(C* component) {
        component->gameObject()->SetActive(true);
        return component;
    }
    template <class C, class = std::enable_if_t<std::is_base_of_v<engine::Component, C>>>
    static C* HideGracefully(C* component) { return component ? Hide(component) : component; }
    template <class C, class = std::enable_if_t<std::is_base_of_v<engine::Component, C>>>
    static C* ShowGracefully(C* component) { return component ? Show(component) : component; }

    static bool IsVisible(const GameObject* go) { return go->activeInHierarchy(); }
    static GameObject* FirstChild(const GameObject* go) { return go->childCount() ? go->GetChild(0) : nullptr; }
    template <class T>
    static T* AddMissingComponent(GameObject* go) { return go->GetOrAddComponent<T>(); }

    // Initialises the skeleton when not yet done, then plays name on the track.
    static engine::TrackEntry Play(engine::SkeletonAnimation* skeleton, std::string_view name, bool loop, int trackIndex = 0);

    // Calls handler whenever an animation on any track of the skeleton completes a cycle (initialising
    // the skeleton when not yet done); the answer takes it off again. An invalid id without a state.
    using CompleteHandler = std::function<void(engine::TrackEntry)>;
    static engine::AnimationState::ListenerId RegisterEvent(engine::SkeletonAnimation* skeleton, CompleteHandler handler);
    static void UnRegisterEvent(engine::SkeletonAnimation* skeleton, engine::AnimationState::ListenerId id);

    static bool IsNullOrEmpty(const std::string* value) { return value == nullptr || value->empty(); }
    static bool IsNullOrEmpty(std::string_view value) { return value.empty(); }
};

} // namespace Ex
