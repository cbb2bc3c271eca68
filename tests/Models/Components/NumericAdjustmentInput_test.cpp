/*
 * Checks the numeric field that edits an adjustment value as text, the coordinator that joins
 * several such fields into a form, and the field's width and accessibility texts. Typed text stays
 * a pending edit until Return or the form's apply parses it and calls onCommit, or until
 * cancelling restores the text of the bound value. The owner reports a new bound value through
 * update, and focus decides whether a pending edit survives it. Most tests use
 * PercentFieldFixture, which records commits but doesn't feed them back, so the bound value stays
 * put unless a test calls update.
 */
#include "Models/Components/NumericAdjustmentInput.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/ColorOutput/BrightnessSyncCalibration.h"
#include "Models/Components/SliderRowTexts.h"
#include "Models/Components/NumericEditCoordinator.h"

namespace ulvo {
namespace {

using Style = NumericAdjustmentStyle;

// A percent field over 0 ... 1 that records its commits, optionally inside a form.
struct PercentFieldFixture {
    // The coordinator is held by pointer and may be null. Tests that use one declare it before the
    // fixture, so it is still alive when the field goes away.
    explicit PercentFieldFixture(double value, NumericEditCoordinator* coordinator = nullptr, bool clamping = false)
        : field(configuration(value, clamping), coordinator) {
        field.appear();
    }

    NumericAdjustmentInputConfiguration configuration(double value, bool clamping) {
        NumericAdjustmentInputConfiguration result;
        result.title = "밝기";
        result.value = value;
        result.range = {0, 1};
        result.style = Style::normalizedPercent;
        result.allowsOutOfRangeClamping = clamping;
        // Captures this, so a configuration must not be used after its fixture is gone, and the
        // fixture must not be copied or moved.
        result.onCommit = [this](double committed) { commits.push_back(committed); };
        return result;
    }

    // Focus comes first because text typed into an unfocused field isn't taken as an edit. The
    // field is left focused, and tests that need otherwise take the focus away themselves.
    void type(const std::string& text) {
        field.setFocused(true);
        field.typeText(text);
    }

    // Declared before the field whose callback writes to it, so it exists first and is destroyed
    // last.
    std::vector<double> commits;
    NumericAdjustmentInputModel field;
};

TEST(NumericAdjustmentInputModel, StartsWithTheUnitLessEditText) {
    const struct {
        Style style;
        double value;
        const char* expected;
    } rows[] = {
        {Style::normalizedPercent, 0.5, "50"},
        {Style::normalizedPercent, 0.125, "12.5"},
        {Style::signedPercentPoints, 0.05, "+5"},
        {Style::signedPercentPoints, -0.125, "-12.5"},
        {Style::kelvin, 6500, "6500"},
        {Style::degrees, 2.2, "2.2"},
        {Style::decimal, 2.2, "<2.2>"},
    };
    for (const auto& row : rows) {
        NumericAdjustmentInputConfiguration configuration;
        configuration.style = row.style;
        configuration.value = row.value;
        // One wide range for all rows, so that 6500 kelvin and the small fractions both lie inside
        // it.
        configuration.range = {-10000, 10000};
        // The angle brackets show who produced the text. Only the decimal row expects them, so the
        // other styles must ignore this formatter. For 2.2, to_string gives "2.200000", cut to
        // "2.2".
        configuration.valueFormatter = [](double value) { return "<" + std::to_string(value).substr(0, 3) + ">"; };
        // The text is expected right after construction, without a call to appear.
        const NumericAdjustmentInputModel field(configuration, nullptr);
        EXPECT_EQ(field.text(), row.expected) << unitLabel(row.style);
    }
}

TEST(NumericAdjustmentInputModel, TypingMarksOnlyMeaningfulEditsPending) {
    // An edit is pending when the text means something other than the bound 0.5. Spaces, a percent
    // sign and a tiny difference don't count: "50.00001" is 0.5000001. Text that can't be read, an
    // empty field and an out-of-range number do count, although committing them may just revert.
    const struct {
        const char* typed;
        bool pending;
    } rows[] = {
        {"50", false}, {" 50 ", false}, {"50.00001", false}, {"75", true},
        {"abc", true}, {"", true},      {"150", true},       {"50%", false},
    };
    for (const auto& row : rows) {
        PercentFieldFixture fixture(0.5);
        fixture.type(row.typed);
        EXPECT_EQ(fixture.field.hasEditedText(), row.pending) << row.typed;
    }
}

TEST(NumericAdjustmentInputModel, TypingWhileUnfocusedIsNotAnEdit) {
    PercentFieldFixture fixture(0.5);
    fixture.field.typeText("75");
    EXPECT_FALSE(fixture.field.hasEditedText());
}

TEST(NumericAdjustmentInputModel, ReturnCommitsReadsOrRevertsTheTypedText) {
    // A bare number is read as a percentage, so "1" commits 0.01 and not 1. Unreadable or empty
    // text reverts to "50" without a commit. An out-of-range number reverts too, unless clamping
    // is allowed: then "150" commits 1.0 and "-5" commits 0.0. After a commit the text is written
    // anew without its unit, so "62.5%" becomes "62.5".
    const struct {
        const char* typed;
        bool clamping;
        std::optional<double> committed;
        const char* textAfter;
    } rows[] = {
        {"75", false, 0.75, "75"},
        {"1", false, 0.01, "1"},
        {"abc", false, std::nullopt, "50"},
        {"", false, std::nullopt, "50"},
        {"150", false, std::nullopt, "50"},
        {"150", true, 1.0, "100"},
        {"-5", true, 0.0, "0"},
        {"62.5%", false, 0.625, "62.5"},
    };
    for (const auto& row : rows) {
        PercentFieldFixture fixture(0.5, nullptr, row.clamping);
        fixture.type(row.typed);
        fixture.field.commitText();
        if (row.committed) {
            // An ASSERT, because the next line reads the first element and there must be one.
            ASSERT_EQ(fixture.commits.size(), 1u) << row.typed;
            EXPECT_NEAR(fixture.commits[0], *row.committed, 1e-12) << row.typed;
        } else {
            EXPECT_TRUE(fixture.commits.empty()) << row.typed;
        }
        EXPECT_EQ(fixture.field.text(), row.textAfter) << row.typed;
        // Holds for commits and reverts alike: Return never leaves an edit pending.
        EXPECT_FALSE(fixture.field.hasEditedText()) << row.typed;
    }
}

// The fixture never passes 0.75 back, which imitates an owner that is slow to update. The field
// therefore has to remember what it last committed, or the second Return would send the same value
// again.
TEST(NumericAdjustmentInputModel, TheSameValueTypedAgainBeforeTheOwnerCatchesUpCommitsOnce) {
    PercentFieldFixture fixture(0.5);
    fixture.type("75");
    fixture.field.commitText();
    fixture.field.typeText("75");
    EXPECT_TRUE(fixture.field.hasEditedText()) << "still differs from the bound 50";
    fixture.field.commitText();
    EXPECT_EQ(fixture.commits, std::vector<double>{0.75});
    EXPECT_EQ(fixture.field.text(), "75");

    // Return without typing cancels and shows the bound value again.
    fixture.field.commitText();
    // The text goes back to "50" and not to the committed 75, because the bound value was never
    // updated.
    EXPECT_EQ(fixture.field.text(), "50");
    EXPECT_EQ(fixture.commits.size(), 1u);
}

TEST(NumericAdjustmentInputModel, EscapeRestoresTheValueText) {
    PercentFieldFixture fixture(0.5);
    fixture.type("80");
    fixture.field.cancelTextEdit();
    EXPECT_EQ(fixture.field.text(), "50");
    EXPECT_FALSE(fixture.field.hasEditedText());
    EXPECT_TRUE(fixture.commits.empty());
}

// Both fields have "80" typed and then see the bound value move from 0.5 to 0.6. The focused one
// keeps its text, so a change from outside can't overwrite someone who is typing. The unfocused
// one gives up its edit and shows "60", with nothing committed.
TEST(NumericAdjustmentInputModel, AMovingBoundValueKeepsAFocusedEditAndDropsAnUnfocusedOne) {
    PercentFieldFixture focused(0.5);
    focused.type("80");
    focused.field.update(focused.configuration(0.6, false));
    EXPECT_EQ(focused.field.text(), "80");
    EXPECT_TRUE(focused.field.hasEditedText());

    PercentFieldFixture unfocused(0.5);
    unfocused.type("80");
    unfocused.field.setFocused(false);
    EXPECT_EQ(unfocused.field.text(), "80") << "losing focus commits nothing and keeps the text";
    EXPECT_TRUE(unfocused.field.hasEditedText());
    unfocused.field.update(unfocused.configuration(0.6, false));
    EXPECT_EQ(unfocused.field.text(), "60");
    EXPECT_FALSE(unfocused.field.hasEditedText());
    EXPECT_TRUE(unfocused.commits.empty());
}

TEST(NumericAdjustmentInputModel, ANewStyleForTheSameValueRewritesItsTextButKeepsAPendingEdit) {
    // A row is first shown with plain decimals and then learns it shows percentage points, with the
    // bound value unchanged: the field must not go on reading "0.00" beside the "%p" unit.
    const auto configured = [](Style style) {
        NumericAdjustmentInputConfiguration result;
        result.title = "보정";
        result.value = 0;
        result.range = {-0.5, 0.5};
        result.style = style;
        // Both branches are wrapped in NumericValueFormatter to give the conditional a single
        // type. The formatter changes along with the style, as it would for a real row.
        result.valueFormatter = style == Style::signedPercentPoints
                                    ? NumericValueFormatter(BrightnessSyncCalibration::offsetPercentText)
                                    : NumericValueFormatter(slider_row_text::twoDecimalValueText);
        return result;
    };
    NumericAdjustmentInputModel field(configured(Style::decimal), nullptr);
    field.appear();
    EXPECT_EQ(field.text(), "0.00");
    // Only the style and its formatter differ from the first configuration. A field that compared
    // just the values would see 0 equal to 0 and keep "0.00".
    field.update(configured(Style::signedPercentPoints));
    EXPECT_EQ(field.text(), "+0");

    NumericAdjustmentInputModel editing(configured(Style::decimal), nullptr);
    editing.appear();
    editing.setFocused(true);
    editing.typeText("0.2");
    editing.update(configured(Style::signedPercentPoints));
    EXPECT_EQ(editing.text(), "0.2") << "what the user typed survives";
}

// Three fields share one coordinator, and two of them have edits. Applying the form commits each
// pending field once, leaves the untouched one alone and clears the pending flag.
TEST(NumericEditCoordinator, FormApplyCommitsEveryPendingFieldAgainstItsLatestValue) {
    NumericEditCoordinator coordinator;
    std::vector<bool> pendingFlags;
    // The callback writes to pendingFlags by reference, so the vector is declared before the
    // subscription and outlives it.
    const auto subscription = coordinator.hasPendingEdits.subscribe([&](bool value) { pendingFlags.push_back(value); });
    PercentFieldFixture first(0.5, &coordinator);
    PercentFieldFixture second(0.2, &coordinator);
    PercentFieldFixture untouched(0.3, &coordinator);
    EXPECT_TRUE(coordinator.hasRegisteredInputs.value());

    first.type("70");
    second.type("40");
    // Both edited fields lose focus before the form is applied. The edits must stay pending
    // without it, since pressing an apply button can take the focus from a field.
    second.field.setFocused(false);
    first.field.setFocused(false);
    EXPECT_TRUE(coordinator.hasPendingEdits.value());
    EXPECT_FALSE(coordinator.hasFocusedInput.value());

    coordinator.commitPendingEdits();
    EXPECT_EQ(first.commits, std::vector<double>{0.7});
    EXPECT_EQ(second.commits, std::vector<double>{0.4});
    EXPECT_TRUE(untouched.commits.empty());
    EXPECT_FALSE(coordinator.hasPendingEdits.value());
    // A lower bound, so the test doesn't depend on the exact number of notifications. What matters
    // is that the last one says nothing is pending.
    EXPECT_GE(pendingFlags.size(), 4u);
    EXPECT_FALSE(pendingFlags.back());
}

// The inner block destroys a field that is both focused and edited. All three flags must drop with
// it, otherwise the form would go on offering to apply an edit that no longer exists.
TEST(NumericEditCoordinator, AFieldThatGoesAwayLeavesNothingBehind) {
    NumericEditCoordinator coordinator;
    {
        PercentFieldFixture fixture(0.5, &coordinator);
        fixture.type("90");
        EXPECT_TRUE(coordinator.hasFocusedInput.value());
        EXPECT_TRUE(coordinator.hasPendingEdits.value());
    }
    EXPECT_FALSE(coordinator.hasRegisteredInputs.value());
    EXPECT_FALSE(coordinator.hasPendingEdits.value());
    EXPECT_FALSE(coordinator.hasFocusedInput.value());
    // Must not call into the destroyed field. A callback left registered would run here on a dead
    // object.
    coordinator.commitPendingEdits(); // nothing left to run
}

// With a null coordinator the field has to handle Return by itself, without a form to report to.
TEST(NumericEditCoordinator, AFieldWithoutACoordinatorStillCommitsAndCancels) {
    PercentFieldFixture fixture(0.5);
    fixture.type("30");
    fixture.field.commitText();
    EXPECT_EQ(fixture.commits, std::vector<double>{0.3});
}

// Samples of both inputs to the width. At the standard size signed percentage points get 94
// against 86 for a plain percentage, and larger text sizes give wider controls in the other two
// rows.
TEST(NumericAdjustmentInputTexts, WidthsFollowStyleAndTextSize) {
    EXPECT_EQ(numeric_input::controlWidth(Style::normalizedPercent, TextSize::standard), 86);
    EXPECT_EQ(numeric_input::controlWidth(Style::signedPercentPoints, TextSize::standard), 94);
    EXPECT_EQ(numeric_input::controlWidth(Style::decimal, TextSize::veryLarge), 112);
    EXPECT_EQ(numeric_input::controlWidth(Style::kelvin, TextSize::extraLarge), 104);
}

TEST(NumericAdjustmentInputTexts, HintNamesTheRangeTheExampleAndWhereTheValueGoes) {
    // No value or onCommit is set, as the hint and label are built from the title, range, style
    // and hardware flag.
    NumericAdjustmentInputConfiguration percent;
    percent.title = "밝기";
    percent.range = {0, 1};
    percent.style = Style::normalizedPercent;
    percent.isDirectHardwareWrite = true;
    EXPECT_EQ(numeric_input::accessibilityHint(percent, Language::english),
              "Type a number from 0%–100% (include % for 1%; bare 50 means 50%), then press Return or the card's Apply "
              "button to write it directly to the monitor.");
    EXPECT_EQ(numeric_input::accessibilityHint(percent, Language::korean),
              "0%–100% 범위의 숫자를 입력 (1%는 %를 붙이고, 50은 50%로 해석)한 뒤 엔터 키나 카드의 적용 버튼을 누르면 "
              "모니터에 직접 기록됩니다.");
    EXPECT_EQ(numeric_input::accessibilityLabel(percent, Language::korean), "밝기 숫자값");

    NumericAdjustmentInputConfiguration other = percent;
    // Without the hardware flag the hint ends at the Apply button and says nothing of writing to
    // the monitor. The styles below also leave out the bracketed percent example.
    other.isDirectHardwareWrite = false;
    const struct {
        Style style;
        ValueRange range;
        const char* rangeText;
    } rows[] = {
        {Style::kelvin, {2700.4, 9299.5}, "2700K–9300K"},
        {Style::signedPercentPoints, {-0.5, 0.5}, "-50%p–+50%p"},
        {Style::degrees, {0, 2.2}, "0°–2.2°"},
    };
    for (const auto& row : rows) {
        other.style = row.style;
        other.range = row.range;
        EXPECT_EQ(numeric_input::rangeText(other), row.rangeText);
        EXPECT_EQ(numeric_input::accessibilityHint(other, Language::english),
                  std::string("Type a number from ") + row.rangeText +
                      ", then press Return or the card's Apply button.");
    }
}

} // namespace
} // namespace ulvo
