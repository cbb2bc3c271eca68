// Bringing the screens back in line with the saved state after a refresh or a switch: every
// display shows its saved colour (neutral colour while software colour is off), and a monitor
// plugged into a port where another was never shows that one's colour. Nothing here changes what
// is saved.

#include <algorithm>

#include "Models/ColorOutput/ColorAdjustmentApplySignature.h"
#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Models/ColorOutput/OutputAfterRefreshStatus.h"
#include "Models/DisplayAdjustmentKeying.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/Gamma/GammaControlling.h"
#include "Services/DisplayStore/DisplayStoreColorEffectOperations.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

namespace {

// At start-up and when a view is shown the screens still show what this run last wrote, so a
// display whose last write was this very value is left alone. An explicit refresh or a wake
// writes again: the user asked for it, or the system may have reset the tables.
bool outputRefreshSkipsUnchangedSignature(RefreshIntent reason) {
    return reason == RefreshIntent::startup || reason == RefreshIntent::passiveViewAppearance;
}

} // namespace

void SoftwareColor::applySavedAdjustmentsIfNeeded(RefreshIntent reason) {
    // A copy: writing and labelling must not depend on the list staying put.
    const std::vector<DisplaySnapshot> displays = state().displays.value();
    const bool correctionEnabled = state().softwareColorCorrectionEnabled.value();
    OutputAfterRefreshStatus::AutoApplyOutcome outcome;
    outcome.correctionEnabled = correctionEnabled;
    outcome.startup = reason == RefreshIntent::startup;

    const DisplayAdjustmentKeying::VisibleDisplays keying(displays);

    for (const auto& display : displays) {
        const auto identity = DisplayIdentity::of(display);
        const auto& adjustments = state().colorAdjustments.value();
        const auto decision = DisplayAdjustmentKeying::decision(display, keying, adjustments);

        // A suspended or compared display keeps showing its stock colours until the user ends it.
        if (facets_.colorEffects->mode(decision.recoveryIdentity.rawValue) != EffectRecoveryMode::active) {
            continue;
        }

        const auto saved = adjustments.find(decision.storageKey);
        if (saved == adjustments.end()) {
            // The value under the shared identity belongs to whichever monitor it was made on; a
            // look-alike cannot tell which one that was, so it gets nothing and is counted.
            if (decision.storageKey != identity.rawValue && adjustments.count(identity.rawValue) != 0) {
                ++outcome.lookAlikeCount;
            }
            continue;
        }

        const ColorAdjustment effective = correctionEnabled ? saved->second : ColorAdjustment();
        const auto signature = stableApplySignature(effective);
        const auto instanceKey = displayInstanceKey(identity.rawValue, display.id);
        if (outputRefreshSkipsUnchangedSignature(reason) &&
            facets_.colorEffects->appliedSignature(instanceKey) == signature) {
            continue;
        }

        if (const auto error = store_.dependencies().gammaController->apply(effective, display.id)) {
            // The tracker keeps the signature of what the display still shows.
            outcome.failures.push_back(OutputAfterRefreshStatus::failureText(
                store_.displayLabel(display), localizedString(store_.language(), error->description())));
            continue;
        }
        facets_.colorEffects->recordWrittenColor(display.id, identity.rawValue, effective);
        ++outcome.appliedCount;
    }

    if (auto text = OutputAfterRefreshStatus::autoApply(outcome, store_.language())) {
        // A failed write is news in its own right; saved colours written again are not, and
        // leave a refusal where the user reads it.
        if (outcome.failures.empty()) {
            store_.reportRoutineNotice(std::move(*text));
        } else {
            store_.assignStatusMessage(std::move(*text));
        }
    }
}

SoftwareColor::DisabledSoftwareCorrectionResult SoftwareColor::applyNeutralColorOutputForDisabledCorrection() {
    const std::vector<DisplaySnapshot> displays = state().displays.value();
    const ColorAdjustment neutral;
    const auto signature = stableApplySignature(neutral);
    DisabledSoftwareCorrectionResult result;
    // Every display, whatever its effect mode or last write: with software colour off nothing of
    // this program's colour may stay on any screen.
    for (const auto& display : displays) {
        if (const auto error = store_.dependencies().gammaController->apply(neutral, display.id)) {
            result.failures.push_back(OutputAfterRefreshStatus::failureText(
                store_.displayLabel(display), localizedString(store_.language(), error->description())));
            continue;
        }
        facets_.colorEffects->recordAppliedSignature(
            displayInstanceKey(DisplayIdentity::of(display).rawValue, display.id), signature);
        ++result.appliedCount;
    }
    return result;
}

void SoftwareColor::clearTablesLeftForAnotherMonitor(const std::map<DisplayID, bool>& changed) {
    const std::vector<DisplaySnapshot> displays = state().displays.value();
    const ColorAdjustment neutral;
    OutputAfterRefreshStatus::AutoApplyOutcome outcome;
    outcome.correctionEnabled = state().softwareColorCorrectionEnabled.value();
    for (const auto& change : changed) {
        // Named apart: a structured binding cannot be captured below by every supported compiler.
        const DisplayID displayID = change.first;
        if (!change.second) {
            continue;
        }
        const auto visible = std::find_if(displays.begin(), displays.end(),
                                          [displayID](const auto& display) { return display.id == displayID; });
        if (visible == displays.end()) {
            // Gone again before its tables were written: still to do when it comes back.
            facets_.colorEffects->markTablesLeftForAnotherMonitor(displayID);
            continue;
        }
        const DisplaySnapshot& display = *visible;
        // Written since the monitor came (its saved value by auto-apply, or neutral output while
        // software colour is off): what it shows is its own.
        const auto instanceKey = displayInstanceKey(DisplayIdentity::of(display).rawValue, display.id);
        if (facets_.colorEffects->hasAppliedSignature(instanceKey)) {
            continue;
        }
        if (const auto error = store_.dependencies().gammaController->apply(neutral, display.id)) {
            outcome.failures.push_back(OutputAfterRefreshStatus::failureText(
                store_.displayLabel(display), localizedString(store_.language(), error->description())));
            // Still the one before's tables: the next refresh tries again.
            facets_.colorEffects->markTablesLeftForAnotherMonitor(display.id);
            continue;
        }
        facets_.colorEffects->recordAppliedSignature(instanceKey, stableApplySignature(neutral));
    }
    // A neutral write is what a new monitor shows anyway: only a failure is worth a word.
    if (!outcome.failures.empty()) {
        if (auto text = OutputAfterRefreshStatus::autoApply(outcome, store_.language())) {
            store_.assignStatusMessage(std::move(*text));
        }
    }
}

} // namespace ulvo
