/*
 * Runs a looping tween that reveals the objects in zObjectList one after another and then hides
 * them all. Show starts the loop and Hide ends it by its LoopId text, while m_step carries the
 * position from one tick to the next.
 */
#include "world/ZZZ.h"

#include "engine/json/FieldReflection.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/Tween.h"

const engine::FieldTable& ZZZ::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<ZZZ>().Add("zObjectList", &ZZZ::zObjectList);
    return t;
}

std::string ZZZ::LoopId() const { return "LoopShowZZZ" + gameObject()->hashCodeText(); }

void ZZZ::Awake() {
    HideMarks();
    gameObject()->SetActive(false);
}

void ZZZ::HideMarks() {
    for (auto& mark : zObjectList)
        if (engine::GameObject* obj = mark.Get()) obj->SetActive(false);
}

void ZZZ::ShowStep(int k) {
    const int m = int(zObjectList.size());
    if (k == 0 || k == m) HideMarks();
    if (k < m)
        if (engine::GameObject* obj = zObjectList[std::size_t(k)].Get()) obj->SetActive(true);
}

void ZZZ::Show() {
    gameObject()->SetActive(true);
    HideMarks();
    // Ends a loop left from an earlier Show; two loops would both advance m_step.
    engine::Tweens().Kill(LoopId());
    m_step = 0;
    engine::ComponentHandle<ZZZ> self(this);
    auto step = [self] {
        ZZZ* me = self.Get();
        if (me == nullptr) return;
        me->ShowStep(me->m_step);
        me->m_step = me->m_step >= int(me->zObjectList.size()) ? 0 : me->m_step + 1;
    };
    // The sequence waits kStep before its first callback, so this call shows the first mark at
    // once.
    step();
    engine::Sequence seq = engine::Tweens().NewSequence().SetId(LoopId());
    seq.AppendInterval(kStep);
    seq.AppendCallback(step);
    seq.SetLoops(-1);
}

void ZZZ::Hide() {
    engine::Tweens().Kill(LoopId());
    HideMarks();
    gameObject()->SetActive(false);
}
