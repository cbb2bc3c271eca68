#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QScrollArea>
#include <string>

#include "Views/Components/SegmentedPicker.h"
#include "Views/Settings/SettingsAppearanceCard.h"
#include "Views/Settings/SettingsViewFixture.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/SimulatedDisplayMove.h"
#include "Views/Support/ViewScreenshots.h"
#include "Views/Components/RecentChangeRecoveryPromptView.h"
#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Models/Layout/DisplayLayoutDrift.h"
#include "Models/Layout/DisplayLayoutRestoreResult.h"
#include "Models/Schedules/ProfileScheduleProblemFormatter.h"
#include "Services/DisplayStore/ProfileScheduler.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/StatusPill.h"
#include "Views/Settings/SettingsAutomationCard.h"

namespace ulvo::test {

namespace {

using SettingsViewScreenshotsTest = SettingsViewFixture;

// Both languages, both schemes, every text size at the window's own width for that size: no text
// of any card is cut off, and the whole scrolled column is saved.
TEST_F(SettingsViewScreenshotsTest, EveryLookFitsItsTexts) {
    struct SettingsLook {
        Language language;
        Appearance appearance;
        TextSize textSize;
        const char* name;
    };
    const SettingsLook looks[] = {
        {Language::korean, Appearance::light, TextSize::standard, "ko-light-standard"},
        {Language::english, Appearance::light, TextSize::standard, "en-light-standard"},
        {Language::korean, Appearance::dark, TextSize::standard, "ko-dark-standard"},
        {Language::english, Appearance::dark, TextSize::standard, "en-dark-standard"},
        {Language::korean, Appearance::light, TextSize::veryLarge, "ko-light-veryLarge"},
        {Language::english, Appearance::dark, TextSize::veryLarge, "en-dark-veryLarge"},
        // The sizes between, where a text that fits at both ends can still be cut.
        {Language::korean, Appearance::dark, TextSize::large, "ko-dark-large"},
        {Language::english, Appearance::light, TextSize::large, "en-light-large"},
        {Language::korean, Appearance::light, TextSize::extraLarge, "ko-light-extraLarge"},
        {Language::english, Appearance::dark, TextSize::extraLarge, "en-dark-extraLarge"},
    };
    view->show();
    for (const auto& look : looks) {
        store().storedSettings().setLanguage(look.language);
        store().storedSettings().setAppearance(look.appearance);
        store().storedSettings().setTextSize(look.textSize);
        settle();
        view->resize(static_cast<int>(settingsWindowMinimumWidth(look.textSize)), 700);
        settle();
        const auto offenders = labelsThatDoNotFit(*view);
        EXPECT_TRUE(offenders.empty()) << look.name << "\n" << labelFitReport(offenders);
        // The pickers may shrink a label before eliding it; the size names must show whole.
        auto& sizes = view->appearanceCard().textSizePicker();
        for (int index = 0; index < sizes.count(); ++index) {
            EXPECT_GE(sizes.segment(index)->width(), sizes.segment(index)->sizeHint().width())
                << look.name << " " << sizes.segment(index)->text().toStdString();
        }
        EXPECT_TRUE(saveViewScreenshot(*view, std::string("settings-window-") + look.name)) << look.name;
        EXPECT_TRUE(saveViewScreenshot(*view->scrollArea().widget(), std::string("settings-content-") + look.name))
            << look.name;
    }
}

// A stock Debian draws Latin text in DejaVu Sans, wider than Noto, and Korean in the package's
// Hangul font: with those, in both languages at every text size at the window's width, no text is
// cut, the text size names show whole (they had shown "Standa…") and the schedules title wraps
// rather than losing its count (it had shown "Profile schedules & system tr…").
TEST_F(SettingsViewScreenshotsTest, WithDebiansDefaultFontsNoTextIsCut) {
    if (!QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans"))) GTEST_SKIP() << "DejaVu Sans is not installed";
    const QFont machineFont = QApplication::font();
    QFont dejaVu = machineFont;
    dejaVu.setFamilies({QStringLiteral("DejaVu Sans")});
    QApplication::setFont(dejaVu);
    struct RestoreFont {
        QFont font;
        ~RestoreFont() { QApplication::setFont(font); }
    } restore{machineFont};
    view->show();
    for (const auto language : {Language::english, Language::korean}) {
        for (const auto size : textSizeAllCases) {
            const std::string name = std::string(language == Language::english ? "en-" : "ko-") +
                                     std::to_string(static_cast<int>(size));
            SCOPED_TRACE(name);
            store().storedSettings().setLanguage(language);
            store().storedSettings().setTextSize(size);
            settle();
            view->resize(static_cast<int>(settingsWindowMinimumWidth(size)), 700);
            settle();
            const auto offenders = labelsThatDoNotFit(*view);
            EXPECT_TRUE(offenders.empty()) << labelFitReport(offenders);
            auto& sizes = view->appearanceCard().textSizePicker();
            for (int index = 0; index < sizes.count(); ++index) {
                EXPECT_GE(sizes.segment(index)->width(), sizes.segment(index)->sizeHint().width())
                    << sizes.segment(index)->text().toStdString();
            }
            const auto& schedules = view->automationCard().scheduleGroup();
            const QString title = schedules.titleButton()->text();
            EXPECT_EQ(schedules.titleLinesAsDrawn().join(u' ').toStdString(), title.toStdString());
            EXPECT_TRUE(saveViewScreenshot(*view->scrollArea().widget(), "settings-dejavu-" + name));
        }
    }
}

// With a layout protected, the display card's three buttons take longer titles: they still show
// whole inside the card and the window (they had cut the third title and widened the column past
// the window's edge, out of reach), in both languages at the smallest and largest text.
TEST_F(SettingsViewScreenshotsTest, TheProtectedLayoutsButtonsFitTheWindowAtEveryTextSize) {
    store().deskArrangement().saveProtectedDisplayLayout();
    view->show();
    for (const auto language : {Language::english, Language::korean}) {
        for (const auto size : {TextSize::standard, TextSize::veryLarge}) {
            const std::string name = std::string(language == Language::english ? "en" : "ko") + "-" +
                                     (size == TextSize::standard ? "standard" : "veryLarge");
            SCOPED_TRACE(name);
            store().storedSettings().setLanguage(language);
            store().storedSettings().setTextSize(size);
            settle();
            view->resize(static_cast<int>(settingsWindowMinimumWidth(size)), 700);
            settle();
            ASSERT_TRUE(state().protectedDisplayLayout.value().has_value());
            const auto offenders = labelsThatDoNotFit(*view);
            EXPECT_TRUE(offenders.empty()) << labelFitReport(offenders);
            EXPECT_TRUE(saveViewScreenshot(*view->scrollArea().widget(), "settings-protected-layout-" + name));
        }
    }
}

// A restored layout's offer to undo it, across the foot of the settings window: at the window's own
// width and 1300 px wide (a tiling desktop or a maximised window does not keep the window's size),
// in both languages at the smallest and largest text, expanded and condensed, every text of the
// card shows whole and none is drawn over another. A clipped "Ke…" had stood right of "Keep This
// Setting" at 1300 px.
TEST_F(SettingsViewScreenshotsTest, TheLayoutRestoresOfferFitsItsTextsAtEveryWidth) {
    store().deskArrangement().saveProtectedDisplayLayout();
    settle();
    ASSERT_TRUE(moveSimulatedDisplayFromOutside(state().displays.value().at(1)));
    store().refresh(RefreshIntent::explicitUserRefresh);
    ASSERT_TRUE(queue().runUntil([this] { return !store().deskArrangement().protectedDisplayLayoutDrift().empty(); }));
    (void)store().deskArrangement().restoreProtectedDisplayLayout();
    settle();
    ASSERT_TRUE(state().recentChangeRecoveryPrompt.value().has_value());
    view->show();
    auto& offer = view->recoveryPrompt();
    for (const bool condensed : {false, true}) {
        if (condensed) {
            queue().advance(9);
            settle();
        }
        for (const auto language : {Language::english, Language::korean}) {
            for (const auto size : {TextSize::standard, TextSize::veryLarge}) {
                store().storedSettings().setLanguage(language);
                store().storedSettings().setTextSize(size);
                settle();
                for (const int width : {static_cast<int>(settingsWindowMinimumWidth(size)), 1300}) {
                    const std::string name = std::string(language == Language::english ? "en-" : "ko-") +
                                             (size == TextSize::standard ? "standard-" : "veryLarge-") +
                                             std::to_string(width) + (condensed ? "-condensed" : "");
                    SCOPED_TRACE(name);
                    view->resize(width, 700);
                    settle();
                    ASSERT_TRUE(offer.isVisible());
                    ASSERT_EQ(offer.isShowingCondensedCard(), condensed);
                    const auto offenders = labelsThatDoNotFit(offer);
                    EXPECT_TRUE(offenders.empty()) << labelFitReport(offenders);
                    EXPECT_TRUE(saveViewScreenshot(*view, "settings-layout-offer-" + name)) << name;
                }
            }
        }
    }
}

// Two schedules that will run and one that cannot: the automation card's schedules
// title and its "needs attention" pill share one row, the pill never drawn over the title (in
// English at the window's width they had covered each other), in both languages at every text size
// and at the window's width and a narrower one, where the title is shortened instead.
TEST_F(SettingsViewScreenshotsTest, TheSchedulesTitleGivesWayToItsPillInEveryLook) {
    store().profileScheduler().saveProfileSchedule("아침", "work", ProfileSchedule::Wake{});
    store().profileScheduler().saveProfileSchedule("점심", "work", ProfileSchedule::Wake{});
    settle();
    view->show();
    auto& card = view->automationCard();
    for (const auto language : {Language::english, Language::korean}) {
        for (const auto size : textSizeAllCases) {
            store().storedSettings().setLanguage(language);
            store().storedSettings().setTextSize(size);
            settle();
            const int windowWidth = static_cast<int>(settingsWindowMinimumWidth(size));
            for (const int width : {windowWidth, windowWidth - 120}) {
                const std::string name = std::string(language == Language::english ? "en-" : "ko-") +
                                         std::to_string(static_cast<int>(size)) + "-" + std::to_string(width);
                SCOPED_TRACE(name);
                view->resize(width, 700);
                settle();
                // The pill as the card shows it for a schedule that cannot run (the store keeps
                // such a schedule only when read from settings made elsewhere).
                card.problemPill().setText(QString::fromStdString(ProfileScheduleProblemFormatter::label(1, language)));
                card.problemPill().show();
                settle();
                ASSERT_TRUE(card.problemPill().isVisible());
                const auto overlaps = textsDrawnOverEachOther(card);
                EXPECT_TRUE(overlaps.empty()) << labelFitReport(overlaps);
                // The pill is whole, on the title's row.
                QAbstractButton& title = *card.scheduleGroup().titleButton();
                const QRect pill(card.problemPill().mapTo(&card, QPoint(0, 0)), card.problemPill().size());
                const QRect row(title.mapTo(&card, QPoint(0, 0)), title.size());
                EXPECT_GE(card.problemPill().width(), card.problemPill().sizeHint().width());
                EXPECT_TRUE(pill.top() < row.bottom() && row.top() < pill.bottom()) << "one row";
                EXPECT_GE(pill.left() - row.right() - 1, 6);
                EXPECT_TRUE(saveViewScreenshot(card, "settings-automation-schedules-" + name)) << name;
            }
        }
    }
}

} // namespace
} // namespace ulvo::test
