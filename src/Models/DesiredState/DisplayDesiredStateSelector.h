#pragma once

#include <string>
#include <variant>

#include "Models/DisplayID.h"

namespace ulvo {

// A display chosen by its number.
struct DisplayDesiredStateDisplayIDSelector {
    DisplayID displayID = 0;
    bool operator==(const DisplayDesiredStateDisplayIDSelector&) const = default;
};

// A display chosen by its identity raw value.
struct DisplayDesiredStateIdentitySelector {
    std::string identityRawValue;
    bool operator==(const DisplayDesiredStateIdentitySelector&) const = default;
};

// A display chosen by its name, exactly as the display list gives it.
struct DisplayDesiredStateNameSelector {
    std::string name;
    bool operator==(const DisplayDesiredStateNameSelector&) const = default;
};

// Which display a block of a desired-state file means: by its number, by its identity raw value
// or by its name. Exactly one of them per block.
struct DisplayDesiredStateSelector {
    using DisplayIDSelector = DisplayDesiredStateDisplayIDSelector;
    using IdentitySelector = DisplayDesiredStateIdentitySelector;
    using NameSelector = DisplayDesiredStateNameSelector;

    using Case = std::variant<DisplayIDSelector, IdentitySelector, NameSelector>;
    Case value;

    static DisplayDesiredStateSelector displayID(DisplayID displayID) { return {DisplayIDSelector{displayID}}; }
    static DisplayDesiredStateSelector identity(std::string identityRawValue) {
        return {IdentitySelector{std::move(identityRawValue)}};
    }
    static DisplayDesiredStateSelector name(std::string name) { return {NameSelector{std::move(name)}}; }

    // The case name, a colon and the payload as it stands, with no space: "displayID:2",
    // "identity:vendor-1-model-2-serial-3-external", "name:Studio Panel". Shown in plans and
    // errors, and the identifier of a block.
    std::string stableDescription() const;

    bool operator==(const DisplayDesiredStateSelector&) const = default;
};

} // namespace ulvo
