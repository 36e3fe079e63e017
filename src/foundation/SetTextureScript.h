#pragma once
// The base of custom picture receivers for a DynamicAsset: a subclass hands out the material for a
// material index and the dynamic image lands on its "_MainTex". Main thread.
#include <memory>
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"

class SetTextureScript : public engine::Component {
public:
    // The material for `index`; none in the base. Shared with the caller.
    virtual std::shared_ptr<engine::Material> GetMaterial(int index);
    // Sets "_MainTex" of GetMaterial(index); nothing without a material.
    virtual void SetTexture(const std::shared_ptr<engine::Texture>& texture, int index);
};
