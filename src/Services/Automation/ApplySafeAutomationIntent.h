#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Foundation/PendingResult.h"
#include "Models/Automation/SafeAutomationIntentDefinition.h"
#include "Models/Automation/SafeAutomationIntentError.h"
#include "Models/Automation/SafeAutomationIntentOutcome.h"
#include "Models/Automation/SafeAutomationIntentTarget.h"

namespace ulvo {

class MainQueue;
class SafeAutomationRegistry;

// A completed run (every target written), or why it failed.
using SafeAutomationIntentResult = std::variant<SafeAutomationIntentOutcome, SafeAutomationIntentError>;

// The two actions other programs run to apply saved software colour: a preset, or the software
// colour of a work mode, to every visible display or to one named display. Both go through the
// store's safe automation, which refuses while D-Bus and URL automation is switched off and
// never touches monitor settings, brightness, modes or profiles; the journal names the D-Bus
// call as the change's source.
//
// Threads: an intent may be performed from any thread. Its parameters are read and trimmed on the
// calling thread; the registry is read and the store called on the main thread through
// `mainQueue`; the result is resolved there, and a caller on another thread may wait for it. A
// one-display target without a selector fails at once, without asking the store. `registry` (the
// process's one registry unless a test passes its own) must outlive the queued work.
//
// One shape serves both: `query` is the preset's (or the work mode's) id or name; only the
// software colour of a work mode is applied.
enum class SafeAutomationIntentKind { preset, scene };

template <SafeAutomationIntentKind Kind>
struct ApplySafeAutomationIntent {
    static const SafeAutomationIntentDefinition& definition();

    // A preset or work mode id or name.
    std::string query;
    // Defaults to one display, so that a caller that forgot to choose is asked for a selector
    // rather than changing every display.
    SafeAutomationIntentTarget target = SafeAutomationIntentTarget::display;
    // A display id or identity raw value; read only for the one-display target.
    std::optional<std::string> displaySelector;

    PendingResult<SafeAutomationIntentResult> performSafeAutomation(MainQueue& mainQueue) const;
    PendingResult<SafeAutomationIntentResult> performSafeAutomation(MainQueue& mainQueue,
                                                                    SafeAutomationRegistry& registry) const;
    // The action's entry point: nothing on success (the store's status message shows the result
    // in the application), otherwise the error.
    PendingResult<std::optional<SafeAutomationIntentError>> perform(MainQueue& mainQueue) const;
    PendingResult<std::optional<SafeAutomationIntentError>> perform(MainQueue& mainQueue,
                                                                    SafeAutomationRegistry& registry) const;
};

using ApplySafePresetIntent = ApplySafeAutomationIntent<SafeAutomationIntentKind::preset>;
using ApplySafeSceneIntent = ApplySafeAutomationIntent<SafeAutomationIntentKind::scene>;
extern template struct ApplySafeAutomationIntent<SafeAutomationIntentKind::preset>;
extern template struct ApplySafeAutomationIntent<SafeAutomationIntentKind::scene>;

// The text an action fails with while the application has not yet put its store in the registry.
inline constexpr std::string_view safeAutomationUnavailableText =
    "Ulvo safe automation is unavailable until the app finishes launching.";

} // namespace ulvo
