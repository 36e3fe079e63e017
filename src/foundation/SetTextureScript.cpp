/*
 * Puts a texture on whatever material a subclass supplies; the base supplies none, so nothing
 * happens.
 */
#include "foundation/SetTextureScript.h"

std::shared_ptr<engine::Material> SetTextureScript::GetMaterial(int) { return nullptr; }

void SetTextureScript::SetTexture(const std::shared_ptr<engine::Texture>& texture, int index) {
    if (auto material = GetMaterial(index)) material->SetTexture("_MainTex", texture);
}
