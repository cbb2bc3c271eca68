#pragma once

#include <optional>
#include <string>

#include "Models/BilingualText.h"
#include "Models/ColorOutput/CursorDisplayTargetReason.h"
#include "Models/DisplayID.h"
#include "Models/Language.h"
#include "Models/UUID.h"

namespace ulvo {

// What one brightness or volume key did, as the brightness HUD and the panel show it. The display
// store builds each record with a fresh id; it is never saved or encoded. Its words are kept in
// both languages: the HUD shows them at once in `language`, while the panel's banner keeps the
// last one on screen and follows a change of language.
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
    // The interface language when the key was pressed.
    Language language = Language::korean;
    // What was done; only part of `message` and the accessibility label.
    BilingualText title;
    // The label of the display acted on, or what names several ("모든 디스플레이 2개"); a view
    // with `displayID` asks the store for the display's label of the moment instead.
    BilingualText displayName;
    // The new level, normally a percentage such as "65%".
    std::optional<std::string> percentText;
    // One line of explanation: result, route or why the key was skipped.
    BilingualText detail;
    CursorDisplayTargetReason targetReason = CursorDisplayTargetReason::none;
    Outcome outcome = Outcome::applied;
    std::optional<DisplayID> displayID;

    // "<title>: <displayName>[ <percentText>] — <detail>" in `language`.
    std::string message(Language language) const;
    // The message in the language of the press.
    std::string message() const { return message(this->language); }

    bool operator==(const BrightnessHotKeyFeedback&) const = default;
};

} // namespace ulvo
