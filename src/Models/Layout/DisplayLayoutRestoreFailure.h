#pragma once

#include <string>

#include "Models/Layout/DisplayLayoutDrift.h"

namespace ulvo {

// A drift that the store failed to undo, with the failure text. Not stored.
struct DisplayLayoutRestoreFailure {
    std::string id;
    DisplayLayoutDrift drift;
    std::string message;

    bool operator==(const DisplayLayoutRestoreFailure&) const = default;
};

} // namespace ulvo
