#pragma once
// The cross-promotion manager as the launcher and the bridge see it for now: made on first use,
// initialised once, with no more-games entries until its work loop exists.
#include "foundation/ComponentSingleton.h"

class PromoteManager : public ComponentSingleton<PromoteManager> {
public:
    // Runs once; a second call does nothing.
    void DoInit();
    bool IsInitialised() const { return m_initialised; }

    // True once the more-games entries were fetched and the list was not empty.
    bool isMoreGameEnabled = false;

    // Switches the cross-promotion's own log lines; the launcher sets it.
    static bool isPromoteLogEnabled;
    // Writes one cross-promotion line when its switch is on (and the engine log is on).
    static void PromoteLog(const std::string& line);

private:
    bool m_initialised = false;
};
