#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Models/HotKeys/GlobalHotKeyBinding.h"
#include "Models/HotKeys/GlobalHotKeyRegistrationSummary.h"

namespace ulvo {

// Makes the enabled hot-key bindings system-wide and hands the id of a pressed one back. It knows
// nothing of what a binding does: the display store decides that from the id.
//
// Used on the main thread only. There is one registrar per interface process; the command line and
// the DDC helper never create one.
class GlobalHotKeyRegistering {
public:
    using ActivationHandler = std::function<void(const std::string& bindingID)>;

    virtual ~GlobalHotKeyRegistering() = default;

    // Called on the main queue, never inside the platform's own callback, with the id of a
    // pressed hot key. A press queued before unregisterAll() still arrives. Without a handler
    // presses are ignored.
    virtual void setActivationHandler(ActivationHandler handler) = 0;

    // The ids of the bindings registered now.
    virtual std::set<std::string> registeredBindingIDs() const = 0;

    // Replaces every registration by those of the enabled bindings, registered in list order.
    // The summary requests the enabled bindings, counts the registrations held afterwards and
    // lists a failure (with the platform's status) for each enabled binding not registered, in
    // list order; its `isEnabled` is true. Two enabled bindings on the same key: the second fails.
    // Never throws.
    virtual GlobalHotKeyRegistrationSummary reconcile(const std::vector<GlobalHotKeyBinding>& bindings) = 0;

    // Removes every registration.
    virtual void unregisterAll() = 0;
};

} // namespace ulvo
