#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Models/ColorOutput/AdaptiveBrightnessPolicy.h"
#include "Models/DisplayControlError.h"
#include "Models/DisplayID.h"
#include "Models/UUID.h"
#include "Services/DisplayStore/DisplayStoreBrightnessOperations.h"

#include "Services/DisplayStore/LaterOwnerFacet.h"

namespace ulvo {

class DisplayStoreColorOperations;
class DisplayStoreCore;
class DisplayStoreDirectoryOperations;
class DisplayStoreMediaKeyOperations;
class DisplayStoreMonitorOperations;
struct DDCWriteResult;
struct DisplayIdentityDescriptor;
struct DisplaySnapshot;
struct DisplayStoreState;

// The other owners DisplayBrightness calls.
struct DisplayBrightnessFacets {
    DisplayStoreDirectoryOperations& directory;
    DisplayStoreMonitorOperations& monitors;
    LaterOwnerFacet<DisplayStoreMediaKeyOperations> mediaKeys;
    LaterOwnerFacet<DisplayStoreColorOperations> softwareColor;
};

// The display store's brightness: native brightness writes (the built-in panel and any display
// whose brightness the platform controls), software dimming in place of a monitor's refused DDC
// brightness write, brightness sync (a confirmed change of one display carried to the others of
// the sync scope, each with its calibration offset) with its scope and calibration, and adaptive
// brightness (external displays following the built-in display). The native slider, the sync
// scope and the calibration are the brightness facet the display window, the panel and the groups
// card call, which it implements.
//
// It owns the newest slider request of each display, the displays dimmed in software and
// adaptive brightness's last target. The displays with their brightness, the write failures, the
// switches, the sync scope and the calibration offsets are published in the store's state, where
// the views read them. Owned by the store, which it never outlives; main thread only.
class DisplayBrightness final : public DisplayStoreBrightnessOperations {
public:
    DisplayBrightness(DisplayStoreCore& store, DisplayBrightnessFacets facets);
    DisplayBrightness(const DisplayBrightness&) = delete;
    DisplayBrightness& operator=(const DisplayBrightness&) = delete;

    // ---- Native brightness and software dimming ----
    // Defined in DisplayBrightness.cpp

    // The native brightness sliders' entry: the value is limited to 0.05...1; the newest slider
    // request of a display wins (an overtaken one still shows its written value in the display
    // list, but only the newest clears a failure, posts the message, refreshes and starts a sync).
    void setHardwareBrightness(double value, DisplayID displayID) override;
    // The one native brightness write of every feature: runs on the display's own lane and calls
    // `completion` on the main thread with the outcome, unless the store is gone by then. The
    // caller limits the value; no latest-request bookkeeping happens here.
    void requestHardwareBrightness(double value, DisplayID displayID, BrightnessWriteOrigin origin,
                                   std::function<void(const HardwareBrightnessOutcome&)> completion) override;
    // Emergency recovery's native write: half brightness; the written level shows in the display's
    // snapshot at once, and a failure names the display in the status line.
    void requestRecoveryHardwareBrightness(DisplayID displayID) override;
    void replaceDisplayHardwareBrightness(DisplayID displayID, double brightness) override;
    // True when a failed DDC brightness write was made up for by software dimming.
    bool applySoftwareDimmingFallbackIfEnabled(const DDCWriteResult& result) override;
    void restoreSoftwareDimmingFallbackIfNeeded(DisplayID displayID) override;
    void restoreAllSoftwareDimmingFallbacks() override;

    // ---- Brightness sync and adaptive brightness ----
    // Defined in DisplayBrightnessSync.cpp

    // The displays to follow a source display, or nothing when the sync must not run (the reason
    // is then the status message).
    std::optional<std::vector<DisplaySnapshot>> brightnessSyncTargetDisplays(DisplayID sourceDisplayID) override;
    // Carries a source's brightness to the targets with their calibration offsets: monitors
    // through DDC writes of kind brightnessSync, displays with platform brightness through
    // native requests. Never starts another sync.
    void applySynchronizedBrightness(DisplayID sourceDisplayID, double normalizedValue,
                                     const std::vector<DisplaySnapshot>& targets) override;
    double brightnessSyncCalibrationOffset(DisplayID displayID) const override;
    // The brightness maximum to scale a monitor's sync value with, or nothing when the monitor
    // must be skipped (busy, not confirmed, no known maximum).
    std::optional<std::uint16_t> eligibleDDCBrightnessMaximum(const DisplaySnapshot& display) const;
    // While adaptive brightness is on: a new reading of the built-in display (past the policy's
    // deadband and interval) is carried to every external display through the brightness sync.
    void applyAdaptiveBrightnessFromBuiltInDisplay() override;
    // Adaptive brightness starts afresh: the next reading is a new target even when it equals the
    // last one (the switch, emergency recovery, reset and import).
    void forgetAdaptiveBrightnessTarget() override;

    // ---- Brightness-sync scope and calibration ----
    // Defined in DisplayBrightnessSyncSettings.cpp

    // A group id (trimmed) selects that custom group's members; nothing or blanks select all
    // displays. An unknown id changes nothing.
    void setBrightnessSyncGroupID(const std::optional<std::string>& groupID) override;
    // Why no calibration offset can be stored for the display, or nothing when one can.
    std::optional<std::string> brightnessSyncCalibrationUnavailableReason(DisplayID displayID) const override;
    // Stores the offset limited to -0.3...0.3 (a negligible one removes the entry). False, with
    // the reason as the status, when the display cannot have one or the value is not a number.
    bool setBrightnessSyncCalibrationOffset(double offset, DisplayID displayID) override;

private:
    // Store tests read adaptive brightness's last target and seed the dimmed displays.
    friend struct DisplayStoreTestAccess;

    std::string brightnessSyncCalibrationDisplayLabel(DisplayID displayID,
                                                      const DisplayIdentityDescriptor& descriptor) const;
    DisplayStoreState& state() const;

    DisplayStoreCore& store_;
    DisplayBrightnessFacets facets_;
    // The newest native brightness request of the slider, per display.
    std::map<DisplayID, UUID> latestSliderRequestIDs_;
    // Displays dimmed in software because a hardware brightness write failed.
    std::set<DisplayID> softwareDimmedDisplayIDs_;
    // Adaptive brightness's last target, for this run only.
    AdaptiveBrightnessPolicy adaptivePolicy_;
};

} // namespace ulvo
