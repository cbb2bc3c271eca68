#pragma once

#include <optional>
#include <string>

#include "Models/QuillaneLanguage.h"
#include "Models/Support/QuillaneSupportActionKind.h"

namespace ulvo {

// One button offered by a capability row or a health-check step. Its identity in a list is the
// raw value of its kind: a row never holds two actions of the same kind.
struct QuillaneSupportAction {
    QuillaneSupportActionKind kind = QuillaneSupportActionKind::readOnlyChecklist;
    // The button label.
    std::string title;
    // A help line.
    std::optional<std::string> detail;
    // A disabled action is shown but cannot be pressed.
    bool isEnabled = true;
    // Shown beside a disabled action.
    std::optional<std::string> disabledReason;

    std::string id() const;

    // The action in `language`: the texts (the builders write Korean) through the localization
    // call for English; unchanged for Korean.
    QuillaneSupportAction localized(QuillaneLanguage language) const;

    bool operator==(const QuillaneSupportAction&) const = default;
};

} // namespace ulvo
