#pragma once

namespace ulvo {

// Who asked for a safe automation: an automation URL, or a call of its D-Bus actions. The
// recovery journal names it, so that a user can tell where an unexpected change came from.
enum class SafeAutomationSource {
    url,
    busCall,
};

} // namespace ulvo
