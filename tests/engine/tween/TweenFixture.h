#pragma once
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A manager stepped in fixed frames, with a few values to animate and a log of callbacks.
struct TweenFixture : ::testing::Test {
    static constexpr double kFrame = 1.0 / 60.0;

    engine::TweenManager tweens;
    float value = 0.0f;
    engine::Vector3 vec;
    int frame = 0; // frames stepped so far; the first Update is frame 0, the creation frame
    std::vector<std::string> events;

    void Step(double dt = kFrame) {
        tweens.Update(dt, dt);
        ++frame;
    }
    void Steps(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) Step(dt);
    }
    engine::Tween FloatTo(float end, double duration) {
        return tweens.To([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
    engine::Tween VecTo(engine::Vector3 end, double duration) {
        return tweens.To([this] { return vec; }, [this](engine::Vector3 v) { vec = v; }, end, duration);
    }
    std::function<void()> Log(std::string name) {
        return [this, name] { events.push_back(name); };
    }
    // "name@frame", for timing checks (frame = the index of the Update that raised it).
    std::function<void()> LogAt(std::string name) {
        return [this, name] { events.push_back(name + "@" + std::to_string(frame)); };
    }
};
