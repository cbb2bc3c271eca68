// The settings window's switches and choices, and launch at login.

#include "Services/DisplayStore/StoredSettings.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Models/Language.h"
#include "Services/DisplayStore/DisplayStorePreferenceProperties.h"
#include "Services/LaunchAtLogin/LaunchAtLoginControlling.h"
#include "Services/DisplayStore/DisplayStoreBrightnessOperations.h"
#include "Services/DisplayStore/DisplayStoreColorEffectOperations.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDependencies.h"
#include "Services/DisplayStore/DisplayStoreRecoveryOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

namespace {

using SettingsLaunchStatusCase = LaunchAtLoginStatus::Case;

// Two failures "A" and "B" give "A, B"; an empty list gives an empty string.
std::string settingsJoinedFailures(const std::vector<std::string>& failures) {
    std::string joined;
    for (const auto& failure : failures) {
        if (!joined.empty()) joined += ", ";
        joined += failure;
    }
    return joined;
}

// A pending enable or disable is followed while the system has not shown it yet.
std::optional<bool> settingsPendingIntent(const LaunchAtLoginStatus& status) {
    // Kinds other than the two pending ones yield nothing, and settingsFollowedStatus takes that
    // to mean the reading stands as it is.
    switch (status.kind) {
    case SettingsLaunchStatusCase::pendingEnabled: return true;
    case SettingsLaunchStatusCase::pendingDisabled: return false;
    default: return std::nullopt;
    }
}

// A reading taken while a change is followed: the system may not show the change yet, so the
// old state reads as still pending.
LaunchAtLoginStatus settingsFollowedStatus(const LaunchAtLoginStatus& reading, std::optional<bool> intent) {
    if (!intent) return reading;
    // With an intent of true, a disabled reading becomes pendingEnabled, and publishing that keeps
    // the intent alive. A requiresApproval reading passes through unchanged and ends the
    // following, because it is not the old state.
    if (*intent && reading.kind == SettingsLaunchStatusCase::disabled) {
        return LaunchAtLoginStatus::of(SettingsLaunchStatusCase::pendingEnabled);
    }
    if (!*intent && (reading.kind == SettingsLaunchStatusCase::enabled ||
                     reading.kind == SettingsLaunchStatusCase::requiresApproval)) {
        return LaunchAtLoginStatus::of(SettingsLaunchStatusCase::pendingDisabled);
    }
    return reading;
}

} // namespace

StoredSettings::StoredSettings(DisplayStoreCore& store, StoredSettingsFacets facets) : store_(store), facets_(facets) {}

StoredSettings::~StoredSettings() {
    // The waiting step captures this object, so it is cancelled before the members it uses go
    // away.
    launchAtLoginStatusRefreshTask_.cancel();
}

DisplayStoreState& StoredSettings::state() const {
    return store_.publishedState();
}

void StoredSettings::setPreferenceSwitchValue(bool Preferences::*setting, bool enabled) {
    // A setting without a row in the switch table is ignored: nothing is published, saved or
    // reported.
    const PreferenceSwitch* row = preferenceSwitch(setting);
    if (row == nullptr) return;
    // Finds the published property that mirrors the given preference member. The compile-time
    // check is needed because the visitor is instantiated for each field type, and only a bool
    // member can be compared with the setting and assigned from the flag.
    forEachPublishedPreference([&]<typename Field, typename Property>(Field, Property DisplayStoreState::*property) {
        if constexpr (std::is_same_v<typename Field::Value, bool>) {
            if (Field::member == setting) state().*property = enabled;
        }
    });
    // The new value is already published here, so both effect steps and the save run with the
    // switch in its new position.
    applyPreferenceSwitchEffectBeforeSave(setting, enabled);
    const bool saved = store_.savePreferences();
    applyPreferenceSwitchEffectAfterSave(setting, enabled);
    store_.reportStatus(enabled ? row->statusWhenOn : row->statusWhenOff, saved);
}

void StoredSettings::applyPreferenceSwitchEffectBeforeSave(bool Preferences::*setting, bool enabled) {
    if (setting == &Preferences::adaptiveBrightnessEnabled) {
        // A reading equal to the last target would otherwise be ignored after switching back on.
        facets_.brightness.forgetAdaptiveBrightnessTarget();
    } else if (setting == &Preferences::softwareDimmingFallbackEnabled && !enabled) {
        // Runs only on switching off; switching the fallback on needs no step here or after the
        // save.
        facets_.brightness.restoreAllSoftwareDimmingFallbacks();
    }
}

void StoredSettings::applyPreferenceSwitchEffectAfterSave(bool Preferences::*setting, bool enabled) {
    // The target was forgotten before the save, so this reading is acted on even if it matches the
    // one used last.
    if (setting == &Preferences::adaptiveBrightnessEnabled && enabled) {
        facets_.brightness.applyAdaptiveBrightnessFromBuiltInDisplay();
    }
}

void StoredSettings::setSoftwareColorCorrectionEnabled(bool enabled) {
    // Choosing the current value again ends here, with no save, no writes to the screens and the
    // applied signatures kept.
    if (state().softwareColorCorrectionEnabled.value() == enabled) {
        store_.reportStatus(enabled ? "조정한 색감 적용이 이미 켜져 있습니다"
                                    : "조정한 색감 적용이 이미 꺼져 있습니다 — 저장값은 유지됩니다");
        return;
    }
    // Published before any output is written, because applySavedAdjustmentsIfNeeded reads the
    // switch from the state to choose between saved and neutral colour.
    state().softwareColorCorrectionEnabled = enabled;
    const bool saved = store_.savePreferences();
    // Every display counts as not yet written, so the next apply writes each one again.
    facets_.colorEffects.forgetAppliedSignatures();

    if (!enabled) {
        facets_.colorRecovery.cancelAllTemporaryNeutralComparisons();
        // This call sets no status text itself, so each outcome below has to be reported here. It
        // writes to every visible display whatever its effect mode.
        const auto result = facets_.softwareColor.applyNeutralColorOutputForDisabledCorrection();
        if (result.failures.empty()) {
            store_.reportStatus("조정한 색감 적용 꺼짐 — 저장값은 유지됩니다", saved);
            return;
        }
        // With two displays and one failed write, appliedCount is 1 and the text says that only
        // some were turned off; with both failed it is 0 and the text says that turning off did
        // not work. The failures follow after a colon.
        const std::string_view prefix =
            result.appliedCount == 0 ? "조정한 색감 적용을 끄지 못했습니다" : "조정한 색감 적용 일부만 꺼짐";
        store_.reportSettingStatus(
            localizedString(store_.language(), prefix) + ": " + settingsJoinedFailures(result.failures), saved);
        return;
    }

    // applySavedAdjustmentsIfNeeded returns nothing and sets a message only when it has something
    // to report, so a changed text is the sign that it spoke. The general text below is used only
    // when the message stayed the same.
    const std::string before = state().statusMessage.value();
    facets_.softwareColor.applySavedAdjustmentsIfNeeded(RefreshIntent::explicitUserRefresh);
    if (state().statusMessage.value() != before) return;
    store_.reportStatus(state().colorAdjustments.value().empty() ? "조정한 색감 적용 켜짐 — 저장된 색감 값이 없습니다"
                                                                 : "조정한 색감 적용 켜짐 — 저장된 값이 다시 보입니다",
                        saved);
}

void StoredSettings::setTextSize(TextSize textSize) {
    state().textSize = textSize;
    const bool saved = store_.savePreferences();
    const Language current = store_.language();
    // The label is looked up in the same language as the prefix, so the finished text never mixes
    // the two.
    const std::string_view prefix = current == Language::english ? "Text size: " : "글자 크기: ";
    store_.reportSettingStatus(std::string(prefix) + std::string(labelText(textSize, current)), saved);
}

void StoredSettings::setAppearance(Appearance appearance) {
    state().appearance = appearance;
    const bool saved = store_.savePreferences();
    const Language current = store_.language();
    const std::string_view prefix = current == Language::english ? "Appearance: " : "화면 모드: ";
    store_.reportSettingStatus(std::string(prefix) + std::string(labelText(appearance, current)), saved);
}

void StoredSettings::setThemeVariant(ThemeVariant themeVariant) {
    state().themeVariant = themeVariant;
    const bool saved = store_.savePreferences();
    const Language current = store_.language();
    const std::string_view prefix = current == Language::english ? "Theme: " : "테마 계열: ";
    store_.reportSettingStatus(std::string(prefix) + std::string(displayName(themeVariant, current)), saved);
}

void StoredSettings::setLanguage(Language newLanguage) {
    state().language = newLanguage;
    const bool saved = store_.savePreferences();
    // Worded in the language just chosen, not the one being left.
    store_.reportSettingStatus(newLanguage == Language::english ? "Language: English" : "언어: 한국어", saved);
}

void StoredSettings::setLaunchAtLoginEnabled(bool enabled) {
    // A step still waiting from an earlier request would read the status with that request's
    // intent, so it is dropped before the new request is made.
    launchAtLoginStatusRefreshTask_.cancel();
    launchAtLoginStatusRefreshTask_ = ScheduledTask();
    const auto result = store_.dependencies().launchAtLoginController->setEnabled(enabled);
    publishLaunchAtLoginStatus(result.status);
    store_.assignStatusMessage(result.message);
    // The intent was set by publishLaunchAtLoginStatus just above, so that call must come first. A
    // result that is already settled needs no later readings.
    if (launchAtLoginPendingIntent_) scheduleLaunchAtLoginStatusRefresh(enabled);
}

void StoredSettings::refreshLaunchAtLoginStatus() {
    refreshLaunchAtLoginStatus(launchAtLoginPendingIntent_);
}

void StoredSettings::refreshLaunchAtLoginStatus(std::optional<bool> preservingPendingIntent) {
    const auto reading = store_.dependencies().launchAtLoginController->currentStatus();
    // The reading is adjusted before it is published, so views do not see the old state flash back
    // while a change is pending.
    publishLaunchAtLoginStatus(settingsFollowedStatus(reading, preservingPendingIntent));
}

void StoredSettings::publishLaunchAtLoginStatus(const LaunchAtLoginStatus& status) {
    state().launchAtLoginStatus = status;
    // The intent is always derived from the published status, which keeps the two in step: a
    // settled status clears it, and later refreshes then publish plain readings.
    launchAtLoginPendingIntent_ = settingsPendingIntent(status);
}

void StoredSettings::scheduleLaunchAtLoginStatusRefresh(bool requestedEnabled) {
    // Read once now and carried by value into the first step, which uses it to schedule the
    // second.
    const double finalDelay = store_.dependencies().launchAtLoginFinalRefreshDelay;
    // Each step holds the store weakly (postAfter) and runs only while its handle is the
    // current one; a new request cancels whichever step is waiting.
    launchAtLoginStatusRefreshTask_ =
        store_.postAfter(store_.dependencies().launchAtLoginInitialRefreshDelay, [this, requestedEnabled, finalDelay] {
            // Uses the value that was requested, even if another refresh has cleared the pending
            // intent in the meantime.
            refreshLaunchAtLoginStatus(std::optional<bool>(requestedEnabled));
            // The second delay counts from the first step, not from the request: delays of 1 and 4
            // put the last reading 5 after it. It is scheduled whatever the first reading showed.
            launchAtLoginStatusRefreshTask_ = store_.postAfter(finalDelay, [this] {
                // Takes the intent as the latest published status left it. If the change is still
                // pending, it stays so with no further step scheduled, until another refresh or
                // request.
                refreshLaunchAtLoginStatus(launchAtLoginPendingIntent_);
                launchAtLoginStatusRefreshTask_ = ScheduledTask();
            });
        });
}

} // namespace ulvo
