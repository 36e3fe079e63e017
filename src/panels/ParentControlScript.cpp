/*
 * Runs a gate that asks for three digits given as words. The manager makes the panel from a
 * template, hands it the callback and starts Open; StartTask draws the digits and binds the
 * keypad. Each press goes to OnDigit, which fills the next slot and checks at the third. A right
 * answer hooks the callback into OnClosed and closes the panel, while a wrong one empties the
 * slots for another try against the same targetNums.
 */
#include "panels/ParentControlScript.h"

#include <string>

#include "app_frame/I18N.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Resources.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/VessmarkMainExtensions.h"

namespace {

// After a first press of 4, displayNums is {4, -1, -1} and the slots show "4", " " and " ".
std::string SlotText(int digit) { return digit < 0 ? std::string(" ") : std::to_string(digit); }

} // namespace

const engine::FieldTable& ParentControlScript::Fields() {
    using T = ParentControlScript;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Inherit<BasePanel>()
                                            .Add("title1", &T::title1)
                                            .Add("title2", &T::title2)
                                            .Add("displayText", &T::displayText)
                                            .Add("numBtns", &T::numBtns)
                                            .Add("targetTexts", &T::targetTexts);
    return t;
}

engine::Task ParentControlScript::StartTask() {
    if (engine::Text* t = title1.Get()) t->text = I18N::Get("PARENT_VERIFY");
    if (engine::Text* t = title2.Get()) t->text = I18N::Get("NUM_CONTINUE");
    // Each digit is drawn on its own, so the same one may come up more than once.
    for (int& digit : targetNums) digit = engine::Random::Shared().Range(0, 10);
    for (const auto& slot : displayText)
        if (engine::Text* t = slot.Get()) t->text.clear();
    if (engine::Text* t = targetTexts.Get()) {
        // The words stand further apart in Chinese, where each is a single wide character.
        const std::string gap = I18N::isChinese() ? "         " : "     ";
        std::string words;
        // Digits 4, 0 and 7 give the texts of NUM_4, NUM_0 and NUM_7, with the gap before the
        // second and third only.
        for (std::size_t i = 0; i < targetNums.size(); ++i) {
            if (i) words += gap;
            words += I18N::Get("NUM_" + std::to_string(targetNums[i]));
        }
        t->text = words;
    }
    // The keypad's actions hold a handle, so a press that arrives after the gate is gone finds
    // nothing and is ignored.
    engine::ComponentHandle<ParentControlScript> self(this);
    for (const auto& button : numBtns) {
        engine::Graphic* graphic = button.Get();
        if (graphic == nullptr) continue;
        VessmarkMain::Extensions::OnUpClick(
            graphic->gameObject(),
            [self](engine::GameObject* go, engine::PointerEventData*) {
                if (ParentControlScript* gate = self.Get()) gate->OnDigit(go);
            },
            true);
    }
    // The base task comes last, so the words and the keypad are ready before it begins.
    co_await BasePanel::StartTask();
}

void ParentControlScript::OnDigit(engine::GameObject* button) {
    // Presses during the close are dropped; otherwise another right triple could wrap OnClosed a
    // second time and report success twice.
    if (button == nullptr || IsClosing()) return;
    int digit = -1;
    try {
        // The conversion throws when the name does not start with a number or the number is too
        // large, and digit then stays -1 for the range check below. It reads leading digits only,
        // so "7 key" counts as 7, while "12" is turned away.
        digit = std::stoi(button->name());
    } catch (const std::exception&) {
    }
    if (digit < 0 || digit > 9) {
        engine::LogError("ParentControlScript: the keypad button \"" + button->name() + "\" is not named after a digit");
        return;
    }
    PlaySound("button");
    // The count is 0 to 2 here, because the third press sets it back to 0 below, so the index
    // stays inside the three entries.
    displayNums[static_cast<std::size_t>(clickCount)] = digit;
    ++clickCount;
    for (std::size_t i = 0; i < displayText.size() && i < displayNums.size(); ++i)
        if (engine::Text* t = displayText[i].Get()) t->text = SlotText(displayNums[i]);
    if (clickCount < 3) return;
    clickCount = 0;

    // The answer is read from the slots' texts, not from displayNums: targets {4, 0, 7} need the
    // slots to spell "407". A slot whose text component is gone adds nothing, so the answer comes
    // out too short and fails.
    std::string answer, expected;
    for (std::size_t i = 0; i < displayText.size(); ++i)
        if (engine::Text* t = displayText[i].Get()) answer += t->text;
    for (int d : targetNums) expected += std::to_string(d);
    if (answer == expected) {
        // The earlier OnClosed is kept and called after the validation, so whoever set it still
        // hears of the close, even if the gate itself is gone by then.
        auto before = OnClosed;
        engine::ComponentHandle<ParentControlScript> self(this);
        OnClosed = [self, before] {
            if (ParentControlScript* gate = self.Get(); gate && gate->OnValidated) {
                gate->PlaySound("award");
                gate->OnValidated(true);
            }
            if (before) before();
        };
        // Must follow the assignment above, since success is reported from OnClosed.
        Close();
        return;
    }
    engine::RectTransform* body = container.Get();
    // With no body to shake there is no tween to wait for, so the sound and the clearing happen at
    // once.
    if (body == nullptr) {
        PlaySound("wrong");
        ClearEntries();
        return;
    }
    engine::ComponentHandle<ParentControlScript> self(this);
    // The entries are cleared when the shake completes, which leaves the wrong digits readable for
    // its 0.2 s.
    engine::ShakeLocalPosition(engine::Tweens(), *body, {30, 0, 0}, 0.2, 50, 90.0f, true).OnComplete([self] {
        if (ParentControlScript* gate = self.Get()) {
            gate->PlaySound("wrong");
            gate->ClearEntries();
        }
    });
}

// Leaves targetNums alone, so the words on show remain the right question.
void ParentControlScript::ClearEntries() {
    for (const auto& slot : displayText)
        if (engine::Text* t = slot.Get()) t->text.clear();
    displayNums = {-1, -1, -1};
}

// The language flag is unused: the texts come from I18N, which knows the language itself.
void ParentControlScript::Show(bool /*isChinese*/, engine::Transform* tran) {
    mOrigin = tran ? engine::ObjectHandle(tran->gameObject()) : engine::ObjectHandle();
    StartCoroutine(Open(mOrigin));
}

ParentControlScript* ParentControlManager::Show(bool isLandscape, std::function<void(bool)> onValidated,
                                                engine::Canvas* renderCanvas, engine::Transform* tran) {
    const std::string name = isLandscape ? kLandscapeTemplate : kPortraitTemplate;
    auto prefab = engine::Resources::Load<engine::ObjectTemplate>(name);
    if (!prefab) {
        engine::LogError("ParentControlManager: no gate template " + name);
        return nullptr;
    }
    if (renderCanvas == nullptr) renderCanvas = engine::GameObject::FindObjectOfType<engine::Canvas>();
    engine::GameObject* go = prefab->Instantiate(renderCanvas ? renderCanvas->transform() : nullptr);
    if (go == nullptr) return nullptr;
    auto* gate = go->GetComponent<ParentControlScript>();
    if (gate == nullptr) {
        engine::LogError("ParentControlManager: the template " + name + " has no gate");
        // The copy is already in the scene by now and would stay there without a gate to close it.
        engine::GameObject::Destroy(go);
        return nullptr;
    }
    go->transform()->SetLocalScale({1, 1, 1});
    go->transform()->SetLocalPosition({0, 0, 0});
    // The origin and the callback are set before Open starts, so the gate has both from its first
    // step.
    gate->mOrigin = tran ? engine::ObjectHandle(tran->gameObject()) : engine::ObjectHandle();
    gate->OnValidated = std::move(onValidated);
    gate->StartCoroutine(gate->Open(gate->mOrigin));
    return gate;
}
