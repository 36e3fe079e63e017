/*
 * Corrects the local scale of objects that show a hat picture, one class each frame and the other
 * once from the size of its texture.
 */
#include "minigames/HatPictureFixes.h"

#include "engine/graphics/MeshRenderer.h"
#include "engine/json/FieldReflection.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"

const engine::FieldTable& HatFlipFix::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<HatFlipFix>();
    return t;
}

void HatFlipFix::LateUpdate() {
    engine::Vector3 s = transform()->localScale();
    // The comparison is exact: -1 becomes 1, while -0.5 or any other mirrored scale is left alone.
    if (s.x != -1.0f) return;
    s.x = 1;
    transform()->SetLocalScale(s);
}

const engine::FieldTable& HatScaleFix::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<HatScaleFix>().Add("mRend", &HatScaleFix::mRend);
    return t;
}

void HatScaleFix::Awake() {
    engine::MeshRenderer* rend = mRend.Get();
    if (rend == nullptr || rend->sharedMaterial() == nullptr) return;
    const auto texture = rend->sharedMaterial()->mainTexture();
    if (texture == nullptr) return;
    // A picture of 700 by 350 pixels gives a scale of 2 by 1; without a texture the scale stays as
    // it was.
    transform()->SetLocalScale({float(texture->width()) / kPixelsPerUnit, float(texture->height()) / kPixelsPerUnit, 0});
}
