#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/ColorAdjustment.h"
#include "Models/DesiredState/DisplayDesiredStatePlanStatus.h"
#include "Models/DisplayID.h"

namespace ulvo {

// One targeted display of a desired-state plan: the values saved for it, the values the file
// asks for, and which of them differ.
struct DisplayDesiredStateChange {
    DisplayDesiredStatePlanStatus status = DisplayDesiredStatePlanStatus::unchanged;
    // The display the block's selector resolved to, as the display list reported it.
    DisplayID displayID = 0;
    std::string displayName;
    std::string identityRawValue;
    // Where the display's saved colour adjustment lives in the preferences; only the applier
    // uses it, and it is never written out.
    std::string adjustmentStorageKey;
    // The stable description of the block's selector.
    std::string selector;
    // The saved adjustment, or the neutral one when none is saved.
    ColorAdjustment current;
    // What the display's screen shows is not known (a command that was writing it stopped before
    // it finished): `current` is then only what is saved, which the screen may not show, and the
    // JSON gives no current values.
    bool currentUnknown = false;
    // `current` with the block's values applied.
    ColorAdjustment desired;
    // Names of the values where `desired` differs from `current` (where the screen's value is not
    // known: from any value it may show), in the fixed value order.
    std::vector<std::string> changedFields;
    bool isSafeSoftwareOnly = true;

    bool operator==(const DisplayDesiredStateChange&) const = default;
};

// Every field but the storage key; the adjustments in their own JSON form. Current values that are
// not known are written as "current": null beside "currentUnknown": true (the key only then). Only
// ever written.
void to_json(nlohmann::json& json, const DisplayDesiredStateChange& change);

} // namespace ulvo
