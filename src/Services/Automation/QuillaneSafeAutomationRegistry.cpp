/*
 * Builds the shortcuts' process-wide registry on the first shared() call and returns it ever
 * after.
 */
#include "Services/Automation/QuillaneSafeAutomationRegistry.h"

#include "Services/Automation/QuillaneSafeAutomationFacading.h"

namespace ulvo {

QuillaneSafeAutomationRegistry& QuillaneSafeAutomationRegistry::shared() {
    static QuillaneSafeAutomationRegistry registry;
    return registry;
}

} // namespace ulvo
