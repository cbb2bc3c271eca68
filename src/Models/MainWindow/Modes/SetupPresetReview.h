#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/ChangePlans/ChangePlanControlPath.h"
#include "Models/ChangePlans/DisplayChangePlanEntry.h"
#include "Models/ChangePlans/ChangePlanRisk.h"
#include "Models/ChangePlans/ChangePlanSideEffectPolicy.h"
#include "Models/DeskSetups/DisplaySetupPreset.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Language.h"

namespace ulvo {

// The colour role of a badge of the desk-setup review sheet.
enum class SetupPresetReviewBadgeStyle {
    neutral,
    safe,
    caution,
    confirmation,
};

struct SetupPresetReviewBadge {
    // In the interface language.
    std::string label;
    SetupPresetReviewBadgeStyle style = SetupPresetReviewBadgeStyle::neutral;

    bool operator==(const SetupPresetReviewBadge&) const = default;
};

SetupPresetReviewBadge setupPresetReviewBadge(ChangePlanControlPath path, Language language);
SetupPresetReviewBadge setupPresetReviewBadge(ChangePlanRisk risk, Language language);
SetupPresetReviewBadge setupPresetReviewBadge(ChangePlanSideEffectPolicy policy, Language language);

// Who shows the sheet. The Modes page of a display applies the desk setup on confirm; the page
// shown while no display is selected only closes the sheet and never offers "적용".
enum class SetupPresetReviewHost {
    modesPage,
    noDisplayModesPage,
};

// One line of the change plan as the sheet shows it; every text in the interface language except
// names the user gave.
struct SetupPresetReviewRow {
    std::string id;
    std::string title;
    std::optional<std::string> targetLabel;
    // "알 수 없음" when the plan has no current value.
    std::string beforeValue;
    // "그대로" when the plan has no saved value.
    std::string afterValue;
    SetupPresetReviewBadge controlPathBadge;
    SetupPresetReviewBadge riskBadge;
    SetupPresetReviewBadge policyBadge;
    // Lines that need the user's confirmation are tinted.
    bool isConfirmationTinted = false;
    std::string sideEffectNote;

    bool operator==(const SetupPresetReviewRow&) const = default;
};

struct SetupPresetReviewTile {
    std::string title;
    std::string value;

    bool operator==(const SetupPresetReviewTile&) const = default;
};

// Everything the review sheet draws for one desk setup against the displays visible now,
// recomputed whenever the displays or the language change. Texts are in the interface language.
struct SetupPresetReview {
    std::string title;
    std::string intro;
    std::vector<SetupPresetReviewTile> tiles;
    std::string planTitle;
    std::string planSummary;
    std::vector<SetupPresetReviewRow> rows;
    std::string safetyNote;
    std::string rollbackNote;
    std::string footerNote;
    std::string cancelTitle;
    // The resolution and refresh-rate switches that applying would really make.
    std::size_t executableChangeCount = 0;
    // "적용", present only when the host applies and there is at least one switch to make.
    std::optional<std::string> applyTitle;
    // Shown in the place of "적용" when it is absent.
    std::optional<std::string> noApplyText;

    bool operator==(const SetupPresetReview&) const = default;
};

// One plan line as the sheet shows it.
SetupPresetReviewRow setupPresetReviewRow(const DisplayChangePlanEntry& entry, Language language);

SetupPresetReview makeSetupPresetReview(const DisplaySetupPreset& preset,
                                        const std::vector<DisplaySnapshot>& visibleDisplays, Language language,
                                        SetupPresetReviewHost host);

} // namespace ulvo
