/*
 * Shows one of two language faces and tells the bridge when the button comes and goes. Awake sends
 * the event with true and OnDestroy sends it with false, so the two calls bracket the component's
 * life; Start then picks the face. A static search lists the buttons a camera sees in full.
 */
#include "panels/promotion/MoreGameBigButton.h"

#include "app_frame/PromoteManager.h"
#include "app_frame/ZAZidadi.h"
#include "engine/graphics/Camera.h"
#include "engine/json/FieldReflection.h"
#include "engine/templates/LinkFields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "foundation/VessmarkMainExtensions.h"

const engine::FieldTable& MoreGameBigButton::Fields() {
    // Built on the first call and reused afterwards.
    static const engine::FieldTable table =
        engine::FieldTable::Of<MoreGameBigButton>().Add("zh", &MoreGameBigButton::zh).Add("en", &MoreGameBigButton::en);
    return table;
}

bool MoreGameBigButton::isChinese() { return PromoteManager::isChinese(); }

void MoreGameBigButton::Awake() { ZAZidadi::Instance().InvokeMoreGameEvent(true); }

void MoreGameBigButton::Start() {
    const bool chinese = isChinese();
    if (engine::GameObject* face = zh.Get()) face->SetActive(chinese);
    if (engine::GameObject* face = en.Get()) face->SetActive(!chinese);
}

void MoreGameBigButton::OnDestroy() { ZAZidadi::Instance().InvokeMoreGameEvent(false); }

// The returned pointers are not owned and are good only while their buttons live, so use the list
// at once and do not keep it.
std::vector<MoreGameBigButton*> MoreGameBigButton::GetAllVisibleBigMoreGame(engine::Camera* camera) {
    if (camera == nullptr) camera = engine::Camera::Main();
    std::vector<MoreGameBigButton*> out;
    for (MoreGameBigButton* button : engine::GameObject::FindObjectsOfType<MoreGameBigButton>())
        if (VessmarkMain::Extensions::IsFullyVisibleFrom(button->gameObject()->GetComponent<engine::RectTransform>(), camera))
            out.push_back(button);
    return out;
}
