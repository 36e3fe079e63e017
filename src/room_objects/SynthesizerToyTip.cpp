/*
 * Drives a hint bubble that shows two pets and the pet they combine into, growing and shrinking it
 * with scale tweens. Each way of showing it fills the three key fields, pushes them to the icons
 * through SetIcons and then calls ShowTipAnim. ShowTip rebuilds the pet lists first, because the
 * pair search reads them and the recipes given to SetData. _isShow guards RandomTip against
 * replacing a pair that is on screen. Tweens on the transform move the bubble, while the repeating
 * cycle is targeted at the component, so stopping one leaves the other running.
 */
#include "room_objects/SynthesizerToyTip.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "foundation/DynamicAsset.h"
#include "shell/GameDataManager.h"
#include "economy/ScrollBaseLayer.h"
#include "tables/PetConfigWrap.h"

namespace {

constexpr double kGrowSeconds = 0.5;
constexpr double kHoldSeconds = 1.0;
constexpr double kShownSeconds = 5.0;

// Swaps the first occurrence only; text without a match comes back unchanged.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    if (auto at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

} // namespace

const engine::FieldTable& SynthesizerToyTip::Fields() {
    using T = SynthesizerToyTip;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("leftGo", &T::leftGo)
                                            .Add("rightGo", &T::rightGo)
                                            .Add("resultGo", &T::resultGo)
                                            .Add("showTipInterval", &T::showTipInterval);
    return t;
}

// The designed scale has to be read before it is zeroed, since ShowTipAnim grows back to
// _targetScale. With the two lines swapped the bubble would grow to 0 and never be seen.
void SynthesizerToyTip::Awake() {
    _isShow = false;
    _targetScale = transform()->localScale();
    transform()->SetLocalScale({0, 0, 0});
    if (engine::Transform* found = transform()->Find("bg")) bg = found->gameObject();
    m_started = true;
}

// Two kills are needed: the transform carries the grow, hold and shrink tweens, the component
// carries the AutoShowTip cycle.
void SynthesizerToyTip::OnDestroy() {
    engine::Tweens().KillTarget(engine::TweenKeyOf(*transform()));
    engine::Tweens().KillTarget(engine::TweenKeyOf(*this));
}

// Stops any growth or pending hold on the transform before shrinking, so two tweens never pull at
// the same scale. The shrink starts from whatever size the bubble has reached. _isShow drops at
// once, not when the 0.5 s shrink ends.
void SynthesizerToyTip::HideTip() {
    _isShow = false;
    engine::Transform& t = *transform();
    engine::Tweens().KillTarget(engine::TweenKeyOf(t));
    engine::TweenLocalScale(engine::Tweens(), t, 0.0f, kGrowSeconds).SetEase(engine::Ease::InBack);
}

void SynthesizerToyTip::ShowTipAnim(bool autoHide) {
    _isShow = true;
    engine::Transform& t = *transform();
    engine::Tweens().KillTarget(engine::TweenKeyOf(t));
    engine::Tween grow = engine::TweenLocalScale(engine::Tweens(), t, _targetScale, kGrowSeconds).SetEase(engine::Ease::OutBack);
    if (!autoHide) return;
    engine::ComponentHandle<SynthesizerToyTip> self(this);
    // The second tween runs to the scale already reached, so it changes nothing and serves as the
    // hold: 0.5 s growing plus 1 s holding, then HideTip at 1.5 s. Targeting the transform lets a
    // later HideTip or ShowTipAnim cancel the whole sequence. The handle is looked up when the
    // callback fires, so a component that is gone by then is skipped.
    engine::Tweens()
        .NewSequence()
        .Append(grow)
        .Append(engine::TweenLocalScale(engine::Tweens(), t, _targetScale, kHoldSeconds).SetEase(engine::Ease::Linear))
        .AppendCallback([self] {
            if (SynthesizerToyTip* tip = self.Get()) tip->HideTip();
        })
        .SetTarget(engine::TweenTargetOf(t));
}

// A missing icon, asset or key leaves the sprite that was there before.
void SynthesizerToyTip::SetIcon(engine::GameObject* icon, const std::string& key) {
    if (icon == nullptr || key.empty()) return;
    auto* asset = icon->GetComponent<DynamicAsset>();
    if (asset == nullptr) return;
    // A pet not born from an egg yet gets its egg's sprite by swapping the prefix: "pet012"
    // becomes "egg012".
    asset->SetSpriteName(GameDataManager::IsBornFromEgg(key) ? key : Replace(key, "pet", "egg"));
}

void SynthesizerToyTip::SetIcons() {
    SetIcon(leftGo.Get(), _curLeft);
    SetIcon(rightGo.Get(), _curRight);
    SetIcon(resultGo.Get(), _curResult);
}

// Leaves the pet lists and the repeating cycle alone; the keys are stored first because SetIcons
// reads them from the fields.
void SynthesizerToyTip::ShowTipOnce(const std::string& left, const std::string& right, const std::string& result) {
    _curLeft = left;
    _curRight = right;
    _curResult = result;
    SetIcons();
    ShowTipAnim(true);
}

void SynthesizerToyTip::SetBorderDirection(int dir) {
    engine::GameObject* back = bg.Get();
    if (back == nullptr) return;
    engine::Vector3 s = back->transform()->localScale();
    // Taking the absolute value first makes repeated calls harmless: an x of -2 becomes 2 for
    // direction 0 and stays -2 for the others.
    s.x = dir == 0 ? std::abs(s.x) : -std::abs(s.x);
    back->transform()->SetLocalScale(s);
}

// One loop lasts 5 s plus showTipInterval, 20 s with the default of 15. The id is a class
// constant, so a new cycle replaces whichever one holds it. RandomTip and TipOther stop the cycle
// through the same id.
void SynthesizerToyTip::AutoShowTip() {
    engine::Tweens().Kill(kAutoShowTipId);
    engine::ComponentHandle<SynthesizerToyTip> self(this);
    engine::Tweens()
        .NewSequence()
        .AppendCallback([self] {
            if (SynthesizerToyTip* tip = self.Get()) tip->ShowTip("");
        })
        .AppendInterval(kShownSeconds)
        .AppendCallback([self] {
            if (SynthesizerToyTip* tip = self.Get()) tip->HideTip();
        })
        .AppendInterval(showTipInterval)
        .SetLoops(-1)
        .SetId(kAutoShowTipId)
        .SetTarget(engine::TweenTargetOf(*this));
}

void SynthesizerToyTip::RebuildLists() {
    _ownedPetList.clear();
    _needBuyPetList.clear();
    // With 23 rows the keys run from "pet001" to "pet020"; with three rows or fewer the loop does
    // not run and both lists stay empty.
    const int last = int(PetConfigWrap::Dic().size()) - 3;
    for (int n = 1; n <= last; ++n) {
        char key[16];
        std::snprintf(key, sizeof key, "pet%03d", n);
        if (GameDataManager::IsOwnPet(key)) {
            // Ownership is tested first, so a key lands in at most one list. An unowned pet is
            // listed only if its row exists and has type 2.
            _ownedPetList.emplace_back(key);
        } else if (const PetConfig* row = PetConfigWrap::Tem(std::string(key)); row && row->type == 2) {
            _needBuyPetList.emplace_back(key);
        }
    }
}

// An empty key skips the partner search. When TipOther finds nothing it has already stopped the
// cycle and cleared _isShow, so RandomTip is free to show another pair.
void SynthesizerToyTip::ShowTip(const std::string& currentKey) {
    RebuildLists();
    if (!currentKey.empty() && TipOther(currentKey)) return;
    RandomTip();
}

void SynthesizerToyTip::RandomTip() {
    if (_isShow) return;
    if (RandomInOwnedPet()) {
        ShowTipAnim(false);
        return;
    }
    // No pair is left in any list, so the cycle is ended here instead of searching again on each
    // loop.
    engine::Tweens().Kill(kAutoShowTipId);
    HideTip();
}

bool SynthesizerToyTip::RandomInOwnedPet() {
    // The order is the preference: two owned pets, then one owned and one for sale, then two for
    // sale. Evaluation stops at the first success, whose keys are the ones SetIcons shows.
    if (Tip2Free() || Tip1Free() || TipNoFree()) {
        SetIcons();
        return true;
    }
    return false;
}

// Takes the first match in list order and stores it in the key fields; a failed search leaves
// those fields untouched. Recipes whose result is already owned are passed over.
bool SynthesizerToyTip::CheckCanCompound(const std::vector<std::string>& list1, const std::vector<std::string>& list2) {
    for (const std::string& a : list1)
        for (const std::string& b : list2) {
            // Without this skip a pet would pair with itself, since both HasAny tests would pass
            // on a recipe that holds it once.
            if (a == b) continue;
            for (const auto& recipe : _compositeDatas)
                if (recipe.HasAny(a) && recipe.HasAny(b) && !GameDataManager::IsOwnPet(recipe.GetResult())) {
                    _curLeft = a;
                    _curRight = b;
                    _curResult = recipe.GetResult();
                    return true;
                }
        }
    return false;
}

// Gathers the possible partners of currentKey from recipes with an unowned result, then picks one:
// an owned pet first, else the cheapest for sale, else a random candidate. Returns false with the
// key fields unchanged when there is no candidate.
bool SynthesizerToyTip::TipOther(const std::string& currentKey) {
    engine::Tweens().Kill(kAutoShowTipId);
    HideTip();
    std::vector<const PetConfig*> candidates;
    for (const auto& recipe : _compositeDatas)
        if (recipe.HasAny(currentKey) && !GameDataManager::IsOwnPet(recipe.GetResult()))
            if (const PetConfig* row = PetConfigWrap::Tem(recipe.GetOther(currentKey))) candidates.push_back(row);
    if (candidates.empty()) return false;

    _curLeft = currentKey;
    std::vector<const PetConfig*> owned, forSale;
    for (const PetConfig* row : candidates) {
        if (GameDataManager::IsOwnPet(row->key)) owned.push_back(row);
        else if (row->type == 2) forSale.push_back(row);
    }
    const PetConfig* partner = nullptr;
    if (owned.empty() && !forSale.empty()) {
        // The cheapest pet for sale; an unreadable price counts as 0.
        partner = *std::min_element(forSale.begin(), forSale.end(), [](const PetConfig* a, const PetConfig* b) {
            return itembar::ParsePrice(a->value, a->key) < itembar::ParsePrice(b->value, b->key);
        });
    } else if (owned.empty()) {
        // Relies on Range leaving out its upper bound: with 3 candidates the index must be 0, 1 or
        // 2.
        partner = candidates[std::size_t(engine::Random::Shared().Range(0, int(candidates.size())))];
    } else if (owned.size() == 1) {
        partner = owned.front();
    } else {
        // The first grown-up one; with none grown up, the first owned one.
        partner = owned.front();
        for (const PetConfig* row : owned)
            if (GameDataManager::IsPetGrowUp(row->key)) {
                partner = row;
                break;
            }
    }
    _curRight = partner->key;
    // Cleared so that a result from an earlier hint cannot remain in the field if no recipe
    // accepts the pair.
    _curResult.clear();
    for (const auto& recipe : _compositeDatas)
        if (recipe.CanComposite(_curLeft, _curRight)) {
            _curResult = recipe.GetResult();
            break;
        }
    SetIcons();
    ShowTipAnim(false);
    return true;
}
