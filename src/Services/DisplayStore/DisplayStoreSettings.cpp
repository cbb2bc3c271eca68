// The settings window's switches and choices, and launch at login.

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Models/ColorOutput/AdaptiveBrightnessPolicy.h"
#include "Models/QuillaneLanguage.h"
#include "Services/DisplayStore/DisplayBrightness.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/ColorRecovery.h"
#include "Services/DisplayStore/DisplayStoreInternals.h"
#include "Services/DisplayStore/DisplayStorePreferenceProperties.h"
#include "Services/LaunchAtLogin/LaunchAtLoginControlling.h"

namespace ulvo {

namespace {

using SettingsLaunchStatusCase = QuillaneLaunchAtLoginStatus::Case;

// Gives "A, B" for two entries, the bare text for one and an empty string for none.
std::string settingsJoinedFailures(const std::vector<std::string>& failures) {
    std::string joined;
    for (const auto& failure : failures) {
        if (!joined.empty()) joined += ", ";
        joined += failure;
    }
    return joined;
}

// A pending enable or disable is followed while the system has not shown it yet.
std::optional<bool> settingsPendingIntent(const QuillaneLaunchAtLoginStatus& status) {
    switch (status.kind) {
    case SettingsLaunchStatusCase::pendingEnabled: return true;
    case SettingsLaunchStatusCase::pendingDisabled: return false;
    // Any other status is settled, so there is no intent left to follow.
    default: return std::nullopt;
    }
}

// A reading taken while a change is followed: the system may not show the change yet, so the
// old state reads as still pending.
QuillaneLaunchAtLoginStatus settingsFollowedStatus(const QuillaneLaunchAtLoginStatus& reading,
                                                   std::optional<bool> intent) {
    if (!intent) return reading;
    // Only a plain disabled reading counts as "not there yet" when enabling. A requiresApproval
    // reading passes through unchanged, which ends the pending state, since settingsPendingIntent
    // finds no intent in it.
    if (*intent && reading.kind == SettingsLaunchStatusCase::disabled) {
        return QuillaneLaunchAtLoginStatus::of(SettingsLaunchStatusCase::pendingEnabled);
    }
    // When disabling, requiresApproval is treated like enabled: neither shows the requested off
    // state yet.
    if (!*intent && (reading.kind == SettingsLaunchStatusCase::enabled ||
                     reading.kind == SettingsLaunchStatusCase::requiresApproval)) {
        return QuillaneLaunchAtLoginStatus::of(SettingsLaunchStatusCase::pendingDisabled);
    }
    return reading;
}

} // namespace

// The member pointer serves as the key twice: it finds the row with the status texts, and it picks
// the published property to change. A pointer without a row changes nothing. The order is state,
// effect before the save, save, effect after it, and the status line last, so the switch's own
// text follows anything the effects report.
void DisplayStore::setPreferenceSwitchValue(bool QuillanePreferences::*setting, bool enabled) {
    const QuillanePreferenceSwitch* row = quillanePreferenceSwitch(setting);
    if (row == nullptr) return;
    forEachPublishedPreference([&]<typename Field, typename Property>(Field, Property DisplayStoreState::*property) {
        // Field::member can be compared with setting only when both point to a bool member; for
        // fields of other types the comparison would not compile.
        if constexpr (std::is_same_v<typename Field::Value, bool>) {
            if (Field::member == setting) state_.*property = enabled;
        }
    });
    applyPreferenceSwitchEffectBeforeSave(setting, enabled);
    const bool saved = savePreferences();
    applyPreferenceSwitchEffectAfterSave(setting, enabled);
    reportStatus(enabled ? row->statusWhenOn : row->statusWhenOff, saved);
}

// Runs when the state already holds the new value but before it is saved. The adaptive target is
// forgotten in both directions, while the dimming fallbacks are restored only on switching off.
void DisplayStore::applyPreferenceSwitchEffectBeforeSave(bool QuillanePreferences::*setting, bool enabled) {
    if (setting == &QuillanePreferences::adaptiveBrightnessEnabled) {
        // A reading equal to the last target would otherwise be ignored after switching back on.
        displayBrightness_->forgetAdaptiveBrightnessTarget();
    } else if (setting == &QuillanePreferences::softwareDimmingFallbackEnabled && !enabled) {
        displayBrightness_->restoreAllSoftwareDimmingFallbacks();
    }
}

// Switching adaptive brightness on takes effect at once. The target was forgotten before the save,
// so this first application is not compared with an old one.
void DisplayStore::applyPreferenceSwitchEffectAfterSave(bool QuillanePreferences::*setting, bool enabled) {
    if (setting == &QuillanePreferences::adaptiveBrightnessEnabled && enabled) {
        displayBrightness_->applyAdaptiveBrightnessFromBuiltInDisplay();
    }
}

void DisplayStore::setSoftwareColorCorrectionEnabled(bool enabled) {
    // Asking for the current value only reports it: nothing is saved and the record of applied
    // displays is kept, so no display is written again.
    if (state_.softwareColorCorrectionEnabled.value() == enabled) {
        reportStatus(enabled ? "조정한 색감 적용이 이미 켜져 있습니다"
                             : "조정한 색감 적용이 이미 꺼져 있습니다 — 저장값은 유지됩니다");
        return;
    }
    state_.softwareColorCorrectionEnabled = enabled;
    const bool saved = savePreferences();
    // Every display counts as not yet written, so the next apply writes each one again.
    internals_.autoApplyTracker.appliedSignatures.clear();

    if (!enabled) {
        // Comparisons end before the neutral output is written, because one restored afterwards
        // would put its colour over it.
        colorRecovery_->cancelAllTemporaryNeutralComparisons();
        const auto result = softwareColor_->applyNeutralColorOutputForDisabledCorrection();
        if (result.failures.empty()) {
            reportStatus("조정한 색감 적용 꺼짐 — 저장값은 유지됩니다", saved);
            return;
        }
        // With two failures and nothing applied the text says switching off failed; with one
        // display applied and one failed it says only part is off. In both cases the switch itself
        // stays off in the state.
        const std::string_view prefix =
            result.appliedCount == 0 ? "조정한 색감 적용을 끄지 못했습니다" : "조정한 색감 적용 일부만 꺼짐";
        reportSettingStatus(localizedString(language(), prefix) + ": " + settingsJoinedFailures(result.failures),
                            saved);
        return;
    }

    // The old text is kept to detect whether applying the saved values reported something itself.
    // If the status line changed, that message stands and the general "on" text is not written
    // over it.
    const std::string before = state_.statusMessage.value();
    softwareColor_->applySavedAdjustmentsIfNeeded(RefreshIntent::explicitUserRefresh);
    if (state_.statusMessage.value() != before) return;
    reportStatus(state_.colorAdjustments.value().empty() ? "조정한 색감 적용 켜짐 — 저장된 색감 값이 없습니다"
                                                         : "조정한 색감 적용 켜짐 — 저장된 값이 다시 보입니다",
                 saved);
}

// The text size, appearance and theme setters share one pattern: set the state, save, then build
// the confirmation in the current interface language. Prefix and label are both chosen here, so
// the text passed on is already complete.
void DisplayStore::setTextSize(QuillaneTextSize textSize) {
    state_.textSize = textSize;
    const bool saved = savePreferences();
    const QuillaneLanguage current = language();
    const std::string_view prefix = current == QuillaneLanguage::english ? "Text size: " : "글자 크기: ";
    reportSettingStatus(std::string(prefix) + std::string(labelText(textSize, current)), saved);
}

void DisplayStore::setAppearance(QuillaneAppearance appearance) {
    state_.appearance = appearance;
    const bool saved = savePreferences();
    const QuillaneLanguage current = language();
    const std::string_view prefix = current == QuillaneLanguage::english ? "Appearance: " : "화면 모드: ";
    reportSettingStatus(std::string(prefix) + std::string(labelText(appearance, current)), saved);
}

void DisplayStore::setThemeVariant(QuillaneThemeVariant themeVariant) {
    state_.themeVariant = themeVariant;
    const bool saved = savePreferences();
    const QuillaneLanguage current = language();
    const std::string_view prefix = current == QuillaneLanguage::english ? "Theme: " : "테마 계열: ";
    reportSettingStatus(std::string(prefix) + std::string(displayName(themeVariant, current)), saved);
}

// The confirmation is chosen by the new language, so switching from Korean to English answers
// "Language: English".
void DisplayStore::setLanguage(QuillaneLanguage newLanguage) {
    state_.language = newLanguage;
    const bool saved = savePreferences();
    reportSettingStatus(newLanguage == QuillaneLanguage::english ? "Language: English" : "언어: 한국어", saved);
}

void DisplayStore::setLaunchAtLoginEnabled(bool enabled) {
    // A step still waiting for an earlier request is dropped first, so it cannot read the status
    // on behalf of the old intent after the new request.
    internals_.launchAtLoginStatusRefreshTask.cancel();
    internals_.launchAtLoginStatusRefreshTask = ScheduledTask();
    const auto result = dependencies_.launchAtLoginController->setEnabled(enabled);
    publishLaunchAtLoginStatus(result.status);
    assignStatusMessage(result.message);
    // publishLaunchAtLoginStatus has just derived the intent from the result, so it must run
    // before this test. Readings are scheduled only for a pending result; a settled one needs
    // none.
    if (internals_.launchAtLoginPendingIntent) scheduleLaunchAtLoginStatusRefresh(enabled);
}

void DisplayStore::refreshLaunchAtLoginStatus() {
    refreshLaunchAtLoginStatus(internals_.launchAtLoginPendingIntent);
}

// The reading is corrected by the intent before it is published. With intent true, a disabled
// reading stays pendingEnabled and keeps the intent, while an enabled reading is published as it
// is and clears it.
void DisplayStore::refreshLaunchAtLoginStatus(std::optional<bool> preservingPendingIntent) {
    const auto reading = dependencies_.launchAtLoginController->currentStatus();
    publishLaunchAtLoginStatus(settingsFollowedStatus(reading, preservingPendingIntent));
}

// Status and intent are set together, so the stored intent matches the status shown.
void DisplayStore::publishLaunchAtLoginStatus(const QuillaneLaunchAtLoginStatus& status) {
    state_.launchAtLoginStatus = status;
    internals_.launchAtLoginPendingIntent = settingsPendingIntent(status);
}

// Takes two readings after a pending request. The second delay starts when the first step runs:
// with delays of 1 and 5 the readings come at 1 and 6.
void DisplayStore::scheduleLaunchAtLoginStatusRefresh(bool requestedEnabled) {
    const double finalDelay = dependencies_.launchAtLoginFinalRefreshDelay;
    // Each step holds the store weakly (postAfter) and runs only while its handle is the
    // current one; a new request cancels whichever step is waiting.
    internals_.launchAtLoginStatusRefreshTask =
        postAfter(dependencies_.launchAtLoginInitialRefreshDelay, [requestedEnabled, finalDelay](DisplayStore& store) {
            // Uses the request's own value instead of the stored intent, so this reading is judged
            // by what was asked for even if another refresh has cleared the intent meanwhile.
            store.refreshLaunchAtLoginStatus(std::optional<bool>(requestedEnabled));
            // Armed whether or not the first reading settled the matter. It goes by the stored
            // intent: if that was cleared, the second reading is published unchanged.
            store.internals_.launchAtLoginStatusRefreshTask = store.postAfter(finalDelay, [](DisplayStore& later) {
                later.refreshLaunchAtLoginStatus(later.internals_.launchAtLoginPendingIntent);
                // The last step drops its own handle and arms no further one; a status still
                // pending then waits for the next refresh or request.
                later.internals_.launchAtLoginStatusRefreshTask = ScheduledTask();
            });
        });
}

} // namespace ulvo
