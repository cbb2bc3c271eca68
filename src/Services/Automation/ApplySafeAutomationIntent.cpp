/*
 * Runs the preset and scene actions through one shared routine. The calling thread turns the
 * parameters into a command, a task posted to the main queue hands it to the registry's facade,
 * and the pending result returned at the start is resolved from there. The template members only
 * choose the kind, the registry and the form of the result: performSafeAutomation gives the full
 * outcome, perform only an optional error.
 */
#include "Services/Automation/ApplySafeAutomationIntent.h"

#include <utility>

#include "Foundation/MainQueue.h"
#include "Models/Automation/AutomationTarget.h"
#include "Models/Automation/SafeAutomationCommand.h"
#include "Models/UnicodeText.h"
#include "Services/Automation/SafeAutomationFacading.h"
#include "Services/Automation/SafeAutomationRegistry.h"

namespace ulvo {

namespace {

constexpr SafeAutomationIntentParameter safeAutomationIntentTargetParameter{"target", "Target", std::nullopt};
// This text only informs the caller; performSafeAutomationIntent is what enforces the rule.
constexpr SafeAutomationIntentParameter safeAutomationIntentSelectorParameter{
    "displaySelector", "Display selector",
    "Required only when Target is One display selector. Use a display id or Ulvo display identity."};

constexpr SafeAutomationIntentDefinition applySafePresetIntentDefinition{
    "Apply Ulvo Safe Preset",
    {SafeAutomationIntentParameter{"preset", "Preset ID or name", std::nullopt}, safeAutomationIntentTargetParameter,
     safeAutomationIntentSelectorParameter},
    true};

constexpr SafeAutomationIntentDefinition applySafeSceneIntentDefinition{
    "Apply Ulvo Safe Scene",
    {SafeAutomationIntentParameter{"scene", "Scene ID or name", std::nullopt}, safeAutomationIntentTargetParameter,
     safeAutomationIntentSelectorParameter},
    true};

// The whole run of either intent. The target and query are settled on the caller's thread; only
// the registry read and the store call go to the main thread.
PendingResult<SafeAutomationIntentResult> performSafeAutomationIntent(
    SafeAutomationIntentKind kind, const std::string& query, SafeAutomationIntentTarget target,
    const std::optional<std::string>& displaySelector, MainQueue& mainQueue, SafeAutomationRegistry& registry) {
    // The posted task resolves its own copy of this handle, and that completes the one returned to
    // the caller.
    PendingResult<SafeAutomationIntentResult> pending;
    AutomationTarget automationTarget = AutomationTarget::allVisible();
    if (target == SafeAutomationIntentTarget::display) {
        // A missing selector and a blank one are treated alike: both nullopt and "  " become an
        // empty string here and fail before anything is posted.
        std::string selector = unicode::trimmingWhitespaceAndNewlines(displaySelector.value_or(""));
        if (selector.empty()) {
            pending.resolve(SafeAutomationIntentError::missingDisplaySelector());
            return pending;
        }
        automationTarget = AutomationTarget::display(std::move(selector));
    }
    // An empty query is left to the store, whose not-found text names what was asked for.
    std::string trimmedQuery = unicode::trimmingWhitespaceAndNewlines(query);
    // The kind decides only how the query is looked up; target and source are the same for both.
    auto command = kind == SafeAutomationIntentKind::preset
                       ? SafeAutomationCommand::preset(std::move(trimmedQuery), std::move(automationTarget),
                                                       SafeAutomationSource::busCall)
                       : SafeAutomationCommand::scene(std::move(trimmedQuery), std::move(automationTarget),
                                                      SafeAutomationSource::busCall);
    // The command is moved into the task because the caller's strings may be gone when it runs.
    // The registry is captured by address only, so it has to stay alive until then.
    mainQueue.post([pending, command = std::move(command), registry = &registry] {
        SafeAutomationIntentOutcome outcome;
        // The facade is looked up when the task runs, not when it is posted, so a store registered
        // in between is still found.
        if (const auto& facade = registry->facade()) {
            const auto result = facade->performSafeAutomation(command);
            outcome = {result.succeeded, result.didChangeDisplays, result.message};
        } else {
            // Only the message is set, so this path fails through the default of succeeded, which
            // must stay false.
            outcome.message = std::string(safeAutomationUnavailableText);
        }
        // A partial success, a refusal and a failed lookup all fail the action with the store's
        // text; the store keeps whatever it did write.
        if (outcome.succeeded) {
            pending.resolve(std::move(outcome));
        } else {
            pending.resolve(SafeAutomationIntentError::failed(std::move(outcome.message)));
        }
    });
    return pending;
}

// Turns a run's result into the entry point's form: the error if there is one, otherwise nullopt.
// The run may already be resolved on arrival, as it is after a missing selector.
PendingResult<std::optional<SafeAutomationIntentError>> safeAutomationIntentEntry(
    const PendingResult<SafeAutomationIntentResult>& run) {
    PendingResult<std::optional<SafeAutomationIntentError>> entry;
    run.onResolved([entry](const SafeAutomationIntentResult& result) {
        if (const auto* error = std::get_if<SafeAutomationIntentError>(&result)) {
            entry.resolve(*error);
        } else {
            entry.resolve(std::nullopt);
        }
    });
    return entry;
}

} // namespace

template <SafeAutomationIntentKind Kind>
const SafeAutomationIntentDefinition& ApplySafeAutomationIntent<Kind>::definition() {
    // Kind is fixed at compile time, so each instantiation returns the same static definition on
    // every call.
    return Kind == SafeAutomationIntentKind::preset ? applySafePresetIntentDefinition : applySafeSceneIntentDefinition;
}

template <SafeAutomationIntentKind Kind>
PendingResult<SafeAutomationIntentResult> ApplySafeAutomationIntent<Kind>::performSafeAutomation(
    MainQueue& mainQueue) const {
    return performSafeAutomation(mainQueue, SafeAutomationRegistry::shared());
}

template <SafeAutomationIntentKind Kind>
PendingResult<SafeAutomationIntentResult> ApplySafeAutomationIntent<Kind>::performSafeAutomation(
    MainQueue& mainQueue, SafeAutomationRegistry& registry) const {
    return performSafeAutomationIntent(Kind, query, target, displaySelector, mainQueue, registry);
}

template <SafeAutomationIntentKind Kind>
PendingResult<std::optional<SafeAutomationIntentError>> ApplySafeAutomationIntent<Kind>::perform(
    MainQueue& mainQueue) const {
    return perform(mainQueue, SafeAutomationRegistry::shared());
}

template <SafeAutomationIntentKind Kind>
PendingResult<std::optional<SafeAutomationIntentError>> ApplySafeAutomationIntent<Kind>::perform(
    MainQueue& mainQueue, SafeAutomationRegistry& registry) const {
    // Starts the run and passes on only its error; the outcome's message and its displays-changed
    // flag are dropped on success.
    return safeAutomationIntentEntry(performSafeAutomation(mainQueue, registry));
}

// The member bodies are visible only here and the header declares both instantiations extern, so
// these lines provide the code other files link to. A further kind would need its own line.
template struct ApplySafeAutomationIntent<SafeAutomationIntentKind::preset>;
template struct ApplySafeAutomationIntent<SafeAutomationIntentKind::scene>;

} // namespace ulvo
