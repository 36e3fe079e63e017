#pragma once
// A Tovra character before it is grown: a newborn from the start (the room makes it from "Prefab/TovraBaby";
// it has no egg stage), living the same feeding cycle as a pet newborn under keys prefixed "tovra". The
// first Tovra newborn ever is ready to grow after one meal; later ones need their full meal count. A tap
// on a ready newborn grows it into the girl character; the first one to grow, while the person dress
// station is not yet received, takes the camera to the station's place. Main thread only.
#include <string>

#include "world/NewbornBase.h"
#include "world/WorldTypes.h"

class TovraBabyBehaviour : public NewbornBase {
public:
    static const engine::FieldTable& Fields();

    TovraData tovraData;
    TovraLifeTypes type = TovraLifeTypes::Newborn;
    // The template made where a Tovra appears for the first time.
    std::string templateFXEgg;
    std::string skinName = "default";

    void SetRecord(const TovraData& record);
    void Init(const TovraData& record);
    void ChangeType(TovraLifeTypes lifeType);
    void ChangeState(AnimalBabyState next) override;
    void OnTouch(const DarnTouchRef& touch) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    int RecordId() const override { return tovraData.id; }
    std::string KeyPrefix() const override { return "tovra"; }
    void PlayIdle() override;
    void EatingEndDone() override;

private:
    void InitNewborn();
    void GrowUp();

    bool m_hasRecord = false;
};
