/*
 * Turns the feedback of a brightness or volume key into the texts, icon and progress of a HUD
 * card. The percent text steers the layout: when present it is the card's value and the detail
 * moves to the footnote, otherwise the detail is the value and there is no footnote.
 */
#include "Services/HUD/BrightnessHUDCardContent.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace ulvo {
namespace {

std::string iconNameFor(const BrightnessHotKeyFeedback& feedback) {
    // The outcome is tested before the kind, so a skipped key press shows the warning whatever it
    // was meant to change.
    if (feedback.outcome == BrightnessHotKeyFeedback::Outcome::skipped) {
        return "exclamationmark.triangle.fill";
    }
    switch (feedback.kind) {
    case BrightnessHotKeyFeedback::Kind::brightness: return "sun.max.fill";
    case BrightnessHotKeyFeedback::Kind::volume: return "speaker.wave.2.fill";
    case BrightnessHotKeyFeedback::Kind::muted: return "speaker.slash.fill";
    }
    return "sun.max.fill";
}

// The whole of `text` as a decimal number (an optional sign, digits, a point, an exponent);
// anything else, including a number that is not finite, is none.
std::optional<double> wholeNumber(std::string_view text) {
    // std::from_chars accepts a minus but no plus, so the plus is removed by hand; "+-5" must be
    // refused here, or the rest would be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The end pointer refuses trailing text such as "50x", and the finite test is needed because
    // from_chars also reads "inf" and "nan".
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> progressFor(const std::optional<std::string>& percentText) {
    if (!percentText || !std::string_view(*percentText).ends_with('%')) {
        return std::nullopt;
    }
    const auto percent = wholeNumber(std::string_view(*percentText).substr(0, percentText->size() - 1));
    if (!percent) {
        return std::nullopt;
    }
    // "45%" gives 0.45, "150%" gives 1 and "-5%" gives 0.
    return std::clamp(*percent / 100, 0.0, 1.0);
}

} // namespace

BrightnessHUDCardContent BrightnessHUDCardContent::make(const BrightnessHotKeyFeedback& feedback) {
    BrightnessHUDCardContent content;
    content.iconName = iconNameFor(feedback);
    content.iconIsWarning = feedback.outcome == BrightnessHotKeyFeedback::Outcome::skipped;
    content.headline = feedback.displayName.in(feedback.language);
    // This depends on the text being present, not on its being a number: an unreadable percent
    // text is still shown as the value, without progress.
    content.valueIsPercentage = feedback.percentText.has_value();
    content.value = feedback.percentText.value_or(feedback.detail.in(feedback.language));
    content.progress = progressFor(feedback.percentText);
    if (feedback.percentText) {
        content.footnote = feedback.detail.in(feedback.language);
    }
    content.accessibilityLabel = feedback.message();
    return content;
}

} // namespace ulvo
