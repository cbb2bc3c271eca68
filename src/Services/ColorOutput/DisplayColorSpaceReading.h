#pragma once

#include <optional>
#include <string>

#include "Models/DisplayID.h"

namespace ulvo {

// Gives the name of the colour space a display uses, for the display page.
class DisplayColorSpaceReading {
public:
    virtual ~DisplayColorSpaceReading() = default;

    // The name trimmed of white space and line breaks; nothing when the display has no named
    // colour space or the name is blank.
    virtual std::optional<std::string> colorSpaceName(DisplayID displayID) const = 0;
};

} // namespace ulvo
