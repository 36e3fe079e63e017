#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Component.h"

namespace engine {

class FieldTable;

class Material;

// What every drawn component shares: sorting (layer and order), materials and world bounds. An
// enabled renderer on an active object adds itself to each frame's draw list. (The name leaves
// engine::Renderer to the draw-list renderer.) Main thread; safe inside updates and callbacks.
class RendererComponent : public Component {
public:
    static const FieldTable& Fields(); // what templates name
    // The sorting layer by name; an unknown name falls back to "Default" with a warning.
    const std::string& sortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    // The layer's index in draw order (what SortingLayer::IndexOf answers).
    int sortingLayerID() const { return m_sortingLayer; }
    void SetSortingLayerID(int id) { m_sortingLayer = id; }
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }

    // The first shared material, or null (draws with "Sprites/Default"). Shared with the caller.
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return m_materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // This renderer's own copy of the first material, made on first call (changing it changes no
    // other renderer). Null when there is no material.
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> material);
    // Own copies of every material.
    std::vector<std::shared_ptr<Material>> materials();

    // The world-space box of what is drawn (empty at the position when nothing is).
    virtual Bounds bounds() const;

    // Adds this frame's items. The engine calls it in the Render stage for enabled renderers on
    // active objects; the list keeps raw pointers to the materials and sprites, which this
    // renderer holds until the list is drawn.
    virtual void AddToDrawList(DrawList& list) const = 0;

protected:
    // The sort keys, culling layer and first material of this renderer's items.
    DrawSettings settings() const;
    // The world box around a local box under a matrix (its eight corners).
    static Bounds WorldBounds(const Bounds& local, const Matrix4x4& world);
    // Final so a renderer type cannot forget to join or leave the frame's list.
    void OnEnable() final;
    void OnDisable() final;

private:
    std::shared_ptr<Material> OwnMaterial(std::size_t index);

    int m_sortingLayer = 0;
    int m_sortingOrder = 0;
    std::vector<std::shared_ptr<Material>> m_materials;
    std::vector<bool> m_owned; // which materials are this renderer's own copies
};

} // namespace engine
