#pragma once

#include <optional>
#include <string>

#include "Models/Language.h"

namespace ulvo {

struct DestructiveConfirmationRequest;

// What the confirmation dialog shows for the pending request, in the interface language.
struct DestructiveConfirmationDialogContent {
    // The request's title, or "작업을 확인할까요?" when nothing is pending.
    std::string title;
    // The request's message; empty when nothing is pending.
    std::string message;
    // The confirm button's title; none (no confirm button) when nothing is pending.
    std::optional<std::string> confirmButtonTitle;
    // Whether the confirm button is drawn as a destructive action.
    bool confirmIsDestructive = false;
    // "취소", always shown.
    std::string cancelButtonTitle;

    static DestructiveConfirmationDialogContent make(const std::optional<DestructiveConfirmationRequest>& pending,
                                                     Language language);

    bool operator==(const DestructiveConfirmationDialogContent&) const = default;
};

} // namespace ulvo
