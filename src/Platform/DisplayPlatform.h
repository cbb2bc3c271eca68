#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/CursorPlatform.h"
#include "Platform/DisplayTypes.h"
#include "Platform/PlatformErrors.h"

namespace ulvo::platform {

// The window system's display services: the active display list and each
// display's facts, its modes and mode switching, origin configuration, colour
// space, the screen list with names and dynamic range, the cursor location (the global display
// space is the cursor's too: CursorPlatform) and reconfiguration notices.
//
// Every call asks the platform afresh (unless a hold of readings says otherwise); nothing is
// cached between calls. Calls
// may come from any thread. Error results use DisplayErrorCode.
class DisplayPlatform : public CursorPlatform {
public:
    ~DisplayPlatform() override = default;

    // --- One reading for many questions ---------------------------------------

    // Until the hold it returns goes (the last copy of it), the questions the thread that took it
    // asks of this object are answered from one reading of the desktop, taken by the first of
    // them, so that one refresh of many questions asks the desktop once. Questions from other
    // threads meanwhile read afresh (they may be looking for a change the held reading predates).
    // A change made through this object and a look for reconfigurations read afresh. Holds may
    // overlap; a thread's nested holds share its reading. Nothing (the default) where questions
    // are answered without asking the desktop each time.
    virtual std::shared_ptr<void> holdReadings() { return nullptr; }

    // --- Display list and facts --------------------------------------------

    // The active (online) displays in the platform's order.
    virtual DisplayListResult activeDisplayList() = 0;

    // Facts of one display. For a display number that is not active these
    // give 0, false, an empty rectangle or nothing.
    virtual std::uint32_t vendorNumber(DisplayID display) = 0;
    virtual std::uint32_t modelNumber(DisplayID display) = 0;
    virtual std::uint32_t serialNumber(DisplayID display) = 0; // 0: the display reports none
    virtual bool isMain(DisplayID display) = 0;
    virtual bool isBuiltin(DisplayID display) = 0;
    virtual PlatformRect bounds(DisplayID display) = 0;
    // The display's UUID in upper-case 8-4-4-4-12 form.
    virtual std::optional<std::string> displayUUID(DisplayID display) = 0;
    // The name of the display's colour space, as the platform spells it.
    virtual std::optional<std::string> colorSpaceName(DisplayID display) = 0;
    // Where the display is plugged in, as the window system names the port ("DP-1",
    // "HDMI-A-2"); nothing for a display that is not active, or on a platform that names no
    // ports (the default).
    virtual std::optional<std::string> connectorName(DisplayID display) {
        (void)display;
        return std::nullopt;
    }

    // What the desktop says about a monitor that has no EDID to tell it apart from a look-alike:
    // the serial number as the desktop gives it as text (GNOME's "0xC0FFEE-1", wl_output's
    // serial), empty where it gives none. Nothing for a monitor with an EDID, for one whose
    // numbers the platform reports itself, for a display that is not active, and on a platform
    // that knows nothing of the kind (the default).
    virtual std::optional<std::string> serialTextWithoutEdid(DisplayID display) {
        (void)display;
        return std::nullopt;
    }

    // --- Modes ---------------------------------------------------------------

    virtual std::optional<DisplayMode> currentMode(DisplayID display) = 0;
    // Every mode of the display in the platform's order. Low-resolution
    // duplicates of HiDPI modes are listed only when asked for. Nothing when
    // the list cannot be read.
    virtual std::optional<std::vector<DisplayMode>> allModes(DisplayID display,
                                                             bool includeDuplicateLowResolutionModes) = 0;
    // Switches to a mode previously returned by allModes for this display;
    // the mode must equal one of them in every field.
    virtual std::int32_t setMode(DisplayID display, const DisplayMode& mode) = 0;

    // --- Origin configuration --------------------------------------------------

    // A configuration collects origin changes and applies them together on
    // completion, as one reconfiguration. A configuration that is completed or
    // cancelled is gone.
    virtual std::int32_t beginConfiguration(DisplayConfigurationRef* configuration) = 0;
    virtual std::int32_t configureOrigin(DisplayConfigurationRef configuration, DisplayID display, std::int32_t x,
                                         std::int32_t y) = 0;
    virtual std::int32_t completeConfiguration(DisplayConfigurationRef configuration,
                                               DisplayConfigureOption option) = 0;
    virtual std::int32_t cancelConfiguration(DisplayConfigurationRef configuration) = 0;

    // Keeps what this object applied for the session (a mode switch, a configuration completed
    // forSession) beyond it, where the desktop stores a configuration of its own apart from the
    // session's: once the user has kept a change that was tried first. Nothing to do (success)
    // where the desktop keeps no such configuration (the default), where nothing was applied for
    // the session since the last keep, or where another program has changed the configuration
    // since (its change is its own). A DisplayErrorCode, with lastConfigurationProblem(), when
    // the desktop refuses.
    virtual std::int32_t keepAppliedConfiguration() { return DisplayErrorCode::success; }

    // Why the last mode switch or completed configuration of this object failed, in a sentence
    // that says what to do, for the user to read; empty when the platform has nothing to add to
    // the error code (the default) or the last one succeeded. Read it right after the failed call.
    virtual std::string lastConfigurationProblem() const { return {}; }

    // --- Screens -----------------------------------------------------------------

    // The window system's screens (the online displays), with their names and
    // dynamic-range readings.
    virtual std::vector<ScreenDescription> screens() = 0;

    // --- Reconfiguration notices ----------------------------------------------

    // One reconfiguration produces, for every display it touches, a notice with
    // DisplayChange::beginConfiguration and afterwards a notice with the
    // flags of what changed. All begin notices of a reconfiguration come before
    // its other notices. Notices arrive on the thread that calls
    // checkForReconfiguration() or on the watcher's thread, one
    // reconfiguration at a time and never while the world's data is locked.
    // A callback may register or remove callbacks and poll again; it must
    // not wait for another thread that delivers notices.
    virtual ReconfigurationRegistration registerReconfigurationCallback(ReconfigurationCallback callback) = 0;
    virtual std::int32_t removeReconfigurationCallback(ReconfigurationCallbackToken token) = 0;

    // Delivers the notices of every reconfiguration made since the last check,
    // including changes made by other processes. Changes made through this
    // object are delivered before the changing call returns.
    virtual void checkForReconfiguration() = 0;

    // Starts a background thread that delivers notices as soon as a change is
    // seen, so that no caller has to poll. Returns false when no watcher can
    // run; polling with checkForReconfiguration() still works then.
    virtual bool startReconfigurationWatcher() = 0;
    virtual void stopReconfigurationWatcher() = 0;
};

} // namespace ulvo::platform
