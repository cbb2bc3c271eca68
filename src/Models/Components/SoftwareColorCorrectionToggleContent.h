#pragma once

#include <string>

#include "Models/Language.h"

namespace ulvo {

// The texts of the switch that decides whether saved software colour values reach the screens,
// in the interface language. The switch holds no state: it shows the store's setting.
struct SoftwareColorCorrectionToggleContent {
    // "조정한 색감 적용".
    std::string label;
    // What the current setting means: on, the values are applied; off, they stay saved.
    std::string detailText;
    std::string helpText;

    static SoftwareColorCorrectionToggleContent make(bool softwareColorCorrectionEnabled, Language language);

    bool operator==(const SoftwareColorCorrectionToggleContent&) const = default;
};

} // namespace ulvo
