#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Models/DisplayFixtures.h"
#include "Models/HardwareAccessMessage.h"
#include "Models/MainWindow/Support/SupportWindowRequests.h"
#include "Models/Support/DisplaySupportSummaryBuilder.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Services/Updates/AppUpdateCoordinator.h"
#include "Support/Fakes/FakeUpdaterAdapter.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/SupportChipButton.h"
#include "Views/MainWindow/GettingStartedGuideView.h"
#include "Views/MainWindow/Support/HealthCheckWizardView.h"
#include "Views/MainWindow/NoDisplayExplanationState.h"
#include "Views/MainWindow/NoDisplaySupportState.h"
#include "Views/MainWindow/UpdateStatusPill.h"
#include "Views/Support/LabelFit.h"

namespace ulvo {
namespace {

class SupportSurfacesTest : public ulvo::test::ComponentViewFixture {
protected:
    void settle() {
        queue().runUntilIdle();
        for (int pass = 0; pass < 4; ++pass) QApplication::processEvents();
        queue().runUntilIdle();
    }
    static void pressKey(QWidget& widget, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(&widget, &press);
        QApplication::sendEvent(&widget, &release);
    }
};

// The pill is there only while an update is offered, and a press asks for one user check.
TEST_F(SupportSurfacesTest, UpdatePillAppearsWithAnOfferAndAsksForOneCheckPerPress) {
    auto adapter = std::make_shared<ulvo::test::FakeUpdaterAdapter>();
    AppUpdateCoordinator::Configuration configuration;
    configuration.adapter = adapter;
    configuration.enabled = true;
    configuration.currentVersion = AppVersion{"1.2", "40"};
    configuration.initialState = AppUpdateState::updateAvailable({"1.2", "40"}, {"1.3", "45"});
    AppUpdateCoordinator coordinator(configuration);
    UpdateStatusPill pill(*context, coordinator);
    pill.show();
    settle();
    ASSERT_TRUE(pill.isVisible());
    EXPECT_EQ(pill.accessibleName().toStdString(), "새 버전 있음, 현재 1.2 (40), 최신 1.3 (45)");
    EXPECT_EQ(pill.toolTip().toStdString(), "업데이트 다운로드 및 설치");
    pill.click();
    EXPECT_EQ(adapter->calls, std::vector<std::string>{"checkForUpdates"});

    store().storedSettings().setLanguage(Language::english);
    settle();
    EXPECT_EQ(pill.accessibleName().toStdString(), "Update available, current 1.2 (40), latest 1.3 (45)");

    // A coordinator that can never check never offers anything: no pill.
    AppUpdateCoordinator disabled(AppUpdateCoordinator::Configuration{});
    QWidget bar;
    auto* absent = new UpdateStatusPill(*context, disabled, &bar);
    bar.show();
    settle();
    EXPECT_FALSE(absent->isVisible());
    EXPECT_FALSE(absent->presentation().has_value());
}

TEST_F(SupportSurfacesTest, GuideClosesOnEitherButtonEscapeOrReturnAndStacksWhenNarrow) {
    int finished = 0;
    GettingStartedGuideView guide(*context, [&] { ++finished; });
    guide.resize(760, 520);
    guide.show();
    settle();
    EXPECT_EQ(guide.buttonArrangement(), GettingStartedGuideButtonArrangement::sideBySide);
    EXPECT_LT(guide.skipButton().geometry().left(), guide.finishButton().geometry().left());
    guide.skipButton().click();
    guide.finishButton().click();
    EXPECT_EQ(finished, 2);
    guide.skipButton().setFocus();
    pressKey(guide.skipButton(), Qt::Key_Escape);
    EXPECT_EQ(finished, 3);
    pressKey(guide.skipButton(), Qt::Key_Return);
    EXPECT_EQ(finished, 4);

    guide.resize(200, 520);
    settle();
    EXPECT_EQ(guide.buttonArrangement(), GettingStartedGuideButtonArrangement::stacked);
    EXPECT_LT(guide.finishButton().geometry().top(), guide.skipButton().geometry().top()) << "Finish above Skip";

    store().storedSettings().setLanguage(Language::english);
    settle();
    EXPECT_EQ(guide.titleLabel().text().toStdString(), "Getting Started with Ulvo");
}

TEST_F(SupportSurfacesTest, ExplanationStateNamesTheRequestedPageAndOffersRescanAndSettings) {
    int settingsOpened = 0;
    const auto previous = SupportWindowRequests::setOpenSettingsHandler([&] { ++settingsOpened; });
    NoDisplayExplanationState state(*context, MainWindowTaskRoute::display);
    state.show();
    settle();
    EXPECT_EQ(state.objectName().toStdString(), "no-display-explanation-display");
    EXPECT_EQ(state.accessibilityFocusCount(), 1);
    state.setRequestedRoute(MainWindowTaskRoute::adjust);
    EXPECT_EQ(state.objectName().toStdString(), "no-display-explanation-adjust");
    state.settingsButton().click();
    EXPECT_EQ(settingsOpened, 1);
    state.rescanButton().click();
    EXPECT_EQ(this->state().statusMessage.value(), "화면 정보 새로 읽는 중…");
    SupportWindowRequests::setOpenSettingsHandler(previous);
}

// No scrolling in a window that has had no request; a request scrolls to its header one turn
// later and gives it the screen reader's focus; other sections are ignored.
TEST_F(SupportSurfacesTest, SupportStateScrollsOnlyAfterARequest) {
    NoDisplaySupportState supportState(*context);
    supportState.resize(760, 360);
    supportState.setNavigation(MainWindowTarget::supportRecovery, 0);
    supportState.show();
    settle();
    auto& bar = *supportState.scrollArea().verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0) << "the state must be taller than the view for this test";
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(supportState.focusedTarget(), std::nullopt);

    supportState.setNavigation(MainWindowTarget::supportRecovery, 1);
    EXPECT_EQ(bar.value(), 0) << "the scroll waits for the next turn";
    settle();
    QWidget* recovery = supportState.element("main-window-subsection-supportRecovery");
    ASSERT_NE(recovery, nullptr);
    EXPECT_EQ(bar.value(), std::min(bar.maximum(), recovery->mapTo(supportState.scrollArea().widget(), QPoint()).y()));
    EXPECT_GT(bar.value(), 0);
    EXPECT_EQ(supportState.focusedTarget(), MainWindowTarget::supportRecovery);

    supportState.setNavigation(MainWindowTarget::modesPresets, 2);
    settle();
    EXPECT_EQ(supportState.focusedTarget(), MainWindowTarget::supportRecovery) << "not a support section";
    supportState.setNavigation(MainWindowTarget::supportLiveHealth, 3);
    settle();
    QWidget* liveHealth = supportState.element("main-window-subsection-supportLiveHealth");
    ASSERT_NE(liveHealth, nullptr);
    EXPECT_EQ(bar.value(), liveHealth->mapTo(supportState.scrollArea().widget(), QPoint()).y());
    EXPECT_LT(bar.value(), recovery->mapTo(supportState.scrollArea().widget(), QPoint()).y());
    EXPECT_EQ(supportState.focusedTarget(), MainWindowTarget::supportLiveHealth);
    EXPECT_NE(supportState.element("no-display-support-문제 해결"), nullptr);
}

// The page is rebuilt whenever what it shows changes (here the colours; in use, mostly the display
// list or the journal arriving from the store's background work at any time). A rebuild is no
// request: the page stays where it was and the focused control keeps the focus, and a request that
// arrives in the same turn as a rebuild still lands on its header.
TEST_F(SupportSurfacesTest, SupportStateRebuildsWithoutScrollingOrLosingTheFocus) {
    NoDisplaySupportState supportState(*context);
    supportState.resize(760, 360);
    supportState.show();
    settle();
    ASSERT_TRUE(supportState.isActiveWindow());
    auto& bar = *supportState.scrollArea().verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0) << "the state must be taller than the view for this test";
    const auto headerTop = [&](const char* elementID) {
        QWidget* header = supportState.element(elementID);
        return header ? header->mapTo(supportState.scrollArea().widget(), QPoint()).y() : -1;
    };
    bool dark = false;
    const auto rebuild = [&] {
        dark = !dark;
        context->setSystemColorScheme(dark ? ColorScheme::dark : ColorScheme::light);
    };

    // At the top, on the rescan button: Qt would hand the focus of the hidden old button on to the
    // settings link at the foot of the page and scroll down to it.
    supportState.rescanButton().setFocus();
    const QWidget* oldRescan = &supportState.rescanButton();
    rebuild();
    settle();
    ASSERT_NE(&supportState.rescanButton(), oldRescan) << "the page was not rebuilt";
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(QApplication::focusWidget(), &supportState.rescanButton());

    // A rebuild in the turn before a request: the request scrolls to the rebuilt header.
    struct RequestCase {
        MainWindowTarget target;
        const char* elementID;
    };
    std::int64_t requestID = 0;
    for (const RequestCase& request :
         {RequestCase{MainWindowTarget::supportRecovery, "main-window-subsection-supportRecovery"},
          RequestCase{MainWindowTarget::supportLiveHealth, "main-window-subsection-supportLiveHealth"}}) {
        SCOPED_TRACE(request.elementID);
        rebuild();
        supportState.setNavigation(request.target, ++requestID);
        settle();
        EXPECT_EQ(bar.value(), std::min(bar.maximum(), headerTop(request.elementID)));
        EXPECT_GT(bar.value(), 0);
    }

    // Further down, on the settings link: both stay.
    supportState.setNavigation(MainWindowTarget::supportRecovery, ++requestID);
    settle();
    const int scrolled = bar.value();
    ASSERT_GT(scrolled, 0);
    supportState.settingsLink().setFocus();
    rebuild();
    settle();
    EXPECT_EQ(bar.value(), scrolled);
    EXPECT_EQ(QApplication::focusWidget(), &supportState.settingsLink());
}

} // namespace
} // namespace ulvo

namespace ulvo {
namespace {

// The health check hands every enabled button's action to its host once per press and nothing
// for a disabled one; the support lines are built only while open.
TEST_F(SupportSurfacesTest, HealthCheckHandsEnabledActionsToItsHostOnly) {
    DisplaySupportSummary summary;
    summary.title = "Studio";
    summary.subtitle = "외장 디스플레이";
    summary.overallStatus = SupportStatus::needsCheck;
    SupportCapabilityRow row;
    row.id = "monitor-direct-control";
    row.title = "모니터 직접 제어";
    row.status = SupportStatus::needsCheck;
    SupportAction probe;
    probe.kind = SupportActionKind::probeDDC;
    probe.title = "모니터 자체 설정 확인";
    SupportAction blocked;
    blocked.kind = SupportActionKind::openHardwareSection;
    blocked.title = "모니터 제어 열기";
    blocked.isEnabled = false;
    blocked.disabledReason = "이미 확인 중입니다.";
    row.actions = {probe, blocked};
    summary.capabilities = {row};
    summary.technicalDetails = {"displayID=7"};

    std::vector<SupportActionKind> handed;
    HealthCheckWizardView wizard(*context, summary,
                                 [&](const SupportAction& action) { handed.push_back(action.kind); });
    wizard.resize(420, 600);
    wizard.show();
    settle();
    ASSERT_EQ(wizard.actionButtons().size(), 2u);
    EXPECT_TRUE(wizard.actionButtons()[0]->isEnabled());
    EXPECT_FALSE(wizard.actionButtons()[1]->isEnabled());
    EXPECT_EQ(wizard.actionButtons()[1]->toolTip().toStdString(), "이미 확인 중입니다.");
    wizard.actionButtons()[0]->click();
    wizard.actionButtons()[1]->click();
    EXPECT_EQ(handed, std::vector<SupportActionKind>{SupportActionKind::probeDDC});

    const auto selectableLines = [&] {
        int count = 0;
        for (QLabel* label : wizard.findChildren<QLabel*>()) {
            if (label->text() == "• displayID=7" && label->isVisibleTo(&wizard)) ++count;
        }
        return count;
    };
    EXPECT_EQ(selectableLines(), 0) << "the support lines start closed";
    wizard.technicalDetailsGroup().titleButton()->click();
    settle();
    EXPECT_TRUE(wizard.model().technicalDetailsExpanded());
    EXPECT_EQ(selectableLines(), 1);
    wizard.setSummary(summary);
    settle();
    EXPECT_TRUE(wizard.model().technicalDetailsExpanded()) << "a new summary keeps the lines open";
}

// The rows of `button` its title is drawn on: where it differs from the same button drawn without
// a title.
int healthCheckButtonInkRows(SupportChipButton& button) {
    const QImage titled = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString title = button.text();
    button.setText(QString());
    const QImage bare = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    button.setText(title);
    int first = -1;
    int last = -1;
    for (int y = 0; y < titled.height() && y < bare.height(); ++y) {
        for (int x = 0; x < titled.width() && x < bare.width(); ++x) {
            const QColor a = titled.pixelColor(x, y);
            const QColor b = bare.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// In a column narrower than its title an action's button wraps the title onto more lines and grows
// to hold them, every line drawn inside it; with room it keeps its title on one line and takes no
// more width than that, whatever the column offers. A plain push button had cut the title at both
// ends. An "&" in a title is drawn as it stands and binds no Alt key.
TEST_F(SupportSurfacesTest, AnActionTitleWiderThanItsColumnWrapsAndTheButtonGrowsToHoldIt) {
    store().storedSettings().setLanguage(Language::english);
    DisplaySupportSummary summary;
    summary.title = "Studio";
    summary.overallStatus = SupportStatus::needsCheck;
    SupportWizardStep step;
    step.id = "check";
    step.title = "2. Cable";
    step.status = SupportStatus::needsCheck;
    SupportAction action;
    action.kind = SupportActionKind::readOnlyChecklist;
    action.title = "Check the cable, hub & monitor menu";
    step.action = action;
    summary.wizardSteps = {step};
    HealthCheckWizardView wizard(*context, summary, [](const SupportAction&) {});
    wizard.resize(1200, 900);
    wizard.show();
    settle();
    ASSERT_EQ(wizard.actionButtons().size(), 1u);
    SupportChipButton& button = *wizard.actionButtons().front();
    EXPECT_EQ(button.text(), QStringLiteral("Check the cable, hub & monitor menu"));
    EXPECT_TRUE(button.shortcut().isEmpty());
    const QSize natural = button.sizeHint();
    EXPECT_GE(natural.width(), button.fontMetrics().horizontalAdvance(button.text()));
    const int lineHeight = button.fontMetrics().height();
    struct ColumnCase {
        const char* what;
        int width;
        bool wraps;
    };
    // The wizard's width: its step column takes some 40 points of it.
    const ColumnCase cases[] = {
        {"twice the title's width", natural.width() * 2 + 40, false},
        {"two thirds of it", natural.width() * 2 / 3 + 40, true},
        {"a third of it", natural.width() / 3 + 40, true},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        wizard.resize(entry.width, 900);
        settle();
        EXPECT_LE(button.width(), natural.width());
        QWidget& item = *button.parentWidget();
        EXPECT_TRUE(ulvo::test::labelsThatDoNotFit(item).empty())
            << ulvo::test::labelFitReport(ulvo::test::labelsThatDoNotFit(item));
        const int ink = healthCheckButtonInkRows(button);
        if (entry.wraps) {
            EXPECT_GT(button.height(), natural.height());
            EXPECT_GT(ink, lineHeight * 3 / 2) << "the second line is drawn";
        } else {
            EXPECT_EQ(button.size(), natural);
            EXPECT_LT(ink, lineHeight + 2);
        }
        EXPECT_LE(ink, button.height());
    }
}

// A monitor check that failed because this user may not open the monitor's bus: the health
// check's visible summary (with the support lines still closed) says which file, why and what
// to do; a check that failed for another reason keeps the connection words and speaks of no
// permission, group or udev rule.
TEST_F(SupportSurfacesTest, HealthCheckShowsAnAccessFailureInItsSummary) {
    store().storedSettings().setLanguage(Language::english);
    settle();
    const platform::AccessProblem problem{platform::AccessProblemKind::permissionDenied, "/dev/i2c-5",
                                          platform::AccessRemedy::applyUdevRuleOrJoinI2CGroup, std::nullopt};
    struct Case {
        const char* name;
        std::string lastError;
        bool isAccess;
    };
    for (const Case& c :
         {Case{"no permission on the bus", hardwareAccessMessage(problem), true},
          Case{"the monitor did not answer", "모니터 설정 연결은 있지만 응답한 항목이 없습니다.", false}}) {
        SCOPED_TRACE(c.name);
        DisplaySupportSummaryInput input;
        input.display = ulvo::test::externalDisplay(7, "Studio", 4711, {0, 0, 2560, 1440});
        input.ddcBadge.kind = DDCCapabilityBadgeKind::unsupported;
        DDCSnapshot snapshot;
        snapshot.displayID = 7;
        snapshot.lastError = c.lastError;
        if (c.isAccess) snapshot.hardwareAccessProblem = problem;
        input.ddcSnapshot = snapshot;
        input.language = Language::english;

        HealthCheckWizardView wizard(*context, DisplaySupportSummaryBuilder::summary(input), nullptr);
        wizard.resize(520, 900);
        wizard.show();
        settle();
        ASSERT_FALSE(wizard.model().technicalDetailsExpanded());
        QStringList shown;
        for (QLabel* label : wizard.findChildren<QLabel*>()) {
            if (label->isVisibleTo(&wizard)) shown << label->text();
        }
        const QString all = shown.join(QStringLiteral("\n"));
        const auto words = QString::fromStdString(localizedString(Language::english, c.lastError));
        if (c.isAccess) {
            EXPECT_TRUE(shown.contains(words)) << all.toStdString();
            EXPECT_TRUE(all.contains("No permission to open /dev/i2c-5.")) << all.toStdString();
            EXPECT_TRUE(all.contains("udev rule")) << all.toStdString();
        } else {
            EXPECT_FALSE(all.contains("/dev/i2c")) << all.toStdString();
            EXPECT_FALSE(all.contains("udev")) << all.toStdString();
            EXPECT_FALSE(all.contains("permission", Qt::CaseInsensitive)) << all.toStdString();
        }
    }
}

} // namespace
} // namespace ulvo
