#pragma once

#include "Models/Automation/QuillaneSafeAutomationCommand.h"
#include "Models/Automation/QuillaneSafeAutomationResult.h"

namespace ulvo {

// How shortcuts reach the display store: one operation that applies saved software colour only
// (never monitor settings, brightness, modes or profiles), refused while URL and shortcut
// automation is switched off. Main thread only.
class QuillaneSafeAutomationFacading {
public:
    virtual ~QuillaneSafeAutomationFacading() = default;

    virtual QuillaneSafeAutomationResult performSafeAutomation(const QuillaneSafeAutomationCommand& command) = 0;
};

} // namespace ulvo
