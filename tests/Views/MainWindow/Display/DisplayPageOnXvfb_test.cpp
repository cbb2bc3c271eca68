#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Models/DDC/DDCWriteKey.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/MonitorControls.h"
#include "Support/RunCommand.h"
#include "Support/XvfbTestCopy.h"
#include "Views/Components/NativeSliderRow.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/DestructiveConfirmationPresenter.h"
#include "Views/Components/StepSlider.h"
#include "Views/MainWindow/Display/DisplayMonitorCapabilityCardView.h"
#include "Views/MainWindow/Display/DisplayMonitorControlsSection.h"
#include "Views/MainWindow/Display/DisplayPageViewFixture.h"
#include "Views/MainWindow/Display/DisplayResolutionSection.h"

namespace ulvo {
namespace {

// Set for the copy of this test executable that runs inside the private X server.
constexpr const char* displayPageOnXvfbVariable = "ULVO_DISPLAY_PAGE_ON_XVFB";

class DisplayPageOnXvfb : public ulvo::test::DisplayPageViewFixture {
protected:
    void SetUp() override {
        if (!ulvo::test::runsInsideXvfbCopy(displayPageOnXvfbVariable)) {
            GTEST_SKIP() << "runs only inside the X server that DisplayPageOnXvfbServer starts";
        }
        DisplayPageViewFixture::SetUp();
    }
    // What `ulvo-sim show` prints about the world this store runs on.
    std::string simulatedWorld() {
        const auto shown = ulvo::test::runCommand({ULVO_SIM_EXECUTABLE, "show"},
                                                  {{"ULVO_SIMULATION", (world.folder() / "world.json").string()}});
        EXPECT_EQ(shown.exitStatus, 0) << shown.standardError;
        return shown.standardOutput;
    }
};

// The 27-inch monitor's Display page in a real window: a click on the probe button checks the
// monitor, the contrast slider moved from the keyboard writes the monitor's contrast over DDC/CI,
// and a picked resolution switches the display only after the confirmation dialog's button.
TEST_F(DisplayPageOnXvfb, ProbesWritesContrastAndSwitchesTheModeAfterConfirmation) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    auto& page = buildPage(2, 1100, 900);
    DestructiveConfirmationPresenter presenter(*context, *confirmations, form.get());
    ASSERT_NE(page.capabilityCard(), nullptr);
    EXPECT_NE(simulatedWorld().find("18=50/100"), std::string::npos) << "the monitor's contrast starts at 50";

    click(page.capabilityCard()->probeButton());
    ASSERT_TRUE(queue().runUntil(
        [&] { return state().ddcSnapshots.value().count(2) == 1 && !store().monitorControls().isDDCBusy(2); }));
    settle();
    const auto rows = page.monitorControls().ddcRows();
    ASSERT_EQ(rows.size(), 2u);

    // Twenty steps down from 50 % on the keyboard: one write of 30 %.
    auto& contrast = rows[1]->slider();
    contrast.setFocus();
    for (int step = 0; step < 20; ++step) sendKey(contrast, Qt::Key_Left);
    ASSERT_TRUE(queue().runUntil([&] {
        const auto& statuses = state().ddcWriteStatuses.value();
        const auto found = statuses.find(DDCWriteKey{2, DDCVCPCode::contrast});
        return found != statuses.end() && found->second.phase != DDCWriteStatusPhase::pending &&
               !store().monitorControls().isDDCBusy(2);
    }));
    const auto written = simulatedWorld();
    EXPECT_NE(written.find("18=30/100"), std::string::npos) << written;

    auto& section = page.resolution();
    ChipButton* target = nullptr;
    for (auto* chip : section.chips()) {
        if (chip->text() == QStringLiteral("1920 × 1080")) target = chip;
    }
    ASSERT_NE(target, nullptr);
    click(*target);
    click(section.previewButton());
    ASSERT_TRUE(presenter.isVisible()) << "the switch waits for the dialog";
    EXPECT_NE(simulatedWorld().find("mode 31: 2560x1440"), std::string::npos) << "nothing switched yet";
    click(presenter.confirmButton());
    ASSERT_TRUE(queue().runUntil([&] {
        const auto& mode = state().displays.value()[1].currentMode;
        return mode && mode->width == 1920;
    }));
    const auto switched = simulatedWorld();
    EXPECT_NE(switched.find("mode 37: 1920x1080 60 Hz"), std::string::npos) << switched;
}

// Starts a private Xvfb server and runs the test above inside it, in a copy of this executable
// (the interface's platform is chosen once per process).
TEST(DisplayPageOnXvfbServer, TheDisplayPageDrivesTheSimulatedMonitorInARealWindow) {
    ASSERT_TRUE(std::filesystem::exists(ULVO_SIM_EXECUTABLE)) << "build ulvo-sim first: " << ULVO_SIM_EXECUTABLE;
    const auto copy = ulvo::test::runTestInsideXvfbCopy(
        displayPageOnXvfbVariable, "DisplayPageOnXvfb.ProbesWritesContrastAndSwitchesTheModeAfterConfirmation",
        "1280x1024x24");
    if (copy.skipReason) GTEST_SKIP() << *copy.skipReason;
    ulvo::test::expectXvfbCopyPassedItsTest(copy.result);
}

} // namespace
} // namespace ulvo
