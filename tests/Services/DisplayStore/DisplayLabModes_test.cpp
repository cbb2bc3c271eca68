/*
 * Checks how the display lab switches a monitor's mode: which mode it picks, what its gate refuses
 * and how it confirms the outcome. A test calls start() with two snapshots, the one the store
 * shows and the one the display manager reads, so that they can disagree. The lab picks a mode
 * from the first, looks it up in a fresh read, asks for the switch, and reads once more to word
 * the status message. The onAcceptedModeSwitch hook decides what that last read finds.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Services/DisplayStore/DisplayLab.h"
#include "Services/DisplayStore/DisplayStoreDDCTestAccess.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"

namespace ulvo::test {
namespace {

constexpr DisplayID modesMonitorID = 4;

DisplayModeSnapshot labMode(std::int32_t id, std::int64_t width, std::int64_t height, std::int64_t pixelWidth,
                            std::int64_t pixelHeight, double refreshRate = 60, bool isCurrent = false) {
    return DisplayModeSnapshot::make(id, width, height, pixelWidth, pixelHeight, refreshRate, isCurrent);
}

// Of the three modes, hiDPIMode alone has more pixels than points (2560 by 1440 for 1280 by 720),
// so it is the one recommended. The maximum pixel request picks largestMode, with 3840 by 2160.
const DisplayModeSnapshot nativeMode = labMode(1, 1920, 1080, 1920, 1080);
const DisplayModeSnapshot hiDPIMode = labMode(2, 1280, 720, 2560, 1440);
const DisplayModeSnapshot largestMode = labMode(3, 3840, 2160, 3840, 2160);

// A monitor listing `modes`, the one equal to `current` (by id) in use.
DisplaySnapshot monitorWithModes(std::vector<DisplayModeSnapshot> modes, const DisplayModeSnapshot& current) {
    // The list is a copy, so the shared mode constants keep their flags. Modes are matched by
    // modeNumber, so two variants numbered 2 with different refresh rates count as the same here.
    // If none matches, the current mode of the plain test monitor stays.
    auto display = ddcTestMonitor(modesMonitorID);
    for (auto& mode : modes) {
        mode.isCurrent = mode.modeNumber == current.modeNumber;
        if (mode.isCurrent) display.currentMode = mode;
    }
    display.modes = std::move(modes);
    return display;
}

// The store shows `reported` (what its report is made from); the display manager answers every
// fresh read with `fresh`, and an accepted switch makes the mode current there.
class DisplayLabModesTest : public DisplayStoreFixture {
protected:
    std::shared_ptr<DisplayStore> store;

    // The manager holds the fresh snapshot while the store is made, then the reported one is
    // published over it. Publishing has to come last, or the store would show the fresh snapshot.
    // The modeSwitches list is not cleared here.
    void start(const DisplaySnapshot& reported, const DisplaySnapshot& fresh) {
        preferencesStore->stored.language = Language::korean;
        displayManager->displays = {fresh};
        store = makeStore();
        queue->runUntilIdle();
        DisplayStoreDDCTestAccess::publishDisplays(*store, {reported});
        // Accepts switches again, so a test that wants a refusal must set its error after start().
        displayManager->setModeError.reset();
        // An accepted switch takes effect in the manager's own display, so the confirming read
        // finds the requested mode current.
        displayManager->onAcceptedModeSwitch = [this](const DisplayModeSnapshot& mode, DisplayID) {
            auto& display = displayManager->displays[0];
            display = monitorWithModes(display.modes, mode);
        };
    }
    const std::string& status() const { return store->state().statusMessage.value(); }
};

TEST_F(DisplayLabModesTest, RecommendedHiDPISwitchIsConfirmedAndShownAtOnce) {
    const auto display = monitorWithModes({nativeMode, hiDPIMode, largestMode}, nativeMode);
    start(display, display);
    // Counted beforehand, since start() may have asked for refreshes of its own.
    const auto refreshesBefore = refreshCollector->pending.size();

    store->displayLab().applyPrivateDisplayLabRecommendedHiDPIMode(modesMonitorID);
    ASSERT_EQ(displayManager->modeSwitches.size(), 1U);
    EXPECT_EQ(displayManager->modeSwitches[0].first.id, hiDPIMode.id);
    EXPECT_EQ(status(), "추천 HiDPI 모드 적용됨: " + hiDPIMode.label());
    // The queue has not run since the switch, so the store shows the new mode without waiting for
    // the refresh.
    EXPECT_EQ(store->state().displays.value().at(0).currentMode->id, hiDPIMode.id);
    EXPECT_GT(refreshCollector->pending.size(), refreshesBefore) << "a full refresh follows";
}

TEST_F(DisplayLabModesTest, ASwitchThatDoesNotBecomeCurrentIsReportedAsNotConfirmed) {
    struct ConfirmationCase {
        std::string name;
        // Leaves the display as the confirming read should find it. The switch itself is accepted
        // in all three cases.
        std::function<void(FakeDisplayManager&)> afterSwitch;
        std::string expected;
    };
    const std::string notConfirmed = "모드 변경을 요청했지만 현재 모드로 확인하지 못했습니다: ";
    // The text ends with the mode that was read back, not the one requested: the native mode's
    // label when nothing changed, or a fixed phrase when the display or its current mode is gone.
    const std::vector<ConfirmationCase> cases = {
        {"anotherModeStaysCurrent", [](FakeDisplayManager&) {}, notConfirmed + nativeMode.label()},
        {"displayGoneAfterwards", [](FakeDisplayManager& manager) { manager.displays.clear(); },
         notConfirmed + "확인되지 않음"},
        {"noCurrentModeAfterwards", [](FakeDisplayManager& manager) { manager.displays[0].currentMode.reset(); },
         notConfirmed + "확인되지 않음"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto display = monitorWithModes({nativeMode, hiDPIMode, largestMode}, nativeMode);
        start(display, display);
        // Must follow start(), which installs a hook that makes the switch succeed.
        displayManager->onAcceptedModeSwitch = [&](const DisplayModeSnapshot&, DisplayID) {
            testCase.afterSwitch(*displayManager);
        };
        store->displayLab().applyPrivateDisplayLabMaximumPixelMode(modesMonitorID);
        EXPECT_EQ(status(), testCase.expected);
    }
}

TEST_F(DisplayLabModesTest, ARefusedSwitchReportsThePlatformErrorAndReadsNothingMore) {
    const auto display = monitorWithModes({nativeMode, hiDPIMode, largestMode}, nativeMode);
    start(display, display);
    // Must follow start(), which clears this error.
    displayManager->setModeError = DisplayControlError::displayService(1004);
    const auto readsBefore = displayManager->requests().size();

    store->displayLab().applyPrivateDisplayLabMaximumPixelMode(modesMonitorID);
    EXPECT_EQ(status(), DisplayControlError::displayService(1004).description());
    // One read for the gate is expected. A confirming read after the refusal would make it two.
    EXPECT_EQ(displayManager->requests().size(), readsBefore + 1) << "only the gate's snapshot";
    EXPECT_EQ(store->state().displays.value().at(0), display);
}

// The gate compares the report's mode with the modes the display lists at this moment.
TEST_F(DisplayLabModesTest, TheSafetyGateLetsThroughOnlyAListedModeThatIsNotInUse) {
    struct GateCase {
        std::string name;
        DisplaySnapshot fresh;
        // No value means that the gate must refuse, so no switch may reach the manager.
        std::optional<std::string> switchedModeID;
        std::string expected;
    };
    // Listed with their own ids ("...-60.01", "...-60.02"), so the switch shows which copy it used.
    const auto closeRate = labMode(2, 1280, 720, 2560, 1440, 60.005);
    // The report has 60. A listed rate of 60.005 is 0.005 away and still counts as the same mode,
    // while 60.02 is 0.02 away and does not. Mode number and sizes are equal in both, so the rate
    // alone decides.
    const auto farRate = labMode(2, 1280, 720, 2560, 1440, 60.02);
    const std::string notListed = "Lab 안전 게이트: 현재 창 시스템 모드 목록에 없는 모드는 적용할 수 없습니다: ";
    const std::vector<GateCase> cases = {
        {"rateWithinHalfAHundredth", monitorWithModes({nativeMode, closeRate, largestMode}, nativeMode), closeRate.id,
         "추천 HiDPI 모드 적용됨: " + closeRate.label()},
        {"rateTwoHundredthsApart", monitorWithModes({nativeMode, farRate, largestMode}, nativeMode), std::nullopt,
         notListed + hiDPIMode.label()},
        {"modeNoLongerListed", monitorWithModes({nativeMode, largestMode}, nativeMode), std::nullopt,
         notListed + hiDPIMode.label()},
        {"modeAlreadyInUse", monitorWithModes({nativeMode, hiDPIMode, largestMode}, hiDPIMode), std::nullopt,
         "이미 이 모드를 사용 중입니다: " + hiDPIMode.label()},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The manager is shared by the cases and start() leaves this list alone, so an earlier
        // switch would be counted again.
        displayManager->modeSwitches.clear();
        start(monitorWithModes({nativeMode, hiDPIMode, largestMode}, nativeMode), testCase.fresh);
        store->displayLab().applyPrivateDisplayLabRecommendedHiDPIMode(modesMonitorID);
        EXPECT_EQ(status(), testCase.expected);
        if (testCase.switchedModeID) {
            ASSERT_EQ(displayManager->modeSwitches.size(), 1U);
            EXPECT_EQ(displayManager->modeSwitches[0].first.id, *testCase.switchedModeID) << "the listed mode";
        } else {
            EXPECT_TRUE(displayManager->modeSwitches.empty());
        }
    }
}

TEST_F(DisplayLabModesTest, TheLargestModeMayBeTheCurrentOneAndIsThenNotSwitchedTo) {
    // Neither mode has more pixels than points, so this monitor also has no HiDPI mode to
    // recommend.
    const auto display = monitorWithModes({nativeMode, largestMode}, largestMode);
    start(display, display);
    store->displayLab().applyPrivateDisplayLabMaximumPixelMode(modesMonitorID);
    EXPECT_EQ(status(), "이미 이 모드를 사용 중입니다: " + largestMode.label());
    store->displayLab().applyPrivateDisplayLabRecommendedHiDPIMode(modesMonitorID);
    EXPECT_EQ(status(), "적용할 추천 HiDPI 모드가 없습니다");
    EXPECT_TRUE(displayManager->modeSwitches.empty());

    // No display has number 77, so the request ends with the "not found" text before a mode is
    // looked for.
    store->displayLab().applyPrivateDisplayLabMaximumPixelMode(77);
    EXPECT_EQ(status(), "디스플레이 77를 찾지 못했습니다.");
}

} // namespace
} // namespace ulvo::test
