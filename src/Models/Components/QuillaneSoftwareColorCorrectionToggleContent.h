#pragma once

#include <string>

#include "Models/QuillaneLanguage.h"

namespace ulvo {

// The texts of the switch that decides whether saved software colour values reach the screens,
// in the interface language. The switch holds no state: it shows the store's setting.
struct QuillaneSoftwareColorCorrectionToggleContent {
    // "조정한 색감 적용".
    std::string label;
    // What the current setting means: on, the values are applied; off, they stay saved.
    std::string detailText;
    std::string helpText;

    static QuillaneSoftwareColorCorrectionToggleContent make(bool softwareColorCorrectionEnabled,
                                                             QuillaneLanguage language);

    bool operator==(const QuillaneSoftwareColorCorrectionToggleContent&) const = default;
};

} // namespace ulvo
