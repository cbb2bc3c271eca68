/*
 * Runs at most one comparison at a time, with the held token as the sole state. Press, move and
 * toggle go through beginIfNeeded, which stores what the begin function returns; release and
 * toggle go through endComparison, which gives the token back. The presentation is computed
 * separately from plain flags.
 */
#include "Models/Components/HoldToCompareModel.h"

#include <utility>

namespace ulvo {

HoldToCompareModel::HoldToCompareModel(Begin begin, End end) : begin_(std::move(begin)), end_(std::move(end)) {}

void HoldToCompareModel::beginIfNeeded(DisplayID displayID, bool isEnabled) {
    // A held token blocks a second begin, so moves during a running comparison cost nothing.
    if (!isEnabled || token_) return;
    // A missing begin function leaves no token, just like a refusal.
    token_ = begin_ ? begin_(displayID) : std::nullopt;
}

void HoldToCompareModel::pointerPressed(DisplayID displayID, bool isEnabled) {
    beginIfNeeded(displayID, isEnabled);
}

void HoldToCompareModel::pointerMoved(DisplayID displayID, bool isEnabled) {
    beginIfNeeded(displayID, isEnabled);
}

void HoldToCompareModel::pointerReleased() {
    endComparison();
}

void HoldToCompareModel::toggle(DisplayID displayID, bool isEnabled) {
    // Checked before isEnabled matters, so a running comparison can be ended even when the control
    // is disabled.
    if (token_) {
        endComparison();
    } else {
        beginIfNeeded(displayID, isEnabled);
    }
}

void HoldToCompareModel::endComparison() {
    // A release after a refused press ends here, so the end function is not called without a
    // token.
    if (!token_) return;
    // Dropped first: the store's end cannot fail from here, and a re-entrant call must not end
    // the same comparison twice.
    const auto held = std::exchange(token_, std::nullopt);
    if (end_) end_(held);
}

HoldToComparePresentation HoldToComparePresentation::make(bool isComparing, bool isEnabled, Language language) {
    HoldToComparePresentation presentation;
    presentation.title = localizedString(language, isComparing ? "원래 색 보는 중" : "누르는 동안 원래 색 보기");
    presentation.subtitle = localizedString(language, "손을 떼면 현재 색감으로 돌아옵니다.");
    presentation.accessibilityLabel = localizedString(language, "누르는 동안 원래 색 보기");
    presentation.accessibilityValue =
        localizedString(language, isComparing ? "원래 색 비교 중" : (isEnabled ? "현재 색감" : "사용할 수 없음"));
    presentation.helpText =
        localizedString(language, isEnabled ? "누르고 있는 동안만 Ulvo 보정을 잠시 끕니다. 저장값, 프리셋, "
                                              "되돌리기 기록, 모니터 밝기는 바꾸지 않습니다."
                                            : "조정한 색감 적용이 꺼져 있거나 이미 비교 중입니다. 적용을 켠 뒤 "
                                              "사용할 수 있습니다.");
    // Set before the hint, which reads it. Comparing alone is enough, so the control stays usable
    // for ending the comparison.
    presentation.isInteractive = isEnabled || isComparing;
    presentation.accessibilityHint =
        presentation.isInteractive
            ? std::string(choosing(language,
                                   "포인터로 누르고 있거나 Space 또는 Return을 한 번 눌러 원래 색 비교를 전환합니다.",
                                   "Hold with the pointer, or press Space or Return once to toggle the "
                                   "original-color comparison."))
            : localizedString(language, "조정한 색감 적용이 꺼져 있어 원래 색 비교를 시작할 수 없습니다.");
    presentation.symbolName = isComparing ? "eye.fill" : "eye";
    presentation.opacity = isEnabled ? 1.0 : 0.45;
    return presentation;
}

} // namespace ulvo
