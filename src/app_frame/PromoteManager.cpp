#include "app_frame/PromoteManager.h"

#include "engine/core/Log.h"

bool PromoteManager::isPromoteLogEnabled = false;

void PromoteManager::DoInit() {
    if (m_initialised) return;
    m_initialised = true;
    PromoteLog("PromoteManager: init");
}

void PromoteManager::PromoteLog(const std::string& line) {
    if (isPromoteLogEnabled) engine::LogInfo(line);
}
