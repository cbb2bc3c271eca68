#pragma once

#include <optional>
#include <string>

#include "Models/QuillaneLanguage.h"
#include "Models/Theme/QuillaneColorScheme.h"
#include "Models/Theme/QuillaneThemeTokens.h"
#include "Models/Updates/QuillaneAppUpdateModels.h"

namespace ulvo {

// The two versions the top bar's update pill names.
struct QuillaneAppUpdateSidebarPresentation {
    QuillaneAppVersion current;
    QuillaneAppVersion latest;

    // Only while an update is offered; nothing in every other state (the pill is absent).
    static std::optional<QuillaneAppUpdateSidebarPresentation> of(const QuillaneAppUpdateState& state);

    bool operator==(const QuillaneAppUpdateSidebarPresentation&) const = default;
};

// The texts of the update pill, chosen by language (English for English, Korean otherwise).
struct UpdateStatusPillTexts {
    std::string title;
    // "Current 1.2 (40)" / "현재 1.2 (40)".
    std::string currentVersionLine;
    std::string latestVersionLine;
    std::string accessibilityLabel;
    // Also the tooltip.
    std::string installHint;

    static UpdateStatusPillTexts make(const QuillaneAppUpdateSidebarPresentation& presentation,
                                      QuillaneLanguage language);

    bool operator==(const UpdateStatusPillTexts&) const = default;
};

// The pill's colours: the warning token as its tint, the muted text token for the current version,
// at opacities that depend on the colour scheme.
struct UpdateStatusPillColors {
    QuillaneThemeToken tint = QuillaneThemeToken::warning;
    QuillaneThemeToken secondaryInk = QuillaneThemeToken::textMuted;
    double backgroundOpacity = 0.10;
    double borderOpacity = 0.24;
    double currentLineOpacity = 0.86;

    static UpdateStatusPillColors of(QuillaneColorScheme scheme);

    bool operator==(const UpdateStatusPillColors&) const = default;
};

} // namespace ulvo
