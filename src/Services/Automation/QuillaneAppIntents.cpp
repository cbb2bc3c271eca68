/*
 * Runs the preset and scene shortcuts, two separate types that share one routine for the work.
 * Parameters are checked and trimmed on the calling thread, then a command marked with the
 * shortcut source is posted to the main queue, where the registry's facade carries it out. The
 * caller holds a pending result from the start, and it is resolved by that task, or at once when a
 * needed selector is missing. Each type offers the run in two forms, one with the full outcome and
 * one with just an optional error.
 */
#include "Services/Automation/QuillaneAppIntents.h"

#include <utility>

#include "Foundation/MainQueue.h"
#include "Models/Automation/QuillaneAutomationTarget.h"
#include "Models/Automation/QuillaneSafeAutomationCommand.h"
#include "Models/UnicodeText.h"
#include "Services/Automation/QuillaneSafeAutomationFacading.h"
#include "Services/Automation/QuillaneSafeAutomationRegistry.h"

namespace ulvo {

namespace {

// Tells the shared routine which command to build; the two public types each pass their own fixed
// value.
enum class SafeAutomationIntentKind { preset, scene };

// This parameter and the next are used in both definitions, so a change to either shows up in both
// shortcuts.
constexpr QuillaneSafeAutomationIntentParameter safeAutomationIntentTargetParameter{"target", "Target", std::nullopt};
constexpr QuillaneSafeAutomationIntentParameter safeAutomationIntentSelectorParameter{
    "displaySelector", "Display selector",
    "Required only when Target is One display selector. Use a display id or Ulvo display identity."};

// The parameters are the query first, then the target, then the selector that depends on the
// target.
constexpr QuillaneSafeAutomationIntentDefinition applySafePresetIntentDefinition{
    "Apply Ulvo Safe Preset",
    {QuillaneSafeAutomationIntentParameter{"preset", "Preset ID or name", std::nullopt},
     safeAutomationIntentTargetParameter, safeAutomationIntentSelectorParameter},
    true};

constexpr QuillaneSafeAutomationIntentDefinition applySafeSceneIntentDefinition{
    "Apply Ulvo Safe Scene",
    {QuillaneSafeAutomationIntentParameter{"scene", "Scene ID or name", std::nullopt},
     safeAutomationIntentTargetParameter, safeAutomationIntentSelectorParameter},
    true};

// The whole run of either intent. The target and query are settled on the caller's thread; only
// the registry read and the store call go to the main thread.
PendingResult<QuillaneSafeAutomationIntentResult> performSafeAutomationIntent(
    SafeAutomationIntentKind kind, const std::string& query, QuillaneSafeAutomationIntentTarget target,
    const std::optional<std::string>& displaySelector, MainQueue& mainQueue, QuillaneSafeAutomationRegistry& registry) {
    // A handle shared with the posted task: the copy captured there is resolved later, and the
    // caller sees the result through the one returned here.
    PendingResult<QuillaneSafeAutomationIntentResult> pending;
    // Every visible display is the starting value, and it stays unless the target asks for one
    // display; a selector given with another target is ignored.
    QuillaneAutomationTarget automationTarget = QuillaneAutomationTarget::allVisible();
    if (target == QuillaneSafeAutomationIntentTarget::display) {
        std::string selector = unicode::trimmingWhitespaceAndNewlines(displaySelector.value_or(""));
        // The test comes after trimming, so a selector of spaces counts as missing, while " 42 "
        // goes on as "42".
        if (selector.empty()) {
            pending.resolve(QuillaneSafeAutomationIntentError::missingDisplaySelector());
            return pending;
        }
        automationTarget = QuillaneAutomationTarget::display(std::move(selector));
    }
    // An empty query is left to the store, whose not-found text names what was asked for.
    std::string trimmedQuery = unicode::trimmingWhitespaceAndNewlines(query);
    // Both strings are moved into the command, so trimmedQuery and automationTarget must not be
    // used after this.
    auto command = kind == SafeAutomationIntentKind::preset
                       ? QuillaneSafeAutomationCommand::preset(std::move(trimmedQuery), std::move(automationTarget),
                                                               QuillaneSafeAutomationSource::shortcut)
                       : QuillaneSafeAutomationCommand::scene(std::move(trimmedQuery), std::move(automationTarget),
                                                              QuillaneSafeAutomationSource::shortcut);
    // The task owns its command and handle and does not touch the intent, which may be destroyed
    // before the task runs. Of the registry it holds just a pointer, so that object must outlive
    // the queue's work.
    mainQueue.post([pending, command = std::move(command), registry = &registry] {
        QuillaneSafeAutomationIntentOutcome outcome;
        // Read inside the task, because the facade belongs to the main thread and may be set only
        // after the shortcut was started.
        if (const auto& facade = registry->facade()) {
            const auto result = facade->performSafeAutomation(command);
            outcome = {result.succeeded, result.didChangeDisplays, result.message};
        } else {
            // With no facade nothing is attempted; the text travels through the failure branch
            // below, since succeeded is left at its default.
            outcome.message = std::string(quillaneSafeAutomationUnavailableText);
        }
        // A partial success, a refusal and a failed lookup all fail the shortcut with the store's
        // text; the store keeps whatever it did write.
        if (outcome.succeeded) {
            pending.resolve(std::move(outcome));
        } else {
            // The failure keeps only the message, so whether some displays did change is not
            // passed on.
            pending.resolve(QuillaneSafeAutomationIntentError::failed(std::move(outcome.message)));
        }
    });
    return pending;
}

// Chains a second pending result to the run, resolved when the run is. The callback captures entry
// by value because this function returns before a queued run has finished.
PendingResult<std::optional<QuillaneSafeAutomationIntentError>> safeAutomationIntentEntry(
    const PendingResult<QuillaneSafeAutomationIntentResult>& run) {
    PendingResult<std::optional<QuillaneSafeAutomationIntentError>> entry;
    run.onResolved([entry](const QuillaneSafeAutomationIntentResult& result) {
        if (const auto* error = std::get_if<QuillaneSafeAutomationIntentError>(&result)) {
            entry.resolve(*error);
        } else {
            // An outcome reaches this point only from a full success, so nullopt can stand for it.
            entry.resolve(std::nullopt);
        }
    });
    return entry;
}

} // namespace

const QuillaneSafeAutomationIntentDefinition& ApplySafePresetIntent::definition() {
    return applySafePresetIntentDefinition;
}

PendingResult<QuillaneSafeAutomationIntentResult> ApplySafePresetIntent::performSafeAutomation(
    MainQueue& mainQueue) const {
    // Uses the process's registry; the overload taking a registry lets a caller supply another.
    return performSafeAutomation(mainQueue, QuillaneSafeAutomationRegistry::shared());
}

PendingResult<QuillaneSafeAutomationIntentResult> ApplySafePresetIntent::performSafeAutomation(
    MainQueue& mainQueue, QuillaneSafeAutomationRegistry& registry) const {
    // The preset field serves as the query, an id or a name; it is trimmed in the shared routine,
    // not here.
    return performSafeAutomationIntent(SafeAutomationIntentKind::preset, preset, target, displaySelector, mainQueue,
                                       registry);
}

PendingResult<std::optional<QuillaneSafeAutomationIntentError>> ApplySafePresetIntent::perform(
    MainQueue& mainQueue) const {
    return perform(mainQueue, QuillaneSafeAutomationRegistry::shared());
}

PendingResult<std::optional<QuillaneSafeAutomationIntentError>> ApplySafePresetIntent::perform(
    MainQueue& mainQueue, QuillaneSafeAutomationRegistry& registry) const {
    // Goes through performSafeAutomation, so both forms follow the same checks and fail with the
    // same errors.
    return safeAutomationIntentEntry(performSafeAutomation(mainQueue, registry));
}

const QuillaneSafeAutomationIntentDefinition& ApplySafeSceneIntent::definition() {
    return applySafeSceneIntentDefinition;
}

PendingResult<QuillaneSafeAutomationIntentResult> ApplySafeSceneIntent::performSafeAutomation(
    MainQueue& mainQueue) const {
    return performSafeAutomation(mainQueue, QuillaneSafeAutomationRegistry::shared());
}

PendingResult<QuillaneSafeAutomationIntentResult> ApplySafeSceneIntent::performSafeAutomation(
    MainQueue& mainQueue, QuillaneSafeAutomationRegistry& registry) const {
    // Differs from the preset version only in the kind and in taking the scene field as the query.
    return performSafeAutomationIntent(SafeAutomationIntentKind::scene, scene, target, displaySelector, mainQueue,
                                       registry);
}

PendingResult<std::optional<QuillaneSafeAutomationIntentError>> ApplySafeSceneIntent::perform(
    MainQueue& mainQueue) const {
    return perform(mainQueue, QuillaneSafeAutomationRegistry::shared());
}

PendingResult<std::optional<QuillaneSafeAutomationIntentError>> ApplySafeSceneIntent::perform(
    MainQueue& mainQueue, QuillaneSafeAutomationRegistry& registry) const {
    // As for presets, a success is reduced to nullopt and an error is handed on unchanged.
    return safeAutomationIntentEntry(performSafeAutomation(mainQueue, registry));
}

} // namespace ulvo
