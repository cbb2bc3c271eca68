#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/ColorOutput/BrightnessHotKeyFeedback.h"
#include "Models/ColorOutput/CursorDisplayTargetReason.h"
#include "Models/DisplayID.h"
#include "Models/HotKeys/BrightnessHotKeyDirection.h"

namespace ulvo {

// One press of a brightness hot key moves brightness by this much of full scale...
inline constexpr double brightnessHotKeyStep = 0.05;
// ...and never below or above these.
inline constexpr double brightnessHotKeyMinimum = 0.05;
inline constexpr double brightnessHotKeyMaximum = 1.0;

// The title of every brightness hot-key feedback.
inline constexpr std::string_view brightnessHotKeyFeedbackTitle = "Ulvo 밝기 알림";

// The brightness one press gives from `current` (0 … 1): one step in the key's direction, kept
// within brightnessHotKeyMinimum … brightnessHotKeyMaximum. A value that is not a number counts
// as the minimum.
double brightnessHotKeyTarget(double current, BrightnessHotKeyDirection direction);

// A monitor's DDC brightness as a share of its maximum, 0 … 1; 0 when the maximum is 0 or the
// share is not above 0.
double brightnessHotKeyDDCShare(std::uint16_t current, std::uint16_t maximum);

// "밝게" for up, "어둡게" for down.
std::string_view brightnessHotKeyDirectionLabel(BrightnessHotKeyDirection direction);

// A brightness feedback with the fixed title and kind; the caller gives it a fresh id and the
// language of the press.
BrightnessHotKeyFeedback brightnessHotKeyFeedback(BilingualText displayName, std::optional<std::string> percentText,
                                                  BilingualText detail, CursorDisplayTargetReason targetReason,
                                                  BrightnessHotKeyFeedback::Outcome outcome,
                                                  std::optional<DisplayID> displayID);

// What one brightness hot-key press did over its targets.
struct BrightnessHotKeyApplySummary {
    // Built-in displays written.
    std::int64_t appliedCount = 0;
    // Monitor brightness writes the DDC path accepted.
    std::int64_t ddcQueuedCount = 0;
    // Why targets were skipped, in target order ("<label>: 모니터 밝기 확인 필요").
    std::vector<std::string> skippedReasons;
    std::optional<std::string> lastDisplayName;
    std::optional<DisplayID> lastDisplayID;
    std::optional<std::string> lastPercentText;
    CursorDisplayTargetReason targetReason = CursorDisplayTargetReason::none;

    // The press's feedback: the display (or "모든 디스플레이 N개" for several targets), what was
    // done and what was skipped, the new level and display only for a single target, and the
    // outcome applied, partial (something done, something skipped) or skipped.
    BrightnessHotKeyFeedback feedback(std::size_t targetCount, BrightnessHotKeyDirection direction) const;

    bool operator==(const BrightnessHotKeyApplySummary&) const = default;
};

} // namespace ulvo
