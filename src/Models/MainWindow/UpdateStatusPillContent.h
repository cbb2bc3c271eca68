#pragma once

#include <optional>
#include <string>

#include "Models/Language.h"
#include "Models/Theme/ColorScheme.h"
#include "Models/Theme/ThemeTokens.h"
#include "Models/Updates/AppUpdateModels.h"

namespace ulvo {

// The two versions the top bar's update pill names.
struct AppUpdateSidebarPresentation {
    AppVersion current;
    AppVersion latest;

    // Only while an update is offered; nothing in every other state (the pill is absent).
    static std::optional<AppUpdateSidebarPresentation> of(const AppUpdateState& state);

    bool operator==(const AppUpdateSidebarPresentation&) const = default;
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

    static UpdateStatusPillTexts make(const AppUpdateSidebarPresentation& presentation, Language language);

    bool operator==(const UpdateStatusPillTexts&) const = default;
};

// The pill's colours: the warning token as its tint, the muted text token for the current version,
// at opacities that depend on the colour scheme.
struct UpdateStatusPillColors {
    ThemeToken tint = ThemeToken::warning;
    ThemeToken secondaryInk = ThemeToken::textMuted;
    double backgroundOpacity = 0.10;
    double borderOpacity = 0.24;
    double currentLineOpacity = 0.86;

    static UpdateStatusPillColors of(ColorScheme scheme);

    bool operator==(const UpdateStatusPillColors&) const = default;
};

} // namespace ulvo
