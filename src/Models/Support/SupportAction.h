#pragma once

#include <optional>
#include <string>

#include "Models/Language.h"
#include "Models/Support/SupportActionKind.h"

namespace ulvo {

// One button offered by a capability row or a health-check step. Its identity in a list is the
// raw value of its kind: a row never holds two actions of the same kind.
struct SupportAction {
    SupportActionKind kind = SupportActionKind::readOnlyChecklist;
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
    SupportAction localized(Language language) const;

    bool operator==(const SupportAction&) const = default;
};

} // namespace ulvo
