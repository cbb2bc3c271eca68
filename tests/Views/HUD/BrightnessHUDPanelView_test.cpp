#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "Foundation/ManualMainQueue.h"
#include "Services/HUD/BrightnessHUDCardContent.h"
#include "Services/HUD/BrightnessHUDLayout.h"
#include "Services/HUD/BrightnessHUDViewModel.h"
#include "Services/HUD/BrightnessHUDWindowController.h"
#include "Support/XvfbKeyboardServer.h"
#include "Support/XvfbTestCopy.h"
#include "Views/HUD/BrightnessHUDPanelView.h"
#include "Views/Support/ViewScreenshots.h"

namespace ulvo::test {
namespace {

BrightnessHotKeyFeedback hudFeedback(
    std::optional<std::string> percent, std::string detail,
    BrightnessHotKeyFeedback::Kind kind = BrightnessHotKeyFeedback::Kind::brightness,
    BrightnessHotKeyFeedback::Outcome outcome = BrightnessHotKeyFeedback::Outcome::applied) {
    BrightnessHotKeyFeedback feedback;
    feedback.id = UUID::random();
    feedback.kind = kind;
    feedback.title = BilingualText::same("밝기 올림");
    feedback.displayName = BilingualText::same("LG UltraFine");
    feedback.percentText = std::move(percent);
    feedback.detail = BilingualText::same(std::move(detail));
    feedback.outcome = outcome;
    feedback.displayID = DisplayID(2);
    return feedback;
}

class BrightnessHUDPanelViewTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    ManualMainQueue queue;
    const DisplayRect visible{0, 0, 1920, 1080};
    BrightnessHUDWindowController controller{
        queue,
        BrightnessHUDScreenEnvironment{
            [this] {
                return std::vector<BrightnessHUDScreen>{{DisplayID(2), visible, visible, true}};
            },
            [] { return std::optional<DisplayPoint>(); }},
        makeBrightnessHUDPanelViewFactory(queue)};

    BrightnessHUDPanelView& panel() { return *std::dynamic_pointer_cast<BrightnessHUDPanelView>(controller.panel()); }
};

TEST_F(BrightnessHUDPanelViewTest, ShowsOnTheDisplaysScreenAndHidesAfterTheKeysStop) {
    controller.present(hudFeedback("55%", "DDC/CI"));
    ASSERT_NE(controller.panel(), nullptr);
    auto& view = panel();
    EXPECT_TRUE(view.isVisible());
    EXPECT_DOUBLE_EQ(view.alphaValue(), 1.0);
    const auto expected = BrightnessHUDLayout::frame(visible);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(view.card().geometry(), QRect(static_cast<int>(expected->x), static_cast<int>(expected->y), 280, 132));
    EXPECT_EQ(view.card().content().value, "55%");
    const auto flags = view.card().windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));

    // Keys keep coming: the card updates in place on the next turn and stays up.
    queue.advance(1.2);
    controller.present(hudFeedback("60%", "DDC/CI"));
    queue.runUntilIdle();
    EXPECT_EQ(view.card().content().value, "60%");
    EXPECT_EQ(view.card().content().progress, 0.6);
    // The bar glides from 55 to 60 over 0.14 s, easing out.
    EXPECT_EQ(view.card().displayedProgress(), 0.55);
    queue.advance(BrightnessHUDViewModel::updateAnimationDuration / 2);
    ASSERT_TRUE(view.card().displayedProgress().has_value());
    EXPECT_GT(*view.card().displayedProgress(), 0.575) << "more than half way at half the time";
    EXPECT_LT(*view.card().displayedProgress(), 0.6);
    queue.advance(BrightnessHUDViewModel::updateAnimationDuration / 2 + 0.001);
    EXPECT_NEAR(*view.card().displayedProgress(), 0.6, 1e-9);
    queue.advance(1.2 - BrightnessHUDViewModel::updateAnimationDuration - 0.001);
    EXPECT_TRUE(view.isVisible());
    EXPECT_DOUBLE_EQ(view.alphaValue(), 1.0);

    // Half way through the fade.
    queue.advance(0.05 + BrightnessHUDLayout::fadeDuration / 2);
    EXPECT_TRUE(view.isVisible());
    EXPECT_GT(view.alphaValue(), 0.0);
    EXPECT_LT(view.alphaValue(), 1.0);

    // A key during the fade makes the card opaque again, and the old fade does not go on.
    controller.present(hudFeedback("65%", "DDC/CI"));
    EXPECT_DOUBLE_EQ(view.alphaValue(), 1.0);
    queue.advance(0.5);
    EXPECT_TRUE(view.isVisible());
    EXPECT_DOUBLE_EQ(view.alphaValue(), 1.0);

    // From that key: 1.25 s up, 0.18 s fade, ordered out 0.2 s later, opaque for next time.
    queue.advance(BrightnessHUDLayout::visibleDuration - 0.5 + BrightnessHUDLayout::fadeDuration +
                  BrightnessHUDLayout::orderOutDelay - 0.01);
    EXPECT_TRUE(view.isVisible());
    queue.advance(0.02);
    EXPECT_FALSE(view.isVisible());
    EXPECT_DOUBLE_EQ(view.alphaValue(), 1.0);
    EXPECT_FALSE(controller.hasPendingDismissal());
}

TEST_F(BrightnessHUDPanelViewTest, CardDrawsEachKindOfFeedback) {
    struct Case {
        const char* name;
        BrightnessHotKeyFeedback feedback;
    };
    const Case cases[] = {
        {"brightness", hudFeedback("55%", "DDC/CI 밝기")},
        {"volume", hudFeedback("30%", "모니터 스피커", BrightnessHotKeyFeedback::Kind::volume)},
        {"muted", hudFeedback(std::nullopt, "음소거", BrightnessHotKeyFeedback::Kind::muted)},
        {"skipped",
         hudFeedback(std::nullopt, "이 디스플레이는 밝기 조절을 지원하지 않습니다",
                     BrightnessHotKeyFeedback::Kind::brightness, BrightnessHotKeyFeedback::Outcome::skipped)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller.present(c.feedback);
        // Past the bar's glide, well within the time the card stays up.
        queue.advance(0.2);
        auto& card = panel().card();
        EXPECT_EQ(card.content(), BrightnessHUDCardContent::make(c.feedback));
        EXPECT_EQ(card.accessibleName().toStdString(), c.feedback.message());
        const QImage image = card.grab().toImage();
        // The card is drawn, and its rounded corner is left clear for what lies beneath.
        EXPECT_EQ(image.size(), QSize(280, 132) * image.devicePixelRatio());
        EXPECT_LT(qAlpha(image.pixel(0, 0)), 40);
        EXPECT_GT(qAlpha(image.pixel(140, 66)), 200);
        EXPECT_TRUE(saveViewScreenshot(card, std::string("hud-") + c.name));
    }
}

// Set for the copy of this test executable that runs inside the private X server.
constexpr const char* hudOnXvfbVariable = "ULVO_BRIGHTNESS_HUD_ON_XVFB";

// The card is feedback, not a window of the application: a taskbar (tint2, a desktop's panel)
// must not list it while it flashes up, so it bypasses the window manager or asks to be left out
// of the taskbar, on a real X server.
TEST_F(BrightnessHUDPanelViewTest, TheCardStaysOutOfTheTaskbarOnX11) {
    if (!runsInsideXvfbCopy(hudOnXvfbVariable)) GTEST_SKIP() << "runs inside the X server of the test below";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    controller.present(hudFeedback("55%", "DDC/CI"));
    QApplication::processEvents();
    auto& card = panel().card();
    ASSERT_TRUE(card.isVisible());
    const auto seen = x11WindowManagerView(std::getenv("DISPLAY"), card.winId());
    ASSERT_TRUE(seen.exists);
    EXPECT_TRUE(seen.viewable) << "the card is on the screen";
    const bool skipsTaskbar =
        std::find(seen.states.begin(), seen.states.end(), "_NET_WM_STATE_SKIP_TASKBAR") != seen.states.end();
    EXPECT_TRUE(seen.overrideRedirect || skipsTaskbar) << "a taskbar lists it";
}

TEST(BrightnessHUDOnXvfbServer, TheCardStaysOutOfTheTaskbar) {
    const auto copy =
        runTestInsideXvfbCopy(hudOnXvfbVariable, "BrightnessHUDPanelViewTest.TheCardStaysOutOfTheTaskbarOnX11");
    if (copy.skipReason) GTEST_SKIP() << *copy.skipReason;
    expectXvfbCopyPassedItsTest(copy.result);
}

} // namespace
} // namespace ulvo::test
