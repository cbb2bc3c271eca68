#pragma once

#include <string>
#include <string_view>

#include "Models/ColorAdjustment.h"

namespace ulvo {

// One software colour value of an imported record, under the identity text it was saved for.
struct SettingsImportDisplayAdjustment {
    // Also the record's identifier.
    std::string identityRawValue;
    ColorAdjustment adjustment;

    // A readable name for an identity text: "저장된 디스플레이 <vendor>/<model>" when the text has
    // a "vendor" piece and a "model" piece each followed by another piece (pieces split at "-",
    // empty ones dropped); otherwise the text itself when it has fewer than 37 characters, else
    // its first 33 characters followed by "…". Characters are what the user sees as one.
    static std::string displayLabel(std::string_view identityRawValue);

    bool operator==(const SettingsImportDisplayAdjustment&) const = default;
};

} // namespace ulvo
