#pragma once

#include "Models/Automation/SafeAutomationCommand.h"
#include "Models/Automation/SafeAutomationResult.h"

namespace ulvo {

// How D-Bus actions reach the display store: one operation that applies saved software colour only
// (never monitor settings, brightness, modes or profiles), refused while D-Bus and URL
// automation is switched off. Main thread only.
class SafeAutomationFacading {
public:
    virtual ~SafeAutomationFacading() = default;

    virtual SafeAutomationResult performSafeAutomation(const SafeAutomationCommand& command) = 0;
};

} // namespace ulvo
