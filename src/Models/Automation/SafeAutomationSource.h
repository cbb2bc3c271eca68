#pragma once

namespace ulvo {

// Who asked for a safe automation: an automation URL, or a shortcut (an App Intent). The
// recovery journal names it, so that a user can tell where an unexpected change came from.
enum class SafeAutomationSource {
    url,
    shortcut,
};

} // namespace ulvo
