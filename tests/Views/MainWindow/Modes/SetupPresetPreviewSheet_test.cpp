/*
 * Exercises the sheet that reviews what a desk setup would change before it is applied. The
 * fixture supplies the setups: savedDeskSetup() gives one whose modes are all current, and
 * withOneModeSwitch() turns it into one with a single change. makeReviewSheet() builds a sheet
 * whose two callbacks write into a SheetOutcome, so a test presses buttons or keys and then reads
 * the counts. Whether "적용" is offered depends on both the setup and the host passed in. Language
 * changes go through the store and reach the sheet once the queue has run.
 */
#include "Views/MainWindow/Modes/SetupPresetPreviewSheet.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "Views/MainWindow/Modes/ModesViewFixture.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/ViewScreenshots.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {
namespace {

using SetupPresetPreviewSheetTest = ModesViewFixture;

// Records what a sheet reported. These are counts rather than flags, so a callback that fires
// twice is seen as 2; confirmedID stays empty until a confirm arrives.
struct SheetOutcome {
    int cancels = 0;
    int confirms = 0;
    std::string confirmedID;
};

// Both callbacks hold `outcome` by reference, so it must outlive the sheet. The tests declare the
// outcome before the sheet, which makes the sheet go first.
std::unique_ptr<SetupPresetPreviewSheet> makeReviewSheet(ViewContext& context, const DisplaySetupPreset& setup,
                                                         SetupPresetReviewHost host, SheetOutcome& outcome) {
    return std::make_unique<SetupPresetPreviewSheet>(
        context, setup, host, [&outcome] { ++outcome.cancels; },
        [&outcome](const DisplaySetupPreset& preset) {
            ++outcome.confirms;
            outcome.confirmedID = preset.id;
        });
}

TEST_F(SetupPresetPreviewSheetTest, ApplyReportsTheSetupOnceAndCancelReportsNothingElse) {
    const auto setup = withOneModeSwitch(savedDeskSetup("책상"));
    ASSERT_TRUE(setup.has_value()) << "the simulated world offers a second mode";

    SheetOutcome applied;
    auto sheet = makeReviewSheet(*context, *setup, SetupPresetReviewHost::modesPage, applied);
    sheet->show();
    ASSERT_FALSE(sheet->applyButton().isHidden());
    // The tile at index 1 counts mode changes. withOneModeSwitch() alters one target and leaves
    // the others at their current modes, hence 1.
    EXPECT_EQ(sheet->tileValueLabels()[1]->text(), QStringLiteral("해상도/주사율 1개"));
    sheet->applyButton().click();
    // The first click has already closed the sheet; a second one, as in a fast double click, must
    // not raise the count to 2.
    sheet->applyButton().click();
    EXPECT_EQ(applied.confirms, 1);
    EXPECT_EQ(applied.cancels, 0);
    // Switching the mode in the copy leaves its id alone, so the sheet must report the id the
    // setup was saved with.
    EXPECT_EQ(applied.confirmedID, setup->id);
    EXPECT_FALSE(sheet->isVisible());

    SheetOutcome cancelled;
    // Replaces the first sheet, which is destroyed here while the outcome it refers to is still
    // alive. A fresh outcome keeps the two counts apart.
    sheet = makeReviewSheet(*context, *setup, SetupPresetReviewHost::modesPage, cancelled);
    sheet->show();
    sheet->cancelButton().click();
    EXPECT_EQ(cancelled.cancels, 1);
    EXPECT_EQ(cancelled.confirms, 0);
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(SetupPresetPreviewSheetTest, EscapeCancelsAndReturnAppliesOnlyWhenApplyIsOffered) {
    const auto switching = withOneModeSwitch(savedDeskSetup("책상"));
    ASSERT_TRUE(switching.has_value());
    // Saved from the displays as they are and not altered, so applying it would switch nothing.
    const auto unchanged = savedDeskSetup("그대로");

    // A setup, the host showing it, the key pressed, and how often each callback should then have
    // run.
    struct KeyCase {
        const char* label;
        DisplaySetupPreset setup;
        SetupPresetReviewHost host;
        int key;
        int cancels;
        int confirms;
    };
    // Return confirms in the second case alone. The third has the same host but nothing to switch;
    // the fourth has a real switch but a host that cannot apply. In both, Return must not count as
    // a cancel either.
    const KeyCase cases[] = {
        {"escape", *switching, SetupPresetReviewHost::modesPage, Qt::Key_Escape, 1, 0},
        {"return with apply", *switching, SetupPresetReviewHost::modesPage, Qt::Key_Return, 0, 1},
        {"return, nothing to switch", unchanged, SetupPresetReviewHost::modesPage, Qt::Key_Return, 0, 0},
        {"return, no-display page", *switching, SetupPresetReviewHost::noDisplayModesPage, Qt::Key_Return, 0, 0},
    };
    for (const auto& item : cases) {
        SheetOutcome outcome;
        auto sheet = makeReviewSheet(*context, item.setup, item.host, outcome);
        sheet->show();
        // The key goes to the sheet itself, not to one of its buttons, so this covers the sheet's
        // own handling of it.
        sendKey(*sheet, item.key);
        EXPECT_EQ(outcome.cancels, item.cancels) << item.label;
        EXPECT_EQ(outcome.confirms, item.confirms) << item.label;
    }
}

// Return presses the button the user moved the focus to: "취소" cancels, "적용" applies.
TEST_F(SetupPresetPreviewSheetTest, ReturnPressesTheFocusedButton) {
    const auto switching = withOneModeSwitch(savedDeskSetup("책상"));
    ASSERT_TRUE(switching.has_value());
    // Which button takes the focus, and the counts that the same Return key should then give.
    struct FocusCase {
        const char* label;
        bool onCancel;
        int cancels;
        int confirms;
    };
    for (const FocusCase item : {FocusCase{"cancel", true, 1, 0}, FocusCase{"apply", false, 0, 1}}) {
        SheetOutcome outcome;
        auto sheet = makeReviewSheet(*context, *switching, SetupPresetReviewHost::modesPage, outcome);
        sheet->show();
        // QApplication::focusWidget() answers for the active window, so the sheet is made active
        // before the focus is moved and checked.
        QApplication::setActiveWindow(sheet.get());
        QPushButton& button = item.onCancel ? sheet->cancelButton() : sheet->applyButton();
        button.setFocus(Qt::TabFocusReason);
        // Stops here if the focus did not arrive; otherwise the counts below would say nothing
        // about a focused button.
        ASSERT_EQ(QApplication::focusWidget(), &button) << item.label;
        sendKey(button, Qt::Key_Return);
        EXPECT_EQ(outcome.cancels, item.cancels) << item.label;
        EXPECT_EQ(outcome.confirms, item.confirms) << item.label;
    }
}

// A desk setup whose modes are all current changes nothing: the tile of changes is drawn and counts
// zero, in either language, beside the note that stands in place of "적용".
TEST_F(SetupPresetPreviewSheetTest, NothingToChangeCountsZeroInTheTileOfChanges) {
    // Its modes are the current ones, so the expected count is zero, written as "0개" in Korean and
    // ": 0" in English.
    const auto unchanged = savedDeskSetup("그대로");
    const struct {
        Language language;
        QString tile;
    } cases[] = {{Language::korean, QStringLiteral("해상도/주사율 0개")},
                 {Language::english, QStringLiteral("Resolution/refresh rate: 0")}};
    for (const auto& item : cases) {
        // Set before the sheet is built, because its minimum width is read below and depends on
        // the language of its texts.
        store().storedSettings().setLanguage(item.language);
        queue().runUntilIdle();
        // Opened in the language it is read in, at the narrowest width that language allows.
        SheetOutcome outcome;
        auto sheet = makeReviewSheet(*context, unchanged, SetupPresetReviewHost::modesPage, outcome);
        sheet->resize(sheet->minimumSize().width(), 900);
        sheet->show();
        // Lets the posted layout requests run, so that the label sizes measured below are the
        // final ones.
        QApplication::processEvents();
        // Guards the access at index 1 that follows.
        ASSERT_EQ(sheet->tileValueLabels().size(), 3u) << rawValue(item.language);
        const QLabel* tile = sheet->tileValueLabels()[1];
        EXPECT_EQ(tile->text(), item.tile);
        EXPECT_TRUE(tile->isVisible()) << rawValue(item.language);
        EXPECT_FALSE(sheet->noApplyLabel().isHidden()) << "the note says nothing will change";
        const auto offenders = labelsThatDoNotFit(*sheet);
        EXPECT_TRUE(offenders.empty()) << rawValue(item.language) << "\n" << labelFitReport(offenders);
    }
}

TEST_F(SetupPresetPreviewSheetTest, TheNoDisplayHostNeverOffersApply) {
    // The setup holds a real switch, so the missing "적용" below is due to the host and not to an
    // empty list of changes.
    const auto setup = withOneModeSwitch(savedDeskSetup("책상"));
    ASSERT_TRUE(setup.has_value());
    SheetOutcome outcome;
    auto sheet = makeReviewSheet(*context, *setup, SetupPresetReviewHost::noDisplayModesPage, outcome);
    sheet->show();
    EXPECT_TRUE(sheet->applyButton().isHidden());
    EXPECT_FALSE(sheet->noApplyLabel().isHidden());
    // The note takes the place of the button and gives the host's reason, rather than saying that
    // nothing will change.
    EXPECT_EQ(sheet->noApplyLabel().text(), QStringLiteral("적용할 디스플레이 없음"));
    // Clicking a hidden button programmatically still must not apply.
    sheet->applyButton().click();
    EXPECT_EQ(outcome.confirms, 0);
}

TEST_F(SetupPresetPreviewSheetTest, FollowsTheLanguageWhileOpen) {
    const auto setup = withOneModeSwitch(savedDeskSetup("Desk"));
    ASSERT_TRUE(setup.has_value());
    SheetOutcome outcome;
    auto sheet = makeReviewSheet(*context, *setup, SetupPresetReviewHost::modesPage, outcome);
    sheet->show();
    // The sheet opens in Korean, the language in effect before this test sets one. The setup's
    // name follows the dash and must come through the switch untouched.
    EXPECT_EQ(sheet->titleLabel().text(), QStringLiteral("바뀔 내용 미리보기 — Desk"));
    // The same sheet stays open from here on; its texts must change in place once the queue has
    // delivered the new language.
    store().storedSettings().setLanguage(Language::english);
    queue().runUntilIdle();
    EXPECT_EQ(sheet->titleLabel().text(), QStringLiteral("Review changes — Desk"));
    EXPECT_EQ(sheet->applyButton().text(), QStringLiteral("Apply"));
    ASSERT_EQ(sheet->tileValueLabels().size(), 3u);
    EXPECT_EQ(sheet->tileValueLabels()[1]->text(), QStringLiteral("Resolution/refresh rate: 1"));
    // Switching the language must neither drop nor double rows: there is still one drawn row for
    // each row of the review.
    EXPECT_EQ(sheet->planRows().size(), sheet->review().rows.size());
}

// The language switched while the sheet is open, at the narrowest width it was opened at: every
// text takes the lines it needs in the new language, and in the first again, once the window has
// laid itself out.
TEST_F(SetupPresetPreviewSheetTest, EveryTextStaysWholeThroughALanguageSwitchWhileOpen) {
    const auto switching = withOneModeSwitch(savedDeskSetup("책상 구성"));
    ASSERT_TRUE(switching.has_value());
    // A setup, the language the sheet opens in, and the one it is switched to while open.
    struct SwitchCase {
        const char* name;
        DisplaySetupPreset setup;
        Language opened;
        Language switched;
    };
    // Each kind of setup is opened once in each language, since the width fixed at opening differs
    // with the language and the other language's texts then have to fit into it.
    const SwitchCase cases[] = {
        {"nothing to change, opened in Korean", savedDeskSetup("그대로"), Language::korean, Language::english},
        {"nothing to change, opened in English", savedDeskSetup("그대로"), Language::english, Language::korean},
        {"a mode switch, opened in Korean", *switching, Language::korean, Language::english},
        {"a mode switch, opened in English", *switching, Language::english, Language::korean},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        store().storedSettings().setLanguage(item.opened);
        queue().runUntilIdle();
        SheetOutcome outcome;
        auto sheet = makeReviewSheet(*context, item.setup, SetupPresetReviewHost::modesPage, outcome);
        // The width is taken from the opening language and not set again, so after a switch longer
        // texts have to wrap onto more lines.
        sheet->resize(sheet->minimumSize().width(), 900);
        sheet->show();
        QApplication::processEvents();
        // There and back: a sheet opened in Korean is measured in English and then in Korean
        // again, which also catches heights left over from the other language.
        for (const Language language : {item.switched, item.opened}) {
            store().storedSettings().setLanguage(language);
            queue().runUntilIdle();
            // A label's new height reaches the window one layout a turn of the event loop.
            for (int turn = 0; turn < 4; ++turn) QApplication::processEvents();
            // Measured after each switch, so a failure names the language in which a text was cut.
            const auto offenders = labelsThatDoNotFit(*sheet);
            EXPECT_TRUE(offenders.empty()) << rawValue(language) << "\n" << labelFitReport(offenders);
        }
    }
}

TEST_F(SetupPresetPreviewSheetTest, ScreenshotsInBothLanguagesAndSchemesFitTheirTexts) {
    const auto setup = withOneModeSwitch(savedDeskSetup("책상 구성"));
    ASSERT_TRUE(setup.has_value());
    struct Look {
        Language language;
        Appearance appearance;
        const char* name;
    };
    const Look looks[] = {
        {Language::korean, Appearance::light, "ko-light"},
        {Language::english, Appearance::light, "en-light"},
        {Language::korean, Appearance::dark, "ko-dark"},
        {Language::english, Appearance::dark, "en-dark"},
    };
    // Builds a new sheet for each look once its language and appearance are in effect, so every
    // picture shows a sheet opened in that look.
    for (const auto& look : looks) {
        store().storedSettings().setLanguage(look.language);
        store().storedSettings().setAppearance(look.appearance);
        queue().runUntilIdle();
        SheetOutcome outcome;
        auto sheet = makeReviewSheet(*context, *setup, SetupPresetReviewHost::modesPage, outcome);
        // The narrowest width the sheet allows in this language, where texts are most likely to be
        // cut.
        sheet->resize(sheet->minimumSize().width(), 900);
        sheet->show();
        QApplication::processEvents();
        const auto offenders = labelsThatDoNotFit(*sheet);
        EXPECT_TRUE(offenders.empty()) << look.name << "\n" << labelFitReport(offenders);
        // Saved even when the fit check above has failed, since EXPECT does not end the test, so
        // the picture can be looked at beside the report.
        EXPECT_TRUE(saveViewScreenshot(*sheet, std::string("setup-preset-review-") + look.name)) << look.name;
    }
}

} // namespace
} // namespace ulvo::test
