#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Models/DDC/DDCReliabilitySummary.h"
#include "Models/MainWindow/Support/SupportWindowRequests.h"
#include "Models/Preferences/TextSize.h"
#include "Models/RecoveryJournal/RecoveryJournalLine.h"
#include "Models/Navigation/MainWindowNavigationRequests.h"
#include "Services/DisplayStore/ColorRecovery.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/RecoveryJournalSummaryView.h"
#include "Views/Components/SupportChipButton.h"
#include "Views/MainWindow/DisplayReferenceCard.h"
#include "Views/MainWindow/Support/HealthCheckWizardView.h"
#include "Views/MainWindow/Support/SupportConnectedDisplayList.h"
#include "Views/MainWindow/Support/SupportDiagnosticsSection.h"
#include "Views/MainWindow/Support/SupportRecoverySectionView.h"
#include "Views/MainWindow/Support/SupportRowButton.h"
#include "Views/MainWindow/Support/SupportStatusPillView.h"
#include "Views/MainWindow/Support/SupportUnavailableContentView.h"
#include "Views/MainWindow/Support/SupportPageOnSimulatedWorld.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/SimulatedDisplayRename.h"

namespace ulvo {
namespace {

using SupportPageViewTest = ulvo::test::SupportPageOnSimulatedWorld;
using RecoveryAction = SupportRecoveryAction;

// The recovery section's flow on the real store: every way back changes the display's effect
// state, and the cards follow it.
TEST_F(SupportPageViewTest, RecoveryCardsSuspendResumeCompareAndUndoThroughTheStore) {
    const DisplayID display = firstDisplayID();
    store().softwareColor().updateColorAdjustment(display,
                                                  [](ColorAdjustment& adjustment) { adjustment.contrast = 0.8; });
    buildSupportPage(display, MainWindowTarget::supportRecovery);
    auto& section = page().recoverySection();
    const auto mode = [&] { return store().colorRecovery().recoverySnapshot(display)->mode; };
    const auto click = [&](RecoveryAction action) {
        auto* button = section.button(action);
        ASSERT_NE(button, nullptr) << static_cast<int>(action);
        ASSERT_TRUE(button->isEnabled()) << static_cast<int>(action);
        button->click();
        settle();
    };
    ASSERT_TRUE(store().colorRecovery().recoverySnapshot(display).has_value());
    EXPECT_TRUE(section.button(RecoveryAction::undoLastChange)->isEnabled());

    click(RecoveryAction::suspendEffect);
    EXPECT_EQ(mode(), EffectRecoveryMode::suspended);
    EXPECT_EQ(section.button(RecoveryAction::suspendEffect), nullptr);
    EXPECT_FALSE(section.button(RecoveryAction::enterStockComparison)->isEnabled())
        << "the store refuses a comparison while suspended";
    click(RecoveryAction::resumeEffect);
    EXPECT_EQ(mode(), EffectRecoveryMode::active);

    click(RecoveryAction::enterStockComparison);
    EXPECT_EQ(mode(), EffectRecoveryMode::comparingStock);
    EXPECT_EQ(state().statusMessage.value(), "시스템 기본에 가까운 색상과 비교 중 — 저장값은 유지됩니다");
    EXPECT_TRUE(section.button(RecoveryAction::suspendEffect)->isEnabled());
    click(RecoveryAction::exitStockComparison);
    EXPECT_EQ(mode(), EffectRecoveryMode::active);

    click(RecoveryAction::undoLastChange);
    EXPECT_EQ(store().softwareColor().colorAdjustment(display).contrast, 1.0) << "the edit is undone";
    EXPECT_FALSE(section.button(RecoveryAction::undoLastChange)->isEnabled());
    EXPECT_EQ(section.content().effectCards[2].detail, "아직 되돌릴 Ulvo 색상 변경이 없습니다.");

    // With the correction off the comparison card cannot be pressed, and says why.
    store().storedSettings().setSoftwareColorCorrectionEnabled(false);
    settle();
    auto* compare = section.button(RecoveryAction::enterStockComparison);
    EXPECT_FALSE(compare->isEnabled());
    EXPECT_EQ(compare->toolTip().toStdString(), "조정한 색감 적용이 꺼져 있어 이미 앱 보정 없이 보고 있습니다.");
}

// A section of the page is rebuilt whenever what it shows changes: after a press of one of its own
// cards, or when the store's background work publishes the displays or their monitor states. The
// page stays where it was and the focus stays in its place (Qt would hand the focus of a hidden
// control on to the next one of the window and scroll the page to it).
// A recent change shows its whole summary, wrapped onto as many lines as its row needs, in both
// languages at the standard and the largest text: it had been cut with "…" ("내장 디스플레이의 색상 조정
// 변…") while the display's name, which the summary already says, stood again beside it. A target
// the summary does not name still shows. The row takes the keyboard focus, and reached by the
// keyboard it shows its whole record (the full time, the outcome, the detail) on screen until the
// focus moves on.
TEST_F(SupportPageViewTest, ARecentChangeShowsItsWholeSummaryAndSaysItsDisplayOnce) {
    const DisplayID display = firstDisplayID();
    store().softwareColor().updateColorAdjustment(display,
                                                  [](ColorAdjustment& adjustment) { adjustment.contrast = 0.8; });
    store().softwareColor().updateColorAdjustment(display,
                                                  [](ColorAdjustment& adjustment) { adjustment.contrast = 0.9; });
    for (const auto language : {Language::korean, Language::english}) {
        for (const auto size : {TextSize::standard, TextSize::veryLarge}) {
            SCOPED_TRACE(std::string(language == Language::english ? "en-" : "ko-") +
                         (size == TextSize::standard ? "standard" : "largest"));
            store().storedSettings().setLanguage(language);
            store().storedSettings().setTextSize(size);
            buildSupportPage(display, MainWindowTarget::supportRecovery, QSize(720, 900));
            const auto& entries = state().recoveryJournal.value().entries;
            const auto rows = page().journal().rows();
            ASSERT_FALSE(rows.empty());
            int namedOnce = 0;
            for (std::size_t index = 0; index < rows.size() && index < entries.size(); ++index) {
                RecoveryJournalEntryRow& row = *rows[index];
                const auto line = RecoveryJournalLine::make(entries[index], language,
                                                            static_cast<int>(state().displays.value().size()));
                EXPECT_EQ(row.summaryLabel().text().toStdString(), line.summary) << "the summary is cut";
                EXPECT_EQ(row.targetLabel().isVisible(), !line.summaryNamesTarget) << line.summary;
                if (line.summaryNamesTarget) ++namedOnce;
                EXPECT_TRUE(row.toolTip().contains(QString::fromStdString(line.detail))) << row.toolTip().toStdString();
            }
            EXPECT_GT(namedOnce, 0) << "no summary named its display";
            const auto offenders = ulvo::test::labelsThatDoNotFit(page().journal());
            EXPECT_TRUE(offenders.empty()) << ulvo::test::labelFitReport(offenders);

            RecoveryJournalEntryRow& first = *rows.front();
            QApplication::setActiveWindow(first.window());
            first.setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            EXPECT_TRUE(QToolTip::isVisible()) << "the focused row shows its whole record";
            EXPECT_EQ(QToolTip::text(), first.toolTip());
            page().journal().setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            EXPECT_FALSE(QToolTip::isVisible() && QToolTip::text() == first.toolTip())
                << "the help goes with the focus";
            form.reset();
        }
    }
}

TEST_F(SupportPageViewTest, RebuiltSectionsKeepThePageStillAndTheFocusInPlace) {
    const DisplayID display = firstDisplayID();
    store().softwareColor().updateColorAdjustment(display,
                                                  [](ColorAdjustment& adjustment) { adjustment.contrast = 0.8; });
    buildSupportPage(display, MainWindowTarget::supportRecovery);
    ASSERT_TRUE(form->isActiveWindow());
    auto& bar = *form->scrollArea().verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0) << "the page must be taller than the view for this test";

    // The keyboard presses "suspend" on the recovery section: its card turns into "resume".
    auto& section = page().recoverySection();
    QWidget* suspend = section.button(RecoveryAction::suspendEffect);
    ASSERT_NE(suspend, nullptr);
    suspend->setFocus();
    int scrolled = bar.value();
    sendKey(*suspend, Qt::Key_Space);
    settle();
    ASSERT_EQ(store().colorRecovery().recoverySnapshot(display)->mode, EffectRecoveryMode::suspended);
    EXPECT_EQ(bar.value(), scrolled);
    EXPECT_EQ(QApplication::focusWidget(), section.button(RecoveryAction::resumeEffect));

    // A display row of the status column has the focus when the list is built again.
    auto& list = page().connectedDisplayList();
    ASSERT_GE(list.rowButtons().size(), 2u);
    QWidget* oldRow = list.rowButtons()[1];
    oldRow->setFocus();
    scrolled = bar.value();
    context->setSystemColorScheme(ColorScheme::dark);
    settle();
    ASSERT_NE(list.rowButtons()[1], oldRow) << "the list was not rebuilt";
    EXPECT_EQ(bar.value(), scrolled);
    EXPECT_EQ(QApplication::focusWidget(), list.rowButtons()[1]);
}

// Both reset actions wait for the user's answer in the window's one confirmation queue; a second
// press while one is pending changes nothing, cancelling changes nothing, confirming runs once.
TEST_F(SupportPageViewTest, ResetActionsGoThroughTheConfirmationQueue) {
    const DisplayID display = firstDisplayID();
    store().softwareColor().updateColorAdjustment(display, [](ColorAdjustment& adjustment) { adjustment.gamma = 1.3; });
    buildSupportPage(display, MainWindowTarget::supportRecovery);
    auto& section = page().recoverySection();

    section.button(RecoveryAction::deleteSavedColorValues)->click();
    ASSERT_TRUE(confirmations->pending().value().has_value());
    const auto firstID = confirmations->pending().value()->id;
    EXPECT_EQ(confirmations->pending().value()->copy.title,
              "‘" + store().displayLabel(display) + "’의 저장 색상값을 삭제할까요?");
    section.button(RecoveryAction::restoreOutputColorCorrection)->click();
    EXPECT_EQ(confirmations->pending().value()->id, firstID) << "a second press is ignored";
    confirmations->cancelPending();
    settle();
    EXPECT_EQ(store().softwareColor().colorAdjustment(display).gamma, 1.3) << "cancelling deletes nothing";

    section.button(RecoveryAction::deleteSavedColorValues)->click();
    confirmations->confirmPending();
    settle();
    EXPECT_EQ(store().softwareColor().colorAdjustment(display), ColorAdjustment{}) << "the saved values are gone";
    EXPECT_EQ(state().statusMessage.value(), "이 디스플레이의 저장 색상값 삭제됨");

    section.button(RecoveryAction::restoreOutputColorCorrection)->click();
    EXPECT_EQ(confirmations->pending().value()->copy.confirmButtonTitle, "출력 색상 보정 복원");
    confirmations->confirmPending();
    settle();
    EXPECT_EQ(state().statusMessage.value(), "시스템 화면 출력 색상 보정 기본값으로 복원됨 — 저장값은 유지됨");
}

TEST_F(SupportPageViewTest, StatusColumnListsDisplaysSelectsOneAndRunsActionsThroughTheWindow) {
    const auto displays = state().displays.value();
    ASSERT_GE(displays.size(), 2u);
    buildSupportPage(displays[0].id);
    auto& list = page().connectedDisplayList();
    EXPECT_TRUE(page().connectedDisplayCard().isVisible());
    ASSERT_EQ(list.rowButtons().size(), displays.size());
    list.rowButtons()[1]->click();
    settle();
    EXPECT_EQ(state().selectedDisplayID.value(), displays[1].id);

    // The health check's way to the fine tuning goes through the window's own navigation.
    auto& diagnostics = page().diagnostics();
    ASSERT_TRUE(diagnostics.content().hasSummary);
    EXPECT_FALSE(diagnostics.detailsGroup().isExpanded()) << "the health check starts collapsed";
    SupportChipButton* fineTuning = nullptr;
    for (SupportChipButton* button : diagnostics.wizard().actionButtons()) {
        if (button->text() == "먼저 여기서 시작") fineTuning = button;
    }
    ASSERT_NE(fineTuning, nullptr);
    const auto selectedBefore = windowState.selectedTarget;
    fineTuning->click();
    EXPECT_EQ(navigations, std::vector<MainWindowTarget>{MainWindowTarget::adjustColorFineTuning});
    EXPECT_EQ(windowState.selectedTarget, selectedBefore) << "the page never sets the target itself";
    EXPECT_EQ(diagnostics.lastOutcome(), SupportActionOutcome::navigated);

    page().settingsButton().click();
    EXPECT_EQ(settingsOpened, 1);
}

TEST_F(SupportPageViewTest, SymptomsAskTheWindowOrTheGuide) {
    buildSupportPage(firstDisplayID());
    std::vector<std::string> targetRequests;
    const int targetToken = MainWindowNavigationRequests::addTargetRequestObserver(
        [&](const std::string& raw) { targetRequests.push_back(raw); });
    int guideRequests = 0;
    const int guideToken = SupportWindowRequests::addShowGettingStartedObserver([&] { ++guideRequests; });
    MainWindowNavigationRequests::setPendingTarget(std::nullopt);

    const auto& rows = page().symptomRows();
    ASSERT_EQ(rows.size(), 3u);
    rows[1]->click();
    EXPECT_EQ(targetRequests, std::vector<std::string>{"supportRecovery"});
    EXPECT_EQ(MainWindowNavigationRequests::pendingTarget(), MainWindowTarget::supportRecovery);
    MainWindowNavigationRequests::setPendingTarget(std::nullopt);
    rows[2]->click();
    EXPECT_EQ(guideRequests, 1);
    EXPECT_EQ(MainWindowNavigationRequests::pendingTarget(), std::nullopt) << "the guide leaves the slot alone";
    EXPECT_EQ(targetRequests.size(), 1u);

    store().storedSettings().setLanguage(Language::english);
    settle();
    EXPECT_EQ(page().symptomRows()[0]->accessibleName().toStdString(), "I can't see monitor brightness control");
    EXPECT_EQ(page().monitorSilenceNote().text().left(30).toStdString(), "A monitor that does not answer");
    MainWindowNavigationRequests::removeTargetRequestObserver(targetToken);
    SupportWindowRequests::removeShowGettingStartedObserver(guideToken);
}

// "Available adjustments" reads as labels in both languages: every title, status and button of
// the health check starts as a label does, for the built-in panel and for a monitor, never as a
// lower-case word lifted out of a sentence ("info", "monitor's own settings").
TEST_F(SupportPageViewTest, TheHealthCheckShowsLabelsNotWordsOutOfSentences) {
    ASSERT_TRUE(queue().runUntil([this] { return state().displays.value().size() == 3; }));
    const struct {
        Language language;
        std::vector<QString> expected;
    } languages[] = {
        {Language::english, {QStringLiteral("Monitor's own settings"), QStringLiteral("Info")}},
        {Language::korean, {QStringLiteral("모니터 자체 설정"), QStringLiteral("정보")}},
    };
    for (const auto& language : languages) {
        store().storedSettings().setLanguage(language.language);
        std::vector<QString> shown;
        // A copy: building the page runs the queue, which may publish a new list of displays.
        const auto displays = state().displays.value();
        for (const auto& display : displays) {
            buildSupportPage(display.id);
            auto& wizard = page().diagnostics().wizard();
            // The probe and write detail lines go on from the status above them, in lower case
            // ("responses 2 · no response 6"): they are the one exception.
            const auto summaries = state().ddcReliabilitySummaries.value();
            const auto summary = summaries.contains(display.id) ? summaries.at(display.id) : DDCReliabilitySummary{};
            const std::vector<std::string> detailLines{summary.probeDetailLabel(language.language),
                                                       summary.writeDetailLabel(language.language)};
            for (const auto* label : wizard.findChildren<QLabel*>()) {
                if (!label->isVisibleTo(&wizard) || label->text().isEmpty()) continue;
                shown.push_back(label->text());
                if (std::find(detailLines.begin(), detailLines.end(), label->text().toStdString()) != detailLines.end())
                    continue;
                EXPECT_FALSE(label->text().front().isLower()) << display.name << ": " << label->text().toStdString();
            }
            for (const auto* button : wizard.actionButtons()) {
                EXPECT_FALSE(button->text().front().isLower()) << display.name << ": " << button->text().toStdString();
            }
        }
        for (const auto& expected : language.expected) {
            EXPECT_NE(std::find(shown.begin(), shown.end(), expected), shown.end()) << expected.toStdString();
        }
    }
}

// Two monitors of one name: the health check's heading and its support lines name the one shown
// with what tells it apart, in both languages.
TEST_F(SupportPageViewTest, TheHealthCheckNamesAMonitorApartFromItsLookAlike) {
    ASSERT_TRUE(ulvo::test::renameSimulatedDisplay(queue(), store(), 3, "Ulvo Reference 27"));
    const struct {
        Language language;
        std::vector<std::string> expected;
    } languages[] = {
        {Language::korean, {"Ulvo Reference 27 (#3) · 외장 디스플레이", "• 현재 화면: Ulvo Reference 27 (#3)"}},
        {Language::english, {"Ulvo Reference 27 (#3) · External display", "• Current display: Ulvo Reference 27 (#3)"}},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(rawValue(language.language));
        store().storedSettings().setLanguage(language.language);
        buildSupportPage(3);
        auto& wizard = page().diagnostics().wizard();
        wizard.technicalDetailsGroup().titleButton()->click();
        settle();
        std::vector<std::string> shown;
        for (const auto* label : wizard.findChildren<QLabel*>()) {
            if (label->isVisibleTo(&wizard)) shown.push_back(label->text().toStdString());
        }
        for (const auto& expected : language.expected) {
            EXPECT_NE(std::find(shown.begin(), shown.end(), expected), shown.end()) << expected;
        }
    }
}

// A display the store no longer knows: the health card explains, the recovery section keeps only
// its fallback and the reset actions.
TEST_F(SupportPageViewTest, GoneDisplayShowsTheExplanationAndKeepsTheResetBlock) {
    buildSupportPage(DisplayID(987654));
    auto& diagnostics = page().diagnostics();
    EXPECT_FALSE(diagnostics.content().hasSummary);
    EXPECT_EQ(diagnostics.unavailableView().titleLabel().text().toStdString(), "지원 정보를 만들 수 없음");
    auto& section = page().recoverySection();
    EXPECT_FALSE(section.content().state.hasSnapshot);
    EXPECT_EQ(section.button(RecoveryAction::suspendEffect), nullptr);
    EXPECT_NE(section.button(RecoveryAction::restoreOutputColorCorrection), nullptr);
    EXPECT_NE(section.button(RecoveryAction::deleteSavedColorValues), nullptr);
}

} // namespace
} // namespace ulvo
