#pragma once

#include "Models/Preferences/Appearance.h"
#include "Models/Preferences/Preferences.h"
#include "Models/Preferences/TextSize.h"
#include "Models/Language.h"
#include "Models/Theme/ThemeVariant.h"

namespace ulvo {

// The settings switches and choices, and launch at login. The display store's StoredSettings
// implements it. Main thread only.
//
// Each switch or choice publishes the value, keeps the preferences record in step, saves it and
// reports the change (with the save failure when the save failed, so that a change kept only in
// memory is never shown as saved). Setting the same value again saves and reports again.
class DisplayStoreSettingsOperations {
public:
    virtual ~DisplayStoreSettingsOperations() = default;

    // One switch of the preferences' switch table (PreferenceFields.h), named by its
    // field: `setPreferenceSwitch<&Preferences::brightnessSyncEnabled>(true)`. It reports
    // the row's status text, and does what the switch does besides: turning adaptive brightness
    // on forgets the last adaptive target and applies the built-in display's brightness at once;
    // turning the software dimming fallback off gives every display dimmed in software its own
    // colour back.
    template <bool Preferences::*Setting>
    void setPreferenceSwitch(bool enabled) {
        static_assert(isPreferenceSwitch(Setting), "a field without a row in the switch table has a setter of its own");
        setPreferenceSwitchValue(Setting, enabled);
    }
    // The same for a row of the switch table (`preferenceSwitches`), for a caller that holds the
    // row rather than naming its field: the settings window's switch rows.
    void setPreferenceSwitch(const PreferenceSwitch& row, bool enabled) {
        setPreferenceSwitchValue(row.member, enabled);
    }
    // Off: ends every hold-to-compare and writes neutral output (the saved values stay); on:
    // shows the saved values again. The same value again only says so.
    virtual void setSoftwareColorCorrectionEnabled(bool enabled) = 0;
    virtual void setTextSize(TextSize textSize) = 0;
    virtual void setAppearance(Appearance appearance) = 0;
    virtual void setThemeVariant(ThemeVariant themeVariant) = 0;
    // The message is in the new language.
    virtual void setLanguage(Language language) = 0;
    // Asks the login-item service; a change the system completes later is followed with two
    // status reads (0.5 s and 2.5 s after), which a new request cancels.
    virtual void setLaunchAtLoginEnabled(bool enabled) = 0;
    // The settings window's read after its first render: keeps following a pending change.
    virtual void refreshLaunchAtLoginStatus() = 0;

protected:
    // setPreferenceSwitch for a member known only at run time; a member without a row in the
    // switch table changes nothing.
    virtual void setPreferenceSwitchValue(bool Preferences::*setting, bool enabled) = 0;
};

} // namespace ulvo
