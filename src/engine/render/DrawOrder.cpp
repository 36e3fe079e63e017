/*
 * Filters a list for one camera and sorts the indices that remain, leaving the list itself
 * untouched. The first function does the work in the caller's buffers; the second wraps it with
 * buffers of its own.
 */
#include "engine/render/DrawOrder.h"

#include <algorithm>

#include "engine/render/Material.h"

namespace engine {

void DrawOrder(const RenderCamera& camera, const DrawList& list, std::vector<std::uint32_t>& order,
               std::vector<float>& distance) {
    const auto& items = list.items();
    order.clear();
    // Indexed by item, not by place in the order, so the comparison can look up a and b directly.
    distance.assign(items.size(), 0.0f);
    Vector3 forward = camera.forward();
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        if (!camera.Sees(items[i].settings.layer)) continue;
        if (items[i].settings.onlyCamera != 0 && items[i].settings.onlyCamera != camera.id) continue;
        order.push_back(i);
        // Depth along the view direction, not straight-line distance; it is negative behind the
        // camera.
        distance[i] = Vector3::Dot(items[i].sortPoint - camera.position, forward);
    }
    auto queueOf = [](const DrawList::Item& it) {
        return it.settings.material ? it.settings.material->renderQueue() : 3000;
    };
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const auto& A = items[a];
        const auto& B = items[b];
        if (A.settings.sortingLayer != B.settings.sortingLayer) return A.settings.sortingLayer < B.settings.sortingLayer;
        if (A.settings.sortingOrder != B.settings.sortingOrder) return A.settings.sortingOrder < B.settings.sortingOrder;
        int qa = queueOf(A), qb = queueOf(B);
        if (qa != qb) return qa < qb;
        if (distance[a] != distance[b]) return distance[a] > distance[b];
        // No two items of a list share a sequence, so ties cannot reach std::sort, which does not
        // keep equal elements in order.
        return A.sequence < B.sequence;
    });
}

std::vector<std::uint32_t> DrawOrder(const RenderCamera& camera, const DrawList& list) {
    std::vector<std::uint32_t> order;
    std::vector<float> distance;
    DrawOrder(camera, list, order, distance);
    return order;
}

} // namespace engine
