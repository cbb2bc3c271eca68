/*
 * Holds the process-wide registry as a function-local static, built when shared() is first called.
 */
#include "Services/Automation/SafeAutomationRegistry.h"

#include "Services/Automation/SafeAutomationFacading.h"

namespace ulvo {

SafeAutomationRegistry& SafeAutomationRegistry::shared() {
    static SafeAutomationRegistry registry;
    return registry;
}

} // namespace ulvo
