/*
 * Builds the recovery section's state block and cards from a display's effect snapshot, and files
 * confirmations for its two reset actions. SupportRecoverySection::make is the entry point: it
 * fills the state block, adds effect cards if there is a snapshot, then adds the two reset cards
 * and the note, which do not depend on one. Every card goes through one helper, so localization
 * and the tooltip fallback happen in a single place. Building has no side effects; a card merely
 * carries an action value, and running it is left to the caller.
 */
#include "Models/MainWindow/Support/SupportRecoverySection.h"

#include <utility>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/Components/DestructiveActionCopy.h"

namespace ulvo {
namespace {

// Title and detail are Korean source texts localized here, while help must already be in the
// interface language, because it is copied unchanged.
SupportRecoveryActionCard recoveryCard(Language language, SupportRecoveryAction action, const char* title,
                                       const char* detail, const char* symbolName, ChipProminence prominence,
                                       bool isDisabled, std::optional<std::string> help = std::nullopt) {
    SupportRecoveryActionCard card;
    card.action = action;
    card.title = localizedString(language, title);
    card.detail = localizedString(language, detail);
    card.help = help ? *help : card.detail;
    card.symbolName = symbolName;
    card.prominence = prominence;
    card.isDisabled = isDisabled;
    return card;
}

SupportRecoveryStateBlock recoveryStateBlock(const std::optional<EffectRecoverySnapshot>& snapshot, Language language) {
    SupportRecoveryStateBlock block;
    // The early return leaves hasSnapshot false and the colour at its textPrimary default.
    if (!snapshot) {
        block.fallbackText = localizedString(language, "아직 이 화면의 Ulvo 효과 상태를 읽지 못했습니다.");
        return block;
    }
    block.hasSnapshot = true;
    // The colour comes from the same function that is exposed to other callers, so the mapping
    // from mode to token exists once.
    block.colorToken = supportRecoveryModeColorToken(snapshot->mode);
    switch (snapshot->mode) {
    case EffectRecoveryMode::active:
        block.title = localizedString(language, "저장된 효과 적용 가능");
        block.symbolName = "checkmark.circle";
        block.detail = localizedString(language, "저장된 Ulvo 색상값을 사용할 수 있는 상태입니다.");
        break;
    case EffectRecoveryMode::suspended:
        block.title = localizedString(language, "잠시 꺼짐");
        block.symbolName = "pause.circle";
        block.detail =
            localizedString(language, "저장값은 유지하고 이 디스플레이의 앱 색상 효과만 잠시 꺼둔 상태입니다.");
        break;
    case EffectRecoveryMode::comparingStock:
        block.title = localizedString(language, "기본 색상과 비교 중");
        block.symbolName = "eye";
        block.detail = localizedString(language, "저장값을 지우지 않고 앱 효과를 잠시 끈 화면과 비교 중입니다.");
        break;
    }
    return block;
}

// Gives three cards in a fixed order, with the mode choosing the first two. Suspended: resume, a
// disabled comparison, undo. Comparing: suspend, end comparison, undo. Active: suspend, start
// comparison, undo.
std::vector<SupportRecoveryActionCard> recoveryEffectCards(const EffectRecoverySnapshot& snapshot,
                                                           bool softwareColorCorrectionEnabled, Language language) {
    using Action = SupportRecoveryAction;
    const bool isSuspended = snapshot.mode == EffectRecoveryMode::suspended;
    std::vector<SupportRecoveryActionCard> cards;
    if (isSuspended) {
        cards.push_back(recoveryCard(language, Action::resumeEffect, "저장된 효과 다시 켜기",
                                     "잠시 꺼둔 화면 색감/RGB 보정을 이 화면에 다시 적용합니다.", "play.circle",
                                     ChipProminence::accent, false));
    } else {
        // Offered while comparing as well: switching off ends the comparison in a lasting way.
        cards.push_back(recoveryCard(language, Action::suspendEffect, "이 화면 효과 잠시 끄기",
                                     "저장값은 지우지 않고 이 화면의 Ulvo 색감/RGB 보정만 잠시 꺼서 비교합니다.",
                                     "pause.circle", ChipProminence::neutral, false));
    }
    // Ending a comparison is offered without looking at softwareColorCorrectionEnabled, so a
    // running comparison can be left whatever that flag says. The flag matters just for starting
    // one.
    if (snapshot.mode == EffectRecoveryMode::comparingStock) {
        cards.push_back(recoveryCard(language, Action::exitStockComparison, "비교 종료",
                                     "시스템 기본 색상 비교를 끝내고 현재 Ulvo 색감으로 돌아갑니다.", "eye.slash",
                                     ChipProminence::accent, false));
    } else {
        // The store refuses a comparison in exactly these states, so the card is not offered there.
        cards.push_back(
            recoveryCard(language, Action::enterStockComparison, "시스템 기본 색상과 비교",
                         "저장값을 지우지 않고 누르기 전 상태와 기본 색상을 비교합니다.", "eye",
                         ChipProminence::neutral, isSuspended || !softwareColorCorrectionEnabled,
                         supportStockComparisonHelp(softwareColorCorrectionEnabled, isSuspended, language)));
    }
    // canUndo picks the caption and the disabled state together. No help is passed, so the tooltip
    // repeats the caption and a disabled card explains itself on hover.
    cards.push_back(recoveryCard(language, Action::undoLastChange, "마지막 색감 되돌리기",
                                 snapshot.canUndo ? "이 디스플레이에서 방금 바꾼 마지막 화면 색감만 되돌립니다."
                                                  : "아직 되돌릴 Ulvo 색상 변경이 없습니다.",
                                 "arrow.uturn.backward", ChipProminence::neutral, !snapshot.canUndo));
    return cards;
}

} // namespace

ThemeToken supportRecoveryModeColorToken(EffectRecoveryMode mode) {
    switch (mode) {
    case EffectRecoveryMode::active: return ThemeToken::success;
    case EffectRecoveryMode::suspended: return ThemeToken::warning;
    case EffectRecoveryMode::comparingStock: return ThemeToken::accent;
    }
    // Reached just for a value outside the three modes; it matches the state block's default
    // colour.
    return ThemeToken::textPrimary;
}

std::string supportStockComparisonHelp(bool softwareColorCorrectionEnabled, bool isSuspended, Language language) {
    // Tested before suspension: with correction off and the effect suspended, the text speaks of
    // the correction. The order of the two tests decides which reason the user reads.
    if (!softwareColorCorrectionEnabled) {
        return localizedString(language, "조정한 색감 적용이 꺼져 있어 이미 앱 보정 없이 보고 있습니다.");
    }
    if (isSuspended) {
        return localizedString(language, "이미 Ulvo 효과가 꺼져 있습니다. 비교하려면 먼저 저장된 효과를 다시 켜세요.");
    }
    return localizedString(language, "저장값을 지우지 않고 앱 효과를 잠시 끈 화면과 비교합니다.");
}

SupportRecoverySection SupportRecoverySection::make(const std::optional<EffectRecoverySnapshot>& snapshot,
                                                    bool softwareColorCorrectionEnabled, Language language) {
    SupportRecoverySection section;
    section.state = recoveryStateBlock(snapshot, language);
    // The guard protects the dereference. Without a snapshot effectCards stays empty, yet the
    // reset cards below are still built and enabled.
    if (snapshot) section.effectCards = recoveryEffectCards(*snapshot, softwareColorCorrectionEnabled, language);
    section.restoreCard =
        recoveryCard(language, SupportRecoveryAction::restoreOutputColorCorrection, "화면 색 되돌리기",
                     "저장값은 두고 기본 색상으로 표시합니다.", "camera.filters", ChipProminence::warning, false);
    section.irreversibleNote.title = localizedString(language, "되돌릴 수 없는 작업");
    section.irreversibleNote.symbolName = "exclamationmark.triangle";
    section.irreversibleNote.text =
        localizedString(language, "아래 작업은 이 화면에 저장된 색상값을 지우며 되돌릴 수 없습니다.");
    section.deleteCard =
        recoveryCard(language, SupportRecoveryAction::deleteSavedColorValues, "이 화면 저장값 삭제",
                     "해상도와 모니터 밝기는 바꾸지 않습니다.", "trash", ChipProminence::destructive, false);
    // Set afterwards because the helper has no parameter for it. The restore card keeps the
    // default false and is marked by its warning prominence alone.
    section.deleteCard.isDestructive = true;
    return section;
}

// Takes perform by value so that it can be moved into the coordinator's request.
bool requestSupportRecoveryConfirmation(DestructiveConfirmationCoordinator& coordinator, SupportRecoveryAction action,
                                        const std::string& displayLabel, std::function<void()> perform) {
    switch (action) {
    case SupportRecoveryAction::restoreOutputColorCorrection:
        // No display label is passed, since this reset is not tied to a single display.
        return coordinator.request(DestructiveActionKind::restoreOutputColorCorrection, std::nullopt,
                                   DestructiveConfirmationStyle::destructive, std::move(perform));
    case SupportRecoveryAction::deleteSavedColorValues:
        return coordinator.request(DestructiveActionKind::deleteColorAdjustment, displayLabel,
                                   DestructiveConfirmationStyle::destructive, std::move(perform));
    // For the effect actions perform is dropped without being run, so a caller has to carry those
    // out directly.
    default: return false;
    }
}

} // namespace ulvo
