#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Models/Preferences/TextSize.h"
#include "Platform/Simulated/SimulatedWorldCommands.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/MonitorControls.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Services/Updates/AppUpdateCoordinator.h"
#include "Support/Fakes/FakeUpdaterAdapter.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/MainWindow/GettingStartedGuideView.h"
#include "Views/MainWindow/Support/SupportDiagnosticsSection.h"
#include "Views/MainWindow/Support/SupportPageView.h"
#include "Views/MainWindow/NoDisplayExplanationState.h"
#include "Views/MainWindow/NoDisplaySupportState.h"
#include "Views/MainWindow/Support/SupportPageOnSimulatedWorld.h"
#include "Views/MainWindow/UpdateStatusPill.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/ViewScreenshots.h"

namespace ulvo {
namespace {

using SupportScreenshotsTest = ulvo::test::SupportPageOnSimulatedWorld;

struct SupportLook {
    Language language;
    Appearance appearance;
    const char* name;
};

constexpr SupportLook supportLooks[] = {
    {Language::korean, Appearance::light, "ko-light"},
    {Language::english, Appearance::light, "en-light"},
    {Language::korean, Appearance::dark, "ko-dark"},
    {Language::english, Appearance::dark, "en-dark"},
};

// The whole page content, not only what the scroll area shows, so every section is seen, at the
// window's default and smallest widths.
TEST_F(SupportScreenshotsTest, SupportPageWithADisplayFitsItsTextsInEveryLook) {
    const DisplayID display = firstDisplayID();
    store().softwareColor().updateColorAdjustment(display,
                                                  [](ColorAdjustment& adjustment) { adjustment.warmth = 0.3; });
    for (const QSize size : {QSize(840, 620), QSize(760, 520)}) {
        buildSupportPage(display, MainWindowTarget::supportLiveHealth, size);
        for (const auto& look : supportLooks) {
            store().storedSettings().setLanguage(look.language);
            store().storedSettings().setAppearance(look.appearance);
            settle();
            const std::string name = std::string("support-page-") + look.name + "-" + std::to_string(size.width());
            auto& content = *form->scrollArea().widget();
            const auto offenders = ulvo::test::labelsThatDoNotFit(content);
            EXPECT_TRUE(offenders.empty()) << name << "\n" << ulvo::test::labelFitReport(offenders);
            // The window paints the background behind the scroll area; the grab gets it here.
            content.setAutoFillBackground(true);
            content.setBackgroundRole(QPalette::Window);
            QPalette background = content.palette();
            background.setColor(QPalette::Window, context->windowPalette().color(QPalette::Window));
            content.setPalette(background);
            EXPECT_TRUE(ulvo::test::saveViewScreenshot(content, name)) << name;
        }
        form.reset();
    }
}

// A monitor that no longer answers (as one behind a root-only /dev/i2c-N): its status carries the
// longest advice of the page, in both languages at every text size. Every text
// shows whole and none is drawn over another (the advice button had been cut at both ends and its
// reason squeezed into a column a word wide beside it).
TEST_F(SupportScreenshotsTest, TheDetailsOfAMonitorOutOfReachFitTheirTextsAtEveryTextSize) {
    const auto fault = platform::sim::runSimulatedWorldCommand({"fault", "2", "noReply", "true"});
    ASSERT_EQ(fault.exitStatus, 0) << fault.standardError;
    ASSERT_TRUE(queue().runUntil([&] { return state().displays.value().size() == 3; }));
    store().monitorControls().probeDDC(2);
    ASSERT_TRUE(queue().runUntil([&] {
        queue().advance(1);
        return state().ddcSnapshots.value().count(2) == 1 && !store().monitorControls().isDDCBusy(2);
    }));
    buildSupportPage(2, MainWindowTarget::supportLiveHealth, QSize(760, 520));
    // The status details are where the advice for a monitor out of reach is shown; opened at once,
    // as the animation runs on the real clock.
    page().diagnostics().detailsGroup().setAnimationDuration(0);
    page().diagnostics().detailsGroup().titleButton()->click();
    settle();
    ASSERT_TRUE(page().diagnostics().detailsGroup().isExpanded());
    for (const auto language : {Language::english, Language::korean}) {
        for (const auto size : textSizeAllCases) {
            store().storedSettings().setLanguage(language);
            store().storedSettings().setTextSize(size);
            settle();
            auto& content = *form->scrollArea().widget();
            const std::string name = std::string("support-out-of-reach-") +
                                     (language == Language::english ? "en-" : "ko-") +
                                     std::to_string(static_cast<int>(size));
            const auto offenders = ulvo::test::labelsThatDoNotFit(content);
            EXPECT_TRUE(offenders.empty()) << name << "\n" << ulvo::test::labelFitReport(offenders);
            content.setAutoFillBackground(true);
            EXPECT_TRUE(ulvo::test::saveViewScreenshot(content, name)) << name;
        }
    }
}

TEST_F(SupportScreenshotsTest, NoDisplayStatesGuideAndPillFitTheirTexts) {
    auto adapter = std::make_shared<ulvo::test::FakeUpdaterAdapter>();
    AppUpdateCoordinator::Configuration configuration;
    configuration.adapter = adapter;
    configuration.enabled = true;
    configuration.initialState = AppUpdateState::updateAvailable({"1.2", "40"}, {"1.3", "45"});
    AppUpdateCoordinator coordinator(configuration);

    NoDisplaySupportState supportState(*context);
    supportState.resize(760, 900);
    NoDisplayExplanationState explanation(*context, MainWindowTaskRoute::adjust);
    explanation.resize(760, 520);
    GettingStartedGuideView guide(*context, [] {});
    guide.resize(760, 520);
    // The pill stands in the top bar; a plain host with the window's background stands in for it.
    QWidget pillHost;
    auto* pill = new UpdateStatusPill(*context, coordinator, &pillHost);
    pill->move(12, 12);
    for (QWidget* widget : std::initializer_list<QWidget*>{&supportState, &explanation, &guide, &pillHost}) {
        widget->setAutoFillBackground(true);
        widget->show();
    }
    for (const auto& look : supportLooks) {
        store().storedSettings().setLanguage(look.language);
        store().storedSettings().setAppearance(look.appearance);
        settle();
        for (QWidget* widget : std::initializer_list<QWidget*>{&supportState, &explanation, &guide, &pillHost}) {
            widget->setPalette(context->windowPalette());
        }
        pill->resize(pill->sizeHint());
        pillHost.resize(pill->width() + 24, pill->height() + 24);
        settle();
        const std::pair<QWidget*, const char*> shots[] = {
            {supportState.scrollArea().widget(), "no-display-support-"},
            {&explanation, "no-display-explanation-"},
            {&guide, "getting-started-guide-"},
            {&pillHost, "update-pill-"},
        };
        for (const auto& [widget, prefix] : shots) {
            const std::string name = std::string(prefix) + look.name;
            const auto offenders = ulvo::test::labelsThatDoNotFit(*widget);
            EXPECT_TRUE(offenders.empty()) << name << "\n" << ulvo::test::labelFitReport(offenders);
            EXPECT_TRUE(ulvo::test::saveViewScreenshot(*widget, name)) << name;
        }
    }
}

} // namespace
} // namespace ulvo
