/*
 * Turns a saved desk setup and the displays visible now into ready-to-draw texts for a review
 * sheet. The builder asks ChangePlanBuilder for a plan and for the list of mode changes, turns
 * each plan entry into a row, and lets the size of that list together with the host decide whether
 * an apply button is offered. Each row gets three badges, chosen by overload from the entry's
 * control path, risk and side-effect policy. Nothing here changes a display or keeps state, so the
 * result must be built again when an input changes.
 */
#include "Models/MainWindow/Modes/SetupPresetReview.h"

#include "Models/ChangePlans/DeskSetupChangePlan.h"
#include "Models/MainWindow/Modes/SetupPresetRows.h"

namespace ulvo {

// Every control path gets the neutral style, so this badge tells by its label alone how a change
// is made; colour is left to the risk and policy badges.
SetupPresetReviewBadge setupPresetReviewBadge(ChangePlanControlPath path, Language language) {
    const auto neutral = [language](std::string_view korean) {
        return SetupPresetReviewBadge{localizedString(language, korean), SetupPresetReviewBadgeStyle::neutral};
    };
    switch (path) {
    case ChangePlanControlPath::settings: return neutral("저장 설정");
    case ChangePlanControlPath::software: return neutral("화면 색감");
    case ChangePlanControlPath::nativeBrightness: return neutral("시스템 백라이트");
    case ChangePlanControlPath::ddc: return neutral("모니터 자체 설정");
    case ChangePlanControlPath::colorProfile: return neutral("색상 기준");
    case ChangePlanControlPath::displayMode: return neutral("해상도/주사율");
    }
    // Reached only by a value outside the listed cases; it gives the same badge as `settings`.
    return neutral("저장 설정");
}

// Three of the four risks share the caution style, so only the label tells a reversible change
// from one that stays in the monitor or may lose the picture.
SetupPresetReviewBadge setupPresetReviewBadge(ChangePlanRisk risk, Language language) {
    switch (risk) {
    case ChangePlanRisk::safe: return {localizedString(language, "안전"), SetupPresetReviewBadgeStyle::safe};
    case ChangePlanRisk::reversible:
        return {localizedString(language, "되돌릴 수 있음"), SetupPresetReviewBadgeStyle::caution};
    case ChangePlanRisk::hardwarePersistent:
        return {localizedString(language, "모니터에 남는 변경"), SetupPresetReviewBadgeStyle::caution};
    case ChangePlanRisk::screenLossRisk:
        return {localizedString(language, "화면을 잃을 수 있음"), SetupPresetReviewBadgeStyle::caution};
    }
    return {localizedString(language, "안전"), SetupPresetReviewBadgeStyle::safe};
}

// Only `requiresConfirmation` gets the confirmation style, the same case that tints the whole row
// in setupPresetReviewRow; keep the two in step.
SetupPresetReviewBadge setupPresetReviewBadge(ChangePlanSideEffectPolicy policy, Language language) {
    switch (policy) {
    case ChangePlanSideEffectPolicy::previewOnly:
        return {localizedString(language, "미리보기만"), SetupPresetReviewBadgeStyle::neutral};
    case ChangePlanSideEffectPolicy::requiresConfirmation:
        return {localizedString(language, "확인 후 적용"), SetupPresetReviewBadgeStyle::confirmation};
    case ChangePlanSideEffectPolicy::executesImmediately:
        return {localizedString(language, "즉시 적용"), SetupPresetReviewBadgeStyle::neutral};
    }
    return {localizedString(language, "미리보기만"), SetupPresetReviewBadgeStyle::neutral};
}

SetupPresetReviewRow setupPresetReviewRow(const DisplayChangePlanEntry& entry, Language language) {
    const auto text = [language](std::string_view korean) { return localizedString(language, korean); };
    SetupPresetReviewRow row;
    row.id = entry.id;
    row.title = text(entry.title);
    // A target's name: already in the language the plan was made for, and no table translates it.
    if (entry.targetLabel) row.targetLabel = *entry.targetLabel;
    // The placeholder is filled in before the lookup, so it is localised like a real value. It
    // replaces only an absent value: a present but empty string is passed on as it is.
    row.beforeValue = text(entry.beforeValue.value_or("알 수 없음"));
    row.afterValue = text(entry.afterValue.value_or("그대로"));
    row.controlPathBadge = setupPresetReviewBadge(entry.controlPath, language);
    row.riskBadge = setupPresetReviewBadge(entry.risk, language);
    row.policyBadge = setupPresetReviewBadge(entry.sideEffectPolicy, language);
    // Taken from the policy itself and not from the badge, so a change to badge styles does not
    // move the tint.
    row.isConfirmationTinted = entry.sideEffectPolicy == ChangePlanSideEffectPolicy::requiresConfirmation;
    row.sideEffectNote = text(entry.sideEffectNote);
    return row;
}

SetupPresetReview makeSetupPresetReview(const DisplaySetupPreset& preset,
                                        const std::vector<DisplaySnapshot>& visibleDisplays, Language language,
                                        SetupPresetReviewHost host) {
    const auto text = [language](std::string_view korean) { return localizedString(language, korean); };
    // Needed only where a name or a number is joined into a sentence; the fixed sentences go
    // through `text` instead.
    const bool english = language == Language::english;
    const auto plan = ChangePlanBuilder::setupPresetPlan(preset, visibleDisplays, language);
    // This one number feeds the tile, `executableChangeCount` and the choice of apply button, so
    // they cannot disagree. With 2 changes the Korean tile reads "해상도/주사율 2개" and the English one
    // "Resolution/refresh rate: 2".
    const std::size_t changes = ChangePlanBuilder::setupPresetExecutableModeChanges(preset, visibleDisplays).size();

    SetupPresetReview review;
    review.title = (english ? "Review changes — " : "바뀔 내용 미리보기 — ") + preset.name;
    review.intro = text("해상도·주사율은 아래에서 확인한 뒤에만 바꿉니다. 배치·입력·밝기는 바꾸지 않고, 지금 값과 "
                        "저장값을 비교만 해서 보여 줍니다.");
    // The tile of what will change counts the switches "Apply" would make, zero included: it is
    // the same count as the plan's summary and the note in place of "Apply".
    review.tiles = {
        {text("저장 대상"), setupPresetDisplayCountText(preset.targets.size(), language)},
        {text("바뀔 항목"), english ? "Resolution/refresh rate: " + std::to_string(changes)
                                    : "해상도/주사율 " + std::to_string(changes) + "개"},
        {text("비교만 (안 바뀜)"), text("화면 배치·기기 정보")},
    };
    review.planTitle = text(plan.title);
    review.planSummary = text(plan.summary);
    // One row per plan entry, in plan order and unfiltered, so the number of rows may differ from
    // `changes`.
    for (const auto& entry : plan.entries) review.rows.push_back(setupPresetReviewRow(entry, language));
    review.safetyNote = text("'적용'을 누르면 '바꿀 수 있음'으로 표시된 해상도·주사율만 바뀝니다. 밝기, 입력 전환, "
                             "화면 색 프로파일, 화면 배치는 건드리지 않습니다.");
    review.rollbackNote = text("실패하면 이미 바꾼 화면을 적용 전 해상도·주사율로 롤백하려고 시도합니다. 일부 롤백도 "
                               "실패하면 현재 상태를 알려 줍니다.");
    review.footerNote = text("미리보기 상태입니다 — 아직 아무것도 바뀌지 않았어요.");
    review.cancelTitle = text("취소");
    review.executableChangeCount = changes;
    // Exactly one of `applyTitle` and `noApplyText` is set by this chain. The zero check comes
    // first, so a setup with nothing to change gives that reason on either host; with 2 changes,
    // `modesPage` gets the button and the other host gets the no-display text.
    if (changes == 0) {
        review.noApplyText = text("현재 값과 달라지는 해상도나 주사율이 없습니다.");
    } else if (host == SetupPresetReviewHost::modesPage) {
        review.applyTitle = text("적용");
    } else {
        // Nothing is applied while no display is selected: the sheet only reviews.
        review.noApplyText = text("적용할 디스플레이 없음");
    }
    return review;
}

} // namespace ulvo
