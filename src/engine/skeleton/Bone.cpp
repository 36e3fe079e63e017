/*
 * Restores a bone's local pose from its shared data and reads angles, scales and local points back
 * out of its world matrix.
 */
#include "engine/skeleton/Bone.h"

#include <cmath>

namespace engine {

void Bone::SetToSetupPose() {
    x = m_data->x;
    y = m_data->y;
    rotation = m_data->rotation;
    scaleX = m_data->scaleX;
    scaleY = m_data->scaleY;
    shearX = m_data->shearX;
    shearY = m_data->shearY;
}

float Bone::worldRotationX() const { return std::atan2(c, a) * Mathf::Rad2Deg; }
float Bone::worldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::worldScaleY() const { return std::sqrt(b * b + d * d); }

Vector2 Bone::WorldToLocal(Vector2 world) const {
    float det = a * d - b * c;
    // A bone flattened to zero scale has no inverse, so the origin comes back instead of a
    // division by zero.
    if (std::fabs(det) < 1e-12f) return {};
    float dx = world.x - worldX, dy = world.y - worldY;
    return {(dx * d - dy * b) / det, (dy * a - dx * c) / det};
}

} // namespace engine
