/*
 * Turns single feedback records into card content and checks the icon, the text lines, the
 * progress value and the accessibility label. A helper builds a record with fixed Korean texts,
 * BrightnessHUDCardContent::make converts it, and the tests compare the result field by field. The
 * tests share no state, so they can run in any order.
 */
#include "Services/HUD/BrightnessHUDCardContent.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

using FeedbackKind = BrightnessHotKeyFeedback::Kind;
using Outcome = BrightnessHotKeyFeedback::Outcome;

// Title, name and detail are fixed so that tests can compare against literal strings. The
// parameters are the parts that decide the icon, the second line and the bar.
BrightnessHotKeyFeedback feedback(FeedbackKind kind, Outcome outcome, std::optional<std::string> percentText) {
    BrightnessHotKeyFeedback record;
    record.kind = kind;
    record.outcome = outcome;
    record.title = BilingualText::same("밝기");
    record.displayName = BilingualText::same("Ulvo Office 24");
    record.percentText = std::move(percentText);
    record.detail = BilingualText::same("커서 아래 디스플레이");
    return record;
}

TEST(BrightnessHUDCardContentTest, IconByKindAndWarningForSkippedKeys) {
    struct Case {
        FeedbackKind kind;
        Outcome outcome;
        const char* icon;
        bool warning;
    };
    const Case cases[] = {
        {FeedbackKind::brightness, Outcome::applied, "sun.max.fill", false},
        {FeedbackKind::volume, Outcome::partial, "speaker.wave.2.fill", false},
        {FeedbackKind::muted, Outcome::applied, "speaker.slash.fill", false},
        {FeedbackKind::volume, Outcome::skipped, "exclamationmark.triangle.fill", true},
        {FeedbackKind::brightness, Outcome::skipped, "exclamationmark.triangle.fill", true},
    };
    for (const auto& c : cases) {
        // The percent text stays the same across the rows, so a different icon can come only from
        // the kind or the outcome.
        const auto content = BrightnessHUDCardContent::make(feedback(c.kind, c.outcome, "50%"));
        EXPECT_EQ(content.iconName, c.icon);
        EXPECT_EQ(content.iconIsWarning, c.warning) << c.icon;
    }
}

TEST(BrightnessHUDCardContentTest, LinesAndProgressBarFollowThePercentText) {
    struct Case {
        std::optional<std::string> percentText;
        std::optional<double> progress;
    };
    // A number directly before a trailing "%" is divided by 100 and held within 0 to 1, so "150%"
    // gives 1.5 and then 1.0. Other text gives no bar, but is still shown as the value.
    const Case cases[] = {
        {"65%", 0.65},
        {"150%", 1.0}, // a full bar, not an overflowing one
        {"-5%", 0.0},
        {"+7.5%", 0.075},
        {"0%", 0.0},
        {"65", std::nullopt},     // no trailing "%"
        {"약 65%", std::nullopt}, // not a number before the "%"
        {" 65%", std::nullopt},
        {"%", std::nullopt},
        {"nan%", std::nullopt},
        {"inf%", std::nullopt},
        {"음소거", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto record = feedback(FeedbackKind::brightness, Outcome::applied, c.percentText);
        const auto content = BrightnessHUDCardContent::make(record);
        EXPECT_EQ(content.headline, "Ulvo Office 24");
        EXPECT_EQ(content.value, *c.percentText);
        // True even for text without a number, such as the last row: the flag says that the value
        // came from percentText, not that it could be parsed.
        EXPECT_TRUE(content.valueIsPercentage);
        EXPECT_EQ(content.footnote, record.detail.korean) << *c.percentText;
        // Has to stop the test on a mismatch, because the comparison below dereferences both
        // optionals.
        ASSERT_EQ(content.progress.has_value(), c.progress.has_value()) << *c.percentText;
        if (c.progress) {
            EXPECT_DOUBLE_EQ(*content.progress, *c.progress) << *c.percentText;
        }
        EXPECT_EQ(content.accessibilityLabel, record.message());
    }
}

TEST(BrightnessHUDCardContentTest, WithoutPercentTheDetailIsTheSecondLineAndThereIsNoThird) {
    const auto record = feedback(FeedbackKind::volume, Outcome::skipped, std::nullopt);
    const auto content = BrightnessHUDCardContent::make(record);
    EXPECT_EQ(content.value, "커서 아래 디스플레이");
    EXPECT_FALSE(content.valueIsPercentage);
    EXPECT_EQ(content.progress, std::nullopt);
    EXPECT_EQ(content.footnote, std::nullopt);
    // The label reads title, name, dash, detail. Without a percent text the detail follows the
    // dash directly.
    EXPECT_EQ(content.accessibilityLabel, "밝기: Ulvo Office 24 \u2014 커서 아래 디스플레이");
}

} // namespace
} // namespace ulvo
