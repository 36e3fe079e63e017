#pragma once
// A fresh engine, in-memory preferences, and a recording desktop host behind the bridge.
#include <memory>

#include "app_frame/ZAZidadi.h"
#include "engine/host/DesktopHost.h"
#include "engine/prefs/Prefs.h"
#include "support/EngineFixture.h"

class BridgeFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Prefs::SetShared(engine::Prefs::InMemory());
        auto h = std::make_unique<engine::DesktopHost>();
        host = h.get();
        engine::SetHost(std::move(h));
        ZAZidadi_Android::ResetStoreNameForTests();
    }
    void TearDown() override {
        engine::SetHost(nullptr);
        EngineFixture::TearDown();
    }
    const engine::HostCall& LastCall() const { return host->calls().back(); }
    // Delivers what the host queued as the application object would.
    void Deliver() {
        for (auto& m : engine::Host().TakeMessages())
            if (m.kind == engine::HostMessage::Kind::NativeCallback) bridge.Native_Callback(m.text);
    }

    engine::DesktopHost* host = nullptr;
    ZAZidadi_Android bridge;
};
