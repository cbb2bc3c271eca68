/*
 * Computes the brightness one hot-key press aims for and turns the tally of a press into the
 * feedback shown to the user. The step and share functions are plain arithmetic that clamp their
 * results. BrightnessHotKeyApplySummary::feedback reads the counts, skip reasons and last-display
 * fields, which must be filled in beforehand, and passes the finished texts to
 * brightnessHotKeyFeedback, which adds the fixed title and kind.
 */
#include "Models/HotKeys/BrightnessHotKeyApplySummary.h"

#include <cmath>

namespace ulvo {

double brightnessHotKeyTarget(double current, BrightnessHotKeyDirection direction) {
    const double step = direction == BrightnessHotKeyDirection::up ? brightnessHotKeyStep : -brightnessHotKeyStep;
    const double target = current + step;
    // NaN is tested by name because it compares false with everything and would otherwise fall
    // through to the return below. Stepping down from 0.07 gives about 0.02, which becomes 0.05;
    // stepping up from 0.98 gives about 1.03, which becomes 1.0.
    if (std::isnan(target) || target <= brightnessHotKeyMinimum) {
        return brightnessHotKeyMinimum;
    }
    return target > brightnessHotKeyMaximum ? brightnessHotKeyMaximum : target;
}

double brightnessHotKeyDDCShare(std::uint16_t current, std::uint16_t maximum) {
    if (maximum == 0) {
        return 0;
    }
    const double share = static_cast<double>(current) / static_cast<double>(maximum);
    if (!(share > 0)) {
        return 0;
    }
    // A monitor may report a current value above its maximum: 120 of 100 counts as 1.
    return share > 1 ? 1 : share;
}

std::string_view brightnessHotKeyDirectionLabel(BrightnessHotKeyDirection direction) {
    return direction == BrightnessHotKeyDirection::up ? "밝게" : "어둡게";
}

BrightnessHotKeyFeedback brightnessHotKeyFeedback(BilingualText displayName, std::optional<std::string> percentText,
                                                  BilingualText detail, CursorDisplayTargetReason targetReason,
                                                  BrightnessHotKeyFeedback::Outcome outcome,
                                                  std::optional<DisplayID> displayID) {
    BrightnessHotKeyFeedback feedback;
    feedback.kind = BrightnessHotKeyFeedback::Kind::brightness;
    feedback.title = BilingualText::fromKorean(std::string(brightnessHotKeyFeedbackTitle));
    feedback.displayName = std::move(displayName);
    feedback.percentText = std::move(percentText);
    feedback.detail = std::move(detail);
    feedback.targetReason = targetReason;
    feedback.outcome = outcome;
    feedback.displayID = displayID;
    return feedback;
}

BrightnessHotKeyFeedback BrightnessHotKeyApplySummary::feedback(std::size_t targetCount,
                                                                BrightnessHotKeyDirection direction) const {
    // Written and queued targets both count as handled, so a queued monitor write is reported as
    // done without waiting for its result.
    const auto handled = appliedCount + ddcQueuedCount;
    const auto skipped = skippedReasons.size();

    // A display's own label reads the same in both languages; the words that stand for one or
    // several are the program's own.
    BilingualText displayName = targetCount >= 2
                                    ? BilingualText::fromKorean("모든 디스플레이 " + std::to_string(targetCount) + "개")
                                : lastDisplayName ? BilingualText::same(*lastDisplayName)
                                                  : BilingualText::fromKorean("선택한 디스플레이");
    std::string detail;
    // For an upward press with one display written, two monitor requests queued and one target
    // skipped, the detail reads "밝게 조절됨 · 모니터 밝기 요청 2개 · 1개 건너뜀".
    if (handled > 0) {
        detail = std::string(brightnessHotKeyDirectionLabel(direction)) + " 조절됨";
        if (ddcQueuedCount >= 1) {
            detail += " · 모니터 밝기 요청 " + std::to_string(ddcQueuedCount) + "개";
        }
        if (skipped > 0) {
            detail += " · " + std::to_string(skipped) + "개 건너뜀";
        }
    } else if (skipped > 0) {
        // When nothing was handled, only the first target's reason is shown; the others are
        // dropped.
        detail = skippedReasons.front();
    } else {
        detail = "밝기를 적용할 방법이 없습니다";
    }
    // Zero targets is not single either, so the level and display id are left out for 0 as well as
    // for 2 or more.
    const bool single = targetCount == 1;
    // Nothing handled gives `skipped` even when no reason was recorded, as with an empty summary.
    const auto outcome = handled == 0   ? BrightnessHotKeyFeedback::Outcome::skipped
                         : skipped == 0 ? BrightnessHotKeyFeedback::Outcome::applied
                                        : BrightnessHotKeyFeedback::Outcome::partial;
    return brightnessHotKeyFeedback(std::move(displayName), single ? lastPercentText : std::nullopt,
                                    BilingualText::fromKorean(std::move(detail)), targetReason, outcome,
                                    single ? lastDisplayID : std::nullopt);
}

} // namespace ulvo
