/*
 * Turns the safe area, the anchor choice and a camera into a world position for the object.
 * Refresh compares the current inputs with the `_last` fields and calls ApplySafeArea on a
 * difference, which records the new inputs and then moves the object.
 */
#include "foundation/GameViewAnchor.h"

#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

engine::Rect GameViewAnchor::GetSafeArea() const {
    const int w = engine::Device::screenWidth(), h = engine::Device::screenHeight();
    const engine::Rect area = SafeAreaWgui::GetSafeArea(engine::Device::safeArea(), w, h);
    return SafeAreaWgui::Simulated(area, Sim, NSA_iPhoneX, NSA_iPhoneXsMax, w, h);
}

void GameViewAnchor::Refresh() {
    const engine::Rect area = GetSafeArea();
    if (!(area == _lastSafeArea) || anchorPostion != _lastAnchorPos || engine::Device::screenWidth() != _lastScreenWidth ||
        engine::Device::screenHeight() != _lastScreenHeight || !(transform()->lossyScale() == _lastLossyScale)) {
        ApplySafeArea(area);
    }
}

void GameViewAnchor::ApplySafeArea(engine::Rect area) {
    const engine::Camera* camera = followCamera.Get();
    if (camera == nullptr) camera = engine::Camera::Main();
    if (camera == nullptr) return; // nothing to see the screen through yet: try again next frame
    const int w = engine::Device::screenWidth(), h = engine::Device::screenHeight();
    // Recorded after the camera check, so a missing camera does not use up the change, but before
    // the checks below, so an invalid anchor is logged once per change and not every frame.
    _lastSafeArea = area;
    _lastLossyScale = transform()->lossyScale();
    _lastAnchorPos = anchorPostion;
    _lastScreenWidth = w;
    _lastScreenHeight = h;
    if (w <= 0 || h <= 0) return;
    const auto point = GameViewAnchorViewportPoint(anchorPostion, area, w, h, ConformX, ConformY);
    if (!point) {
        engine::LogError("GameViewAnchor: invalid anchor position " + std::to_string(int(anchorPostion)) + " on " + name());
        return;
    }
    engine::Transform* t = transform();
    t->SetPosition(camera->ViewportToWorldPoint({point->x, point->y, 0}));
    const engine::Vector3 local = t->localPosition();
    // The world position set above also fixes a depth taken from the camera; clearing local z puts
    // the object back on its parent's plane and keeps x and y.
    t->SetLocalPosition({local.x, local.y, 0});
    // The object has already been placed. From here on the local copy of the area is only adjusted
    // for the log, where an axis that does not conform shows the full screen extent.
    if (!ConformX) {
        area.x = 0;
        area.width = float(w);
    }
    if (!ConformY) {
        area.y = 0;
        area.height = float(h);
    }
    SafeAreaWgui::LogApplied(name(), area, w, h);
}
