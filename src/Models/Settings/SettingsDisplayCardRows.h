#pragma once

#include <cstdint>
#include <string>

#include "Models/Language.h"
#include "Models/Settings/SettingsInk.h"

namespace ulvo {

// The software-dimming fallback switch of the monitor card. The fallback dims through the adjusted
// colour, so it works only while adjusted colour is applied: with adjusted colour off the switch
// may still be turned off (never left stuck on) but not on.
struct SettingsDimmingFallbackRow {
    std::string detailKorean;
    std::string statusKorean;
    SettingsInk ink = SettingsInk::muted;
    bool enabled = true;
    bool operator==(const SettingsDimmingFallbackRow&) const = default;

    static SettingsDimmingFallbackRow make(bool colorCorrectionEnabled, bool fallbackEnabled);
};

// The protected-layout block of the monitor card for whether a baseline is saved and how many
// displays have moved away from it. Texts are Korean source texts except `driftSummary`, which is
// built in the language shown. Replacing a saved baseline asks first; saving the first does not.
struct SettingsProtectedLayoutBlock {
    std::string descriptionKorean;
    std::string saveLabelKorean;
    std::string saveHelpKorean;
    bool saveAsksFirst = false;
    // Restore and delete (and the drift summary) exist only while a baseline is saved.
    bool showsBaselineActions = false;
    bool restoreEnabled = false;
    std::string restoreHelpKorean;
    std::string driftSummary;
    bool operator==(const SettingsProtectedLayoutBlock&) const = default;

    static SettingsProtectedLayoutBlock make(bool baselineSaved, std::int64_t driftCount, Language language);
};

} // namespace ulvo
