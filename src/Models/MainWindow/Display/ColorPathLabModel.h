#pragma once

#include <optional>
#include <string>

#include "Models/Diagnostics/ColorPathLabObservation.h"
#include "Models/Diagnostics/ColorPathLabStatus.h"

namespace ulvo {

// What the colour-path lab reads from the store for the page's display.
struct ColorPathLabInputs {
    bool softwareColorCorrectionEnabled = false;
    // The display's colour adjustment equals the neutral one.
    bool colorAdjustmentIsNeutral = true;
    // A lab request is in flight for the display.
    bool labBusy = false;
    std::optional<ColorPathLabStatus> status;
    std::optional<ColorPathLabObservation> observation;
    // The store can name the display for the colour-profile experiment.
    bool hasColorProfileTarget = false;
    bool hasActiveColorProfileExperiment = false;
    bool isBuiltin = false;
    // A DDC probe of the display is running or settling.
    bool probeRunningOrSettling = false;
    // Any DDC activity holds the display.
    bool ddcBusy = false;
};

// What the monitor block shows under its button, the first that applies.
enum class ColorPathLabMonitorResult {
    // A probe is running or settling: hourglass and "모니터 기능 확인 중…".
    probing,
    // Another DDC activity: hourglass and "다른 모니터 작업이 진행 중입니다.".
    otherActivity,
    // "내장 디스플레이는 모니터 DDC/CI 확인 대상이 아닙니다.".
    builtIn,
    // The capability badge.
    capabilityBadge,
};

// The read-back and screen rows of the transfer-table block (Korean source texts).
struct ColorPathLabObservationRows {
    std::string readBackValue;
    std::string readBackExplanation;
    std::string visualValue;
    std::string visualExplanation;
    bool operator==(const ColorPathLabObservationRows&) const = default;
};

// The three blocks of the colour-path lab for one display. Texts are Korean source texts.
struct ColorPathLabModel {
    // Block 1: transfer table.
    bool transferTableEnabled = false;
    std::string transferTableHelp;
    // The help as a visible note: only when correction is off or the values are neutral.
    bool showsTransferTableHelpNote = false;
    std::optional<ColorPathLabStatus> transferTableStatus;
    std::optional<ColorPathLabObservationRows> observationRows;
    // Block 2: registry profile.
    bool colorProfileButtonRestores = false;
    std::string colorProfileButtonTitle;
    bool colorProfileButtonEnabled = false;
    std::optional<ColorPathLabStatus> colorProfileStatus;
    bool showsNoColorProfileTargetNote = false;
    // Block 3: the monitor's own control.
    bool monitorCheckEnabled = false;
    ColorPathLabMonitorResult monitorResult = ColorPathLabMonitorResult::capabilityBadge;

    static ColorPathLabModel make(const ColorPathLabInputs& inputs);

    bool operator==(const ColorPathLabModel&) const = default;
};

// The symbol name of a status line's kind ("hourglass", "info.circle", ...).
const char* colorPathLabStatusSymbol(ColorPathLabStatus::Kind kind);

} // namespace ulvo
