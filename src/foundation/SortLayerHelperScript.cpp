/*
 * Keeps handles to the renderers below the object and writes one sorting layer and order to them.
 * A new name rebuilds the list while a new order reuses it, so a child added after the last gather
 * is reached only once Gather runs again.
 */
#include "foundation/SortLayerHelperScript.h"

#include "engine/graphics/RendererComponent.h"
#include "engine/scene/GameObject.h"

void SortLayerHelperScript::SetLayerName(std::string name) {
    layerName = std::move(name);
    Gather();
    Apply();
}

void SortLayerHelperScript::SetLayerValue(int value) {
    layerValue = value;
    for (const auto& handle : renderers)
        if (engine::RendererComponent* renderer = handle.Get()) renderer->SetSortingOrder(layerValue);
}

void SortLayerHelperScript::Gather() {
    renderers.clear();
    for (engine::RendererComponent* renderer : gameObject()->GetComponentsInChildren<engine::RendererComponent>(false))
        renderers.emplace_back(renderer);
}

void SortLayerHelperScript::Apply() {
    for (const auto& handle : renderers) {
        engine::RendererComponent* renderer = handle.Get();
        // A renderer destroyed since the gather leaves an empty handle behind.
        if (renderer == nullptr) continue;
        renderer->SetSortingLayerName(layerName);
        renderer->SetSortingOrder(layerValue);
    }
}
