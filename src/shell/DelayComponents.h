#pragma once
// Small components that show an object after a delay and hide it again, or end their own object's life
// after a time. Their timers run on the scaled frame time in Update, so a destroyed component simply
// stops counting and nothing it scheduled runs afterwards. Main thread only.
#include <vector>

#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

// Shows obj (after spawnDelay when that is positive), hides it again recycleDelay later, then removes
// itself.
class Delay : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // what templates set
    engine::ObjectHandle obj;
    float recycleDelay = 0;
    float spawnDelay = 0;

    void StartOperate();
    void Update() override;

private:
    enum class Pending {
        None,
        Spawn,
        Recycle
    };
    void Schedule(Pending what, float after);
    void spawn();
    void recycle();

    Pending m_pending = Pending::None;
    float m_left = 0;
};

// Each time it is enabled, hands every record with a positive spawn delay to a Delay on the shared
// object "delay_effects".
class DelayOperate : public engine::Component {
public:
    struct Operate {
        float recycleDelay = 0;
        float spawnDelay = 0;
        engine::ObjectHandle obj;
    };
    std::vector<Operate> OperateArr;
    // The shared holder of the Delay components; made again when it is gone (it is not kept across scenes).
    static inline engine::ObjectHandle delayObj;

    void OnEnable() override;
};

// Destroys its object once timer seconds have passed.
class DestroySelf : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // what templates set
    float timer = 1;
    void Update() override;
};

// Destroys its object `time` seconds after DestroyIn; does nothing before.
class DestroyTimer : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // what templates set
    float time = 0;
    float timer = 0;
    bool begin = false;

    void DestroyIn(float seconds) {
        time = seconds;
        begin = true;
    }
    void Update() override;
};
