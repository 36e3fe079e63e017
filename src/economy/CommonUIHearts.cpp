// The heart wallet on the HUD: the stored count, the counter, and the flights of small hearts between a
// point and the counter. A flight is one record shared by its pending steps; nothing of one flight
// reaches into another's, so overlapping flights each land, step and call back on their own time.
#include <algorithm>
#include <cmath>
#include <string>

#include "economy/CommonUI.h"
#include "engine/core/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/graphics/RendererComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/RunaHelper.h"
#include "shell/Common.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"

using engine::GameObject;
using engine::ObjectHandle;
using engine::Vector3;

namespace {

constexpr const char* kHeartEndId = "CommonUI_Heart";
constexpr const char* kHeart2EndId = "CommonUI_Heart2";
constexpr const char* kLiftLayer = "loading";

engine::TweenManager& T() { return engine::Tweens(); }

Vector3 OrOrigin(const std::optional<Vector3>& at) { return at.value_or(Vector3{0, 0, 0}); }

int StoreGain(int heartCount, int& currentNum) {
    currentNum = GameDataManager::GetHeartNumber();
    const int toNum = std::min(currentNum + heartCount, GameDataManager::MAX_HEART);
    GameDataManager::SetHeatNumber(toNum);
    return toNum;
}

} // namespace

// What one call of AddHeart, AddHeart2 or SubHeart keeps until its end step.
struct CommonUI::Flight {
    int id = 0;
    int currentNum = 0;
    int toNum = 0;
    int animHeartCount = 0;
    Action callback;
    // The counter canvas's layer when this flight began.
    std::string sortingLayerName;
    ObjectHandle addheart;
    bool liftsCanvas = false;
    bool usesAddHeart = false;
    bool holdsAddHeartLayer = false;
    bool released = false;
};

std::shared_ptr<CommonUI::Flight> CommonUI::BeginFlight(int heartCount, bool stepsCounter) {
    auto flight = std::make_shared<Flight>();
    flight->id = ++m_nextFlightId;
    flight->animHeartCount = std::clamp(heartCount, 0, maxHeartAnimCount);
    if (stepsCounter) m_counterFlight = flight->id;
    return flight;
}

void CommonUI::AddHeart(int heartCount, std::optional<Vector3> fromPos, bool needAnim, Action callback) {
    int currentNum = 0;
    const int toNum = StoreGain(heartCount, currentNum);
    if (!needAnim) {
        SetHeartNum(GameDataManager::GetHeartNumber());
        if (callback) callback();
        OnHeartValueChange();
        return;
    }
    auto flight = BeginFlight(heartCount, true);
    flight->currentNum = currentNum;
    flight->toNum = toNum;
    flight->callback = std::move(callback);
    flight->sortingLayerName = HeartCanvasLayer();
    flight->liftsCanvas = LiftHeartCanvas();
    const Vector3 end = heartIcon ? heartIcon->transform()->position() : Vector3{0, 0, 0};
    flight->addheart = ObjectHandle(UseAddHeart());
    flight->usesAddHeart = bool(flight->addheart);

    engine::ComponentHandle<CommonUI> self(this);
    const float time = FlyHearts(
        OrOrigin(fromPos), end, flight->animHeartCount, [self, flight](int n) {
            CommonUI* hud = self.Get();
            if (hud == nullptr || hud->m_counterFlight != flight->id) return;
            hud->SetHeartNum(n < flight->animHeartCount ? flight->currentNum + n : flight->toNum);
        },
        false, flight->id);
    GameUtil::DelayCall(
        time, [self, flight] {
            if (CommonUI* hud = self.Get()) hud->EndFlight(*flight);
            if (flight->callback) flight->callback();
        },
        kHeartEndId)
        .SetTarget(engine::TweenTargetOf(*this))
        .OnKill([self, flight] {
            // Killed before its time: the canvas and the effect are still let go of.
            if (CommonUI* hud = self.Get()) hud->EndFlight(*flight);
        });
    OnHeartValueChange();
}

void CommonUI::SubHeart(int heartCount, std::optional<Vector3> toPos, bool needAnim, Action callback) {
    // Payments leave the wallet full: hearts are spent without it ever falling.
    GameDataManager::SetHeatNumber(GameDataManager::MAX_HEART);
    if (!needAnim) {
        if (callback) callback();
        OnHeartValueChange();
        return;
    }
    auto flight = BeginFlight(heartCount, false);
    flight->callback = std::move(callback);
    flight->sortingLayerName = HeartCanvasLayer();
    flight->liftsCanvas = LiftHeartCanvas();
    const Vector3 start = heartIcon ? heartIcon->transform()->position() : Vector3{0, 0, 0};

    engine::ComponentHandle<CommonUI> self(this);
    const float time = FlyHearts(
        start, OrOrigin(toPos), flight->animHeartCount, [](int) {}, false, flight->id);
    GameUtil::DelayCall(
        time, [self, flight] {
            if (flight->callback) flight->callback();
            if (CommonUI* hud = self.Get()) hud->EndFlight(*flight);
        },
        kHeartEndId)
        .SetTarget(engine::TweenTargetOf(*this))
        .OnKill([self, flight] {
            if (CommonUI* hud = self.Get()) hud->EndFlight(*flight);
        });
    OnHeartValueChange();
}

void CommonUI::AddHeart2(int heartCount, std::optional<Vector3> fromPos, float speed) {
    int currentNum = 0;
    const int toNum = StoreGain(heartCount, currentNum);
    auto flight = BeginFlight(heartCount, true);
    flight->currentNum = currentNum;
    flight->toNum = toNum;
    const Vector3 from = OrOrigin(fromPos);
    const Vector3 end = heartIcon ? heartIcon->transform()->position() : Vector3{0, 0, 0};
    const float distance = std::hypot(from.x - end.x, from.y - end.y);
    const float moveTime = speed != 0 ? distance / speed : 0.0f;

    GameObject* addheart = UseAddHeart();
    flight->addheart = ObjectHandle(addheart);
    flight->usesAddHeart = addheart != nullptr;
    flight->holdsAddHeartLayer = addheart != nullptr;
    HoldAddHeartLayer(addheart);

    engine::ComponentHandle<CommonUI> self(this);
    const float time = FlyHearts(
        from, end, flight->animHeartCount, [self, flight](int n) {
            CommonUI* hud = self.Get();
            if (hud == nullptr) return;
            if (hud->heartCanvas) {
                GameObject* heart = RunaHelper::FindGameObjectByNameInAllChildren(hud->heartCanvas->gameObject(), "heart");
                GameUtil::playBounceAction(heart, 1, false, false, 1);
            }
            if (hud->m_counterFlight == flight->id)
                hud->SetHeartNum(n < flight->animHeartCount ? flight->currentNum + n : flight->toNum);
        },
        true, flight->id, moveTime);
    GameUtil::DelayCall(
        time, [self, flight] {
            if (CommonUI* hud = self.Get()) hud->EndFlight(*flight);
        },
        kHeart2EndId)
        .SetTarget(engine::TweenTargetOf(*this))
        .OnKill([self, flight] {
            // A kill by the id puts the effect's renderers back as well.
            if (CommonUI* hud = self.Get()) hud->EndFlight(*flight);
        });
    OnHeartValueChange();
}

void CommonUI::SetHeartNum(int heartNum) {
    if (engine::Text* text = heartText.Get()) text->text = std::to_string(std::min(heartNum, GameDataManager::MAX_HEART));
}

void CommonUI::OnHeartValueChange() {
    RefreshEggShopDot();
    RefreshAllGiftState();
    OnHeartChange.Raise();
}

float CommonUI::HeartMoveAnimation(Vector3 start, Vector3 end, int count, std::function<void(int)> onHeartArrive) {
    return FlyHearts(start, end, count, std::move(onHeartArrive), false, ++m_nextFlightId);
}

float CommonUI::HeartMoveAnimation2(Vector3 start, Vector3 end, int count, std::function<void(int)> onHeartArrive,
                                    float moveTime) {
    return FlyHearts(start, end, count, std::move(onHeartArrive), true, ++m_nextFlightId, moveTime);
}

// Lets go, once, of what a flight holds: the counter's canvas, the "addheart" effect and its layer.
void CommonUI::EndFlight(Flight& flight) {
    if (flight.released) return;
    flight.released = true;
    if (flight.liftsCanvas) DropHeartCanvas();
    if (flight.holdsAddHeartLayer) ReleaseAddHeartLayer();
    if (flight.usesAddHeart) ReleaseAddHeart();
}

// Each heart: a hidden copy of the icon at start, out after its turn (0.05 s apart) to a random point
// near start in 0.1875 s, a 0.05 s pause, in to end in 0.2 s (the second form: over moveTime, its
// particles drawn on the counter's layer); on landing the sound, the step and a fade. The copy goes when
// its sequence ends. The end step is due at count * 0.05 + 0.6375 s, plus moveTime for the second form.
float CommonUI::FlyHearts(Vector3 start, Vector3 end, int count, std::function<void(int)> onHeartArrive,
                          bool secondForm, int flightId, float moveTime) {
    const float lastLeg = secondForm ? moveTime : 0.2f;
    const bool lineUpParticles = secondForm;
    GameObject* icon = heartIcon.Get();
    engine::ComponentHandle<CommonUI> self(this);
    auto arrive = std::make_shared<std::function<void(int)>>(std::move(onHeartArrive));
    for (int i = 0; icon != nullptr && i < count; ++i) {
        GameObject* clone = GameUtil::Clone(icon, nullptr, false);
        if (clone == nullptr) continue;
        clone->transform()->SetPosition(start);
        clone->transform()->SetLocalScale({1, 1, 1});
        auto& random = engine::Random::Shared();
        const float dx = float(random.Range(-50, 50)) / 100.0f;
        const float dy = float(random.Range(-50, 50)) / 100.0f;
        const Vector3 out{start.x + dx, start.y + dy, start.z};

        const std::string id = "HeartMoveAnimation" + std::to_string(i) + "@" + std::to_string(flightId);
        T().Kill(id);
        const ObjectHandle h(clone);
        engine::Sequence seq = T().NewSequence().SetId(id);
        seq.AppendInterval(i * 0.05)
            .AppendCallback([self, h, lineUpParticles] {
                GameObject* heart = h.Get();
                if (heart == nullptr) return;
                heart->SetActive(true);
                auto* ps = heart->GetComponentInChildren<engine::ParticleSystem>(true);
                if (ps == nullptr) return;
                if (lineUpParticles) {
                    if (CommonUI* hud = self.Get())
                        GameUtil::SetRendererLayer(ps->gameObject(), hud->HeartCanvasLayer(), true);
                }
                ps->Play();
            })
            .Append(engine::TweenPosition(T(), *clone->transform(), out, 0.1875))
            .AppendInterval(0.05)
            .Append(engine::TweenPosition(T(), *clone->transform(), end, lastLeg))
            .AppendCallback([h, i, arrive] {
                Common::PlaySoundEffect("Common:008");
                if (*arrive) (*arrive)(i + 1);
                GameObject* heart = h.Get();
                auto* image = heart ? heart->GetComponent<engine::Graphic>() : nullptr;
                if (image == nullptr) return;
                engine::ComponentHandle<engine::Graphic> g(image);
                T().To([g] { return g ? g->color.a : 0.0f; },
                       [g](float a) {
                           if (engine::Graphic* img = g.Get()) img->color.a = a;
                       },
                       0.0f, 0.4)
                    .SetTarget(engine::TweenTargetOf(*image));
            })
            .OnKill([h] {
                if (GameObject* heart = h.Get()) GameObject::Destroy(heart);
            })
            .SetTarget(engine::TweenTargetOf(*clone));
    }
    return float(std::max(count, 0)) * 0.05f + 0.6375f + (secondForm ? moveTime : 0.0f);
}

std::string CommonUI::HeartCanvasLayer() const {
    engine::Canvas* canvas = heartCanvas.Get();
    return canvas ? canvas->sortingLayerName() : std::string();
}

// The first flight keeps the layer it found; the canvas goes back to it when the last flight ends.
bool CommonUI::LiftHeartCanvas() {
    engine::Canvas* canvas = heartCanvas.Get();
    if (canvas == nullptr) return false;
    if (m_liftedFlights++ == 0) m_liftedFrom = canvas->sortingLayerName();
    canvas->SetSortingLayerName(kLiftLayer);
    return true;
}

void CommonUI::DropHeartCanvas() {
    if (m_liftedFlights == 0 || --m_liftedFlights > 0) return;
    if (engine::Canvas* canvas = heartCanvas.Get()) canvas->SetSortingLayerName(m_liftedFrom);
}

// The "addheart" effect, shown and played while any gain is under way.
GameObject* CommonUI::UseAddHeart() {
    GameObject* addheart = RunaHelper::FindGameObjectByNameInAllChildren(gameObject(), "addheart");
    if (addheart == nullptr) return nullptr;
    ++m_addHeartUsers;
    addheart->SetActive(true);
    if (auto* ps = addheart->GetComponent<engine::ParticleSystem>()) ps->Play();
    return addheart;
}

void CommonUI::ReleaseAddHeart() {
    if (m_addHeartUsers == 0 || --m_addHeartUsers > 0) return;
    if (GameObject* addheart = RunaHelper::FindGameObjectByNameInAllChildren(gameObject(), "addheart"))
        addheart->SetActive(false);
}

// AddHeart2 draws the effect on the counter's layer (the canvas itself stays where it is); the first
// such flight keeps the effect's own layer for the last one to put back.
void CommonUI::HoldAddHeartLayer(GameObject* addheart) {
    if (addheart == nullptr) return;
    if (m_addHeartLayerHolds++ == 0) {
        auto* own = addheart->GetComponent<engine::RendererComponent>();
        m_addHeartLayer = own ? own->sortingLayerName() : std::string("Default");
    }
    GameUtil::SetRendererLayer(addheart, HeartCanvasLayer(), true);
}

void CommonUI::ReleaseAddHeartLayer() {
    if (m_addHeartLayerHolds == 0 || --m_addHeartLayerHolds > 0) return;
    if (GameObject* addheart = RunaHelper::FindGameObjectByNameInAllChildren(gameObject(), "addheart"))
        GameUtil::SetRendererLayer(addheart, m_addHeartLayer, true);
}
