#include <gtest/gtest.h>

#include "app_frame/Daddy.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

namespace {

using DaddyTest = testsupport::EngineFixture;

TEST_F(DaddyTest, LogsAreFiledAndErrorsOpenTheConsole) {
    failOnErrorLogs = false;
    auto* daddy = engine::GameObject::Create("Daddy")->AddComponent<Daddy>();
    engine::LogInfo("hello");
    engine::LogWarning("careful");
    EXPECT_FALSE(daddy->isOpen);
    daddy->HandleLog("assert", "trace", engine::LogType::Assert);
    EXPECT_FALSE(daddy->isOpen) << "an assertion is filed as an error without opening";
    EXPECT_NE(daddy->errorLog.find("<color=red><b>assert</b>\n<size=14>trace</size>"), std::string::npos);
    engine::LogError("broken");
    EXPECT_TRUE(daddy->isOpen);
    EXPECT_NE(daddy->errorLog.find("broken"), std::string::npos);
    EXPECT_NE(daddy->allLog.find("broken"), std::string::npos);

    daddy->mPrintType = Daddy::PrintType::Warning;
    EXPECT_NE(daddy->PrintEntries().find("careful"), std::string::npos);
    EXPECT_EQ(daddy->PrintEntries().find("hello"), std::string::npos);
    daddy->Clear();
    for (auto t : {Daddy::PrintType::Error, Daddy::PrintType::Warning, Daddy::PrintType::Normal, Daddy::PrintType::All}) {
        daddy->mPrintType = t;
        EXPECT_TRUE(daddy->PrintEntries().empty());
    }
    daddy->isOpen = false;
    daddy->CheckTouches(7);
    EXPECT_FALSE(daddy->isOpen);
    daddy->CheckTouches(8);
    EXPECT_TRUE(daddy->isOpen);
}

} // namespace
