#pragma once
// The matching machine's hint bubble: two parents and the pet they make, as icons. Standing alone it
// cycles (5 s shown, 15 s hidden) through a pair the player could combine, owned pets first, then pets
// for sale; for a pet put into a pot it names that pet's partner; the egg shop shows one recipe once.
// The bubble's resting scale is the one it has when it starts, from which it shrinks to 0. A pet that
// never hatched shows as its egg. With no pair left to combine the cycle stops until it is started again.
// Main thread only.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "room_objects/SynthesizerToy.h"

class SynthesizerToyTip : public engine::Component {
public:
    static constexpr const char* kAutoShowTipId = "AutoShowTip";

    // The three icons, each carrying a DynamicAsset.
    engine::ObjectHandle leftGo, rightGo, resultGo;
    engine::ObjectHandle bg;
    std::string _curLeft, _curRight, _curResult;
    bool _isShow = false;
    float showTipInterval = 15;
    std::vector<std::string> _ownedPetList, _needBuyPetList;
    engine::Vector3 _targetScale{1, 1, 1};
    std::vector<SynthesizerToy::AnimCompositeData> _compositeDatas;

    static const engine::FieldTable& Fields();

    void SetData(std::vector<SynthesizerToy::AnimCompositeData> datas) { _compositeDatas = std::move(datas); }
    // A partner of currentKey when it has one, else a random pair.
    void ShowTip(const std::string& currentKey);
    // Shows these three, holds 1 s and shrinks.
    void ShowTipOnce(const std::string& left, const std::string& right, const std::string& result);
    // 0: the background as drawn; anything else mirrored.
    void SetBorderDirection(int dir);
    void SetBorderDirection(bool mirrored) { SetBorderDirection(mirrored ? 1 : 0); }
    void AutoShowTip();
    void HideTip();
    bool CheckCanCompound(const std::vector<std::string>& list1, const std::vector<std::string>& list2);
    bool Tip2Free() { return CheckCanCompound(_ownedPetList, _ownedPetList); }
    bool Tip1Free() { return CheckCanCompound(_ownedPetList, _needBuyPetList); }
    bool TipNoFree() { return CheckCanCompound(_needBuyPetList, _needBuyPetList); }
    bool RandomInOwnedPet();
    bool TipOther(const std::string& currentKey);
    void RandomTip();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ShowTipAnim(bool autoHide);
    void RebuildLists();
    void SetIcons();
    static void SetIcon(engine::GameObject* icon, const std::string& key);
    bool m_started = false;
};
