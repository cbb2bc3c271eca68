#pragma once

#include <optional>
#include <string>

#include "Models/ColorOutput/CursorDisplayTargetReason.h"
#include "Models/DisplayID.h"
#include "Models/UUID.h"

namespace ulvo {

// What one brightness or volume key did, as the brightness HUD and the menu-bar panel show it.
// The display store builds each record with a fresh id; it is never saved or encoded.
struct BrightnessHotKeyFeedback {
    enum class Kind {
        brightness,
        volume,
        muted,
    };

    enum class Outcome {
        applied,
        skipped,
        partial,
    };

    UUID id;
    Kind kind = Kind::brightness;
    // What was done; only part of `message` and the accessibility label.
    std::string title;
    // The label of the display acted on.
    std::string displayName;
    // The new level, normally a percentage such as "65%".
    std::optional<std::string> percentText;
    // One line of explanation: result, route or why the key was skipped.
    std::string detail;
    CursorDisplayTargetReason targetReason = CursorDisplayTargetReason::none;
    Outcome outcome = Outcome::applied;
    std::optional<DisplayID> displayID;

    // "<title>: <displayName>[ <percentText>] — <detail>".
    std::string message() const;

    bool operator==(const BrightnessHotKeyFeedback&) const = default;
};

} // namespace ulvo
