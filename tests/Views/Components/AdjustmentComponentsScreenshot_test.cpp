/*
 * Renders a page of adjustment and recovery components in six looks, saves a picture of each and
 * looks for labels whose text is cut, then drives three of the components directly. The helpers
 * build sample journals and badges with fixed texts, so neither test needs a real monitor. The
 * fixture supplies the store, its state, the view context and the queue. Settings go in through
 * the store, and the queue is drained before a page is built or a followed value is read.
 */
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/DDCCapabilityBadgeInlineView.h"
#include "Views/Components/HoldToCompareButton.h"
#include "Views/Components/RecentChangeRecoveryPromptView.h"
#include "Views/Components/RecoveryJournalSummaryView.h"
#include "Views/Components/RingGaugeView.h"
#include "Views/Components/SoftwareColorCorrectionToggle.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/ViewScreenshots.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {
namespace {

// Dates the entry back from the current clock, so its age is the same on whichever day the test
// runs. Display IDs start at 1 and identities at 0: three targets give IDs 1 to 3 with identity-0
// to identity-2. The first target has a name of its own and the later ones share the other.
RecoveryJournalEntry componentJournalEntry(int minutesAgo, RecoveryJournalStatus status, std::string action,
                                           std::string summary, int targets) {
    RecoveryJournalEntry entry;
    entry.id = UUID::random();
    entry.createdAt = std::chrono::system_clock::now() - std::chrono::minutes(minutesAgo);
    entry.status = status;
    entry.actionTitle = std::move(action);
    entry.summary = std::move(summary);
    for (int index = 0; index < targets; ++index) {
        entry.targets.push_back({static_cast<DisplayID>(index + 1), "identity-" + std::to_string(index),
                                 index == 0 ? "Studio Display" : "LG UltraFine"});
    }
    return entry;
}

// Entries run from newest to oldest, at 1, 3, 9 and 30 minutes, each with a different status. The
// tests rely on this order: with a limit of two, the undone and the applied entry are the ones
// listed. The blocked entry has no targets.
RecoveryJournal componentJournal() {
    RecoveryJournal journal;
    journal.entries = {
        componentJournalEntry(1, RecoveryJournalStatus::undone, "되돌리기", "되돌릴 Ulvo 색상 변경이 없습니다", 1),
        componentJournalEntry(3, RecoveryJournalStatus::applied, "프리셋", "프리셋 적용됨: 야간", 3),
        componentJournalEntry(9, RecoveryJournalStatus::partial, "색상 조정", "색상 조정 적용됨", 2),
        componentJournalEntry(30, RecoveryJournalStatus::blocked, "작업 모드",
                              "연결된 디스플레이에 적용할 작업 모드 색상값이 없습니다", 0),
    };
    return journal;
}

// Gives each kind a fixed title, detail, symbol and tone, including a written-out check time, so
// that no badge text depends on the clock.
DDCCapabilityBadge componentBadge(Language language, DDCCapabilityBadgeKind kind) {
    const auto pick = [language](const char* korean, const char* english) {
        // Korean comes first in each call. Both parameters have the same type, so swapped texts
        // would compile and show the wrong language.
        return std::string(choosing(language, korean, english));
    };
    switch (kind) {
    case DDCCapabilityBadgeKind::checking:
        return {kind, pick("확인 중…", "Checking…"),
                pick("모니터/케이블에 따라 몇 초 걸릴 수 있습니다.",
                     "This can take a few seconds depending on the monitor and cable."),
                "progress.indicator", DDCCapabilityBadgeTone::secondary};
    case DDCCapabilityBadgeKind::confirmed:
        return {kind, pick("확인됨", "Confirmed"),
                pick("밝기·대비 · 마지막 확인: 2026. 12. 12. 오후 5:05",
                     "Brightness, contrast · Last check: Dec 12, 2026 at 5:05 PM"),
                "checkmark.circle", DDCCapabilityBadgeTone::green};
    case DDCCapabilityBadgeKind::unstable:
        return {kind, pick("불안정", "Unstable"),
                pick("전에 되던 모니터 설정 항목 일부가 응답하지 않습니다. 마지막 확인: 2026. 12. 12. 오후 5:05",
                     "Some previously available monitor controls are not responding. Last check: Dec 12, 2026 at "
                     "5:05 PM"),
                "exclamationmark.triangle", DDCCapabilityBadgeTone::orange};
    // Takes `unchecked` and any kind not listed above, and returns `unchecked` as the badge's kind
    // instead of the argument.
    default:
        return {DDCCapabilityBadgeKind::unchecked, pick("아직 확인하지 않음", "Not checked yet"),
                pick("확인 전에는 모니터 자체 설정 항목을 숨깁니다.",
                     "Monitor controls stay hidden until you check this display."),
                "questionmark.circle", DDCCapabilityBadgeTone::secondary};
    }
}

class AdjustmentComponentsScreenshotTest : public ComponentViewFixture {};

TEST_F(AdjustmentComponentsScreenshotTest, EveryComponentDrawsWholeInBothLanguagesSchemesAndSizes) {
    // A colour change gives the prompt something to offer.
    store().softwareColor().updateColorAdjustment(firstDisplayID(),
                                                  [](ColorAdjustment& adjustment) { adjustment.warmth = 0.3; });
    queue().runUntilIdle();
    // Stops the test here if no prompt was published, because the next line dereferences the
    // optional.
    ASSERT_TRUE(state().recentChangeRecoveryPrompt.value().has_value());
    // Base for the clock handed to both prompts: they read a time fixed at three seconds after
    // publication, however long the earlier looks took to draw.
    const Date publishedAt = state().recentChangeRecoveryPrompt.value()->createdAt;

    struct Look {
        Language language;
        Appearance appearance;
        TextSize textSize;
        const char* suffix;
    };
    // Six of the eight combinations: both languages in both schemes at standard size, then the
    // largest text once per language, Korean in light and English in dark.
    const Look looks[] = {
        {Language::korean, Appearance::light, TextSize::standard, "ko-light"},
        {Language::english, Appearance::light, TextSize::standard, "en-light"},
        {Language::korean, Appearance::dark, TextSize::standard, "ko-dark"},
        {Language::english, Appearance::dark, TextSize::standard, "en-dark"},
        {Language::korean, Appearance::light, TextSize::veryLarge, "ko-light-largest"},
        {Language::english, Appearance::dark, TextSize::veryLarge, "en-dark-largest"},
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.suffix);
        // The settings must be stored and the queue drained before the page exists, because the
        // page is given its palette and font once, from what the context holds at that moment.
        store().storedSettings().setLanguage(look.language);
        store().storedSettings().setAppearance(look.appearance);
        store().storedSettings().setTextSize(look.textSize);
        queue().runUntilIdle();

        // Each look gets a new page on the stack. The widgets created below are its children, so
        // they are deleted with it at the end of the pass.
        QWidget page;
        page.setPalette(context->windowPalette());
        page.setAutoFillBackground(true);
        page.setFont(context->defaultFont());
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        column->addWidget(new RecentChangeRecoveryPromptView(
            *context, false, [publishedAt] { return publishedAt + std::chrono::seconds(3); }, &page));
        column->addWidget(new RecentChangeRecoveryPromptView(
            *context, true, [publishedAt] { return publishedAt + std::chrono::seconds(3); }, &page));
        for (const auto kind : {DDCCapabilityBadgeKind::checking, DDCCapabilityBadgeKind::confirmed,
                                DDCCapabilityBadgeKind::unstable, DDCCapabilityBadgeKind::unchecked}) {
            // The last flag leaves out the detail line for the checking badge, so the page shows
            // badges with and without one.
            column->addWidget(new DDCCapabilityBadgeInlineView(*context, componentBadge(look.language, kind),
                                                               kind != DDCCapabilityBadgeKind::checking, &page));
        }
        // The limit of 5 leaves room for all four sample entries. The second summary is never
        // given a journal and stands for the empty form.
        auto* journal = new RecoveryJournalSummaryView(*context, false, 5, &page);
        journal->setJournal(componentJournal(), 3);
        column->addWidget(journal);
        auto* emptyJournal = new RecoveryJournalSummaryView(*context, true, 5, &page);
        column->addWidget(emptyJournal);
        column->addWidget(new HoldToCompareButton(*context, firstDisplayID(), true, false, &page));
        column->addWidget(new SoftwareColorCorrectionToggle(*context, false, &page));
        RingGaugeView::Configuration gauge;
        gauge.title = "밝기";
        gauge.subtitle = "밝기";
        gauge.lower = 0.1;
        gauge.upper = 1.5;
        column->addWidget(new RingGaugeView(*context, gauge, 0.9, &page));
        column->addStretch(1);
        page.resize(560, 400);
        page.show();
        queue().runUntilIdle();
        // Tall enough for every wrapped line at this width.
        for (int pass = 0; pass < 3; ++pass) {
            // Activating the layout first makes the height it reports current. Resizing and
            // handling events can change the hints again, so a later pass picks up what an earlier
            // one altered. The larger of the two heights is used.
            page.layout()->activate();
            page.resize(560, std::max(page.layout()->totalHeightForWidth(560), page.sizeHint().height()));
            QApplication::processEvents();
        }

        EXPECT_TRUE(saveViewScreenshot(page, std::string("components-") + look.suffix));
        // Measured after the last resize, since a label can fit or be cut depending on the final
        // size of the page.
        const auto offenders = labelsThatDoNotFit(page);
        EXPECT_TRUE(offenders.empty()) << labelFitReport(offenders);
        for (QLabel* label : page.findChildren<QLabel*>()) {
            if (!label->isVisible() || look.language != Language::english) continue;
            // User-given names are the only Korean an English page may show.
            const auto text = label->text().toStdString();
            // The phrase is the stored action title of the newest sample entry, so an English look
            // passes only if no visible label contains it.
            EXPECT_EQ(text.find("되돌리기"), std::string::npos) << text;
        }
    }
}

TEST_F(AdjustmentComponentsScreenshotTest, SwitchFollowsTheStoreAndJournalRowsSayWhatHappened) {
    SoftwareColorCorrectionToggle toggle(*context, true);
    toggle.resize(300, 100);
    toggle.show();
    // Read instead of assumed, so the click below is checked as a flip from either starting state.
    const bool initially = state().softwareColorCorrectionEnabled.value();
    EXPECT_EQ(toggle.switchButton().isChecked(), initially);
    // click() runs its handlers before it returns, so the store and the switch are compared
    // without draining the queue.
    toggle.switchButton().click();
    EXPECT_EQ(state().softwareColorCorrectionEnabled.value(), !initially);
    EXPECT_EQ(toggle.switchButton().isChecked(), !initially);
    // Changed elsewhere: the switch and its line follow on the next turn.
    store().storedSettings().setSoftwareColorCorrectionEnabled(false);
    queue().runUntilIdle();
    EXPECT_FALSE(toggle.switchButton().isChecked());
    EXPECT_EQ(toggle.detailLabel().text().toStdString(),
              "꺼져 있어도 슬라이더 값은 저장됩니다. 다시 켜면 저장한 값이 화면에 보입니다.");

    RecoveryJournalSummaryView list(*context, false, 2, nullptr);
    list.setJournal(componentJournal(), 3);
    const auto rows = list.rows();
    ASSERT_EQ(rows.size(), 2u) << "the newest `limit` entries";
    EXPECT_EQ(rows[0]->symbolName(), "arrow.uturn.backward.circle.fill");
    // The applied entry has three targets and setJournal was also told 3, so the row names all
    // screens instead of listing them.
    EXPECT_EQ(rows[1]->targetLabel().text().toStdString(), "모든 화면");
    // Searches for status, action and summary in that order and leaves the text before them open,
    // because the sample's creation time differs from run to run.
    EXPECT_NE(rows[0]->toolTip().toStdString().find(" · 되돌림 · 되돌리기 · 되돌릴 Ulvo 색상 변경이 없습니다"),
              std::string::npos)
        << rows[0]->toolTip().toStdString();
    // An empty journal has to remove the rows already built, not just add none.
    list.setJournal({}, 3);
    EXPECT_TRUE(list.rows().empty());
    EXPECT_EQ(list.emptyLabel().text().toStdString(), "아직 기록된 Ulvo 화면 색감 변경이 없습니다.");

    DDCCapabilityBadgeInlineView badge(*context, componentBadge(Language::korean, DDCCapabilityBadgeKind::checking),
                                       true);
    // A child counts as visible only once its window is shown, so the badge is shown before its
    // parts are checked.
    badge.show();
    EXPECT_TRUE(badge.progressIndicator().isVisible());
    EXPECT_FALSE(badge.markerView().isVisible());
    // The badge is replaced while on screen: the progress indicator has to give way to a marker,
    // and the title takes the warning colour of the current theme.
    badge.setBadge(componentBadge(Language::korean, DDCCapabilityBadgeKind::unstable));
    EXPECT_FALSE(badge.progressIndicator().isVisible());
    EXPECT_EQ(badge.marker(), StatusMarker::needsAttention);
    EXPECT_EQ(badge.titleLabel().palette().color(QPalette::WindowText), context->color(ThemeToken::warning));
    DDCCapabilityBadgeInlineView withoutDetail(
        *context, componentBadge(Language::korean, DDCCapabilityBadgeKind::confirmed), false);
    // Without this call the next expectation would hold even for a badge that has a detail line,
    // since nothing inside a hidden window is visible.
    withoutDetail.show();
    EXPECT_FALSE(withoutDetail.detailLabel().isVisible());
}

} // namespace
} // namespace ulvo::test
