#pragma once

#include <optional>

#include "Foundation/MainQueue.h"
#include "Services/DisplayStore/DisplayStoreSettingsOperations.h"

namespace ulvo {

class DisplayStoreBrightnessOperations;
class DisplayStoreColorEffectOperations;
class DisplayStoreColorOperations;
class DisplayStoreCore;
class DisplayStoreRecoveryOperations;
struct DisplayStoreState;
struct LaunchAtLoginStatus;

// The other owners StoredSettings calls.
struct StoredSettingsFacets {
    DisplayStoreBrightnessOperations& brightness;
    DisplayStoreColorOperations& softwareColor;
    DisplayStoreRecoveryOperations& colorRecovery;
    DisplayStoreColorEffectOperations& colorEffects;
};

// The display store's settings switches and choices, and launch at login: each switch or choice
// publishes the value, keeps the preferences record in step, saves it and reports the change
// (with the save failure when the save failed, so that a change kept only in memory is never
// shown as saved). Setting the same value again saves and reports again. A switch's side effects
// (adaptive brightness, the software dimming fallback) are the store's other concerns, called on
// the store.
//
// It owns the following of a launch-at-login change the system completes later (the pending
// intent and the status read waiting for it); the values themselves, the launch-at-login status
// included, are published in the store's state, where the settings window reads them, and saved
// with the preferences by the store. Owned by the store, which it never outlives; main thread
// only.
class StoredSettings final : public DisplayStoreSettingsOperations {
public:
    StoredSettings(DisplayStoreCore& store, StoredSettingsFacets facets);
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;
    // Cancels the launch-at-login status read still waiting.
    ~StoredSettings() override;

    // A switch of the preferences' switch table, named by its field (the settings facet's
    // setPreferenceSwitch<member> checks the row when it compiles): publishes the value, does
    // what the switch does besides, saves and reports the row's status text. A member without
    // a row changes nothing.
    void setPreferenceSwitchValue(bool Preferences::*setting, bool enabled) override;
    // Off: ends every hold-to-compare and writes neutral output (the saved values stay); on:
    // shows the saved values again. The same value again only says so.
    void setSoftwareColorCorrectionEnabled(bool enabled) override;
    void setTextSize(TextSize textSize) override;
    void setAppearance(Appearance appearance) override;
    void setThemeVariant(ThemeVariant themeVariant) override;
    // The message is in the new language.
    void setLanguage(Language language) override;
    // Asks the login-item service; a change the system completes later is followed with two
    // status reads (0.5 s and 2.5 s after), which a new request cancels.
    void setLaunchAtLoginEnabled(bool enabled) override;
    // The settings window's read after its first render: keeps following a pending change.
    void refreshLaunchAtLoginStatus() override;

private:
    // What turning a switch does besides publishing and saving it, before and after the save.
    void applyPreferenceSwitchEffectBeforeSave(bool Preferences::*setting, bool enabled);
    void applyPreferenceSwitchEffectAfterSave(bool Preferences::*setting, bool enabled);
    void refreshLaunchAtLoginStatus(std::optional<bool> preservingPendingIntent);
    void scheduleLaunchAtLoginStatusRefresh(bool requestedEnabled);
    void publishLaunchAtLoginStatus(const LaunchAtLoginStatus& status);
    DisplayStoreState& state() const;

    DisplayStoreCore& store_;
    StoredSettingsFacets facets_;
    // The next status read of a launch-at-login change being followed; a new request cancels it.
    ScheduledTask launchAtLoginStatusRefreshTask_;
    // The state a pending launch-at-login change is heading for, while the system has not shown it.
    std::optional<bool> launchAtLoginPendingIntent_;
};

} // namespace ulvo
