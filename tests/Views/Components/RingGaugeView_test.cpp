/*
 * Sends mouse events, key presses and accessibility actions to a RingGaugeView and checks what it
 * reports back: previews during a drag, commits when a value is written. The fixture records both
 * in vectors that the tests read as a log. Mouse positions come from the gauge's current layout,
 * so they land on the ring at whatever size the widget has. The page and end keys are also tried
 * on a ChannelTintSlider, and the last test measures label positions across text sizes.
 */
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <numbers>
#include <vector>

#include "Views/Components/ComponentViewFixture.h"
#include "Models/Preferences/TextSize.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Views/Components/ChannelTintSlider.h"
#include "Views/Components/RingGaugeView.h"

namespace ulvo::test {
namespace {

// The vectors outlive the gauges a test builds, so a loop has to empty them itself. The callbacks
// capture the fixture, which must outlive the gauge.
class RingGaugeViewTest : public ComponentViewFixture {
protected:
    std::vector<double> previews;
    std::vector<double> commits;

    // The range spans 1.4 and its middle is 0.8; the expected values in the tests are worked out
    // from these numbers.
    std::unique_ptr<RingGaugeView> makeGauge(double value) {
        RingGaugeView::Configuration configuration;
        configuration.title = "밝기";
        configuration.subtitle = "소프트웨어 밝기";
        configuration.lower = 0.1;
        configuration.upper = 1.5;
        configuration.nudgeStep = 0.05;
        auto gauge = std::make_unique<RingGaugeView>(*context, configuration, value);
        gauge->setOnPreview([this](double preview) { previews.push_back(preview); });
        gauge->setOnCommit([this](double commit) { commits.push_back(commit); });
        return gauge;
    }
    // The widget point on the drawn ring at `degrees` (0 right, 90 down).
    static QPointF ringPoint(const RingGaugeView& gauge, double degrees) {
        // Layout positions count from the stack's corner, so its origin is added to get widget
        // coordinates. Sine is added to y because y grows downwards.
        const auto stack = gauge.stackRect();
        const auto layout = gauge.currentLayout();
        const double radians = degrees * std::numbers::pi / 180;
        return {stack.x + layout.center.x + layout.radius * std::cos(radians),
                stack.y + layout.center.y + layout.radius * std::sin(radians)};
    }
    // `held` is the buttons still down after the event, so a release passes none. sendEvent
    // delivers before it returns, so the callbacks can be checked on the next line.
    static void sendMouse(QWidget& widget, QEvent::Type type, QPointF point, Qt::MouseButtons held) {
        QMouseEvent event(type, point, widget.mapToGlobal(point),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
};

TEST_F(RingGaugeViewTest, DraggingOnTheDrawnRingPreviewsAndWritesTheReleasePoint) {
    auto gauge = makeGauge(0.8);
    // Wider and taller than the stack: the ring sits at the leading edge, centred vertically.
    gauge->resize(640, 340);
    gauge->show();
    // Without free space above the stack, a gauge that ignored the stack's offset would pass as
    // well.
    ASSERT_GT(gauge->stackRect().y, 1.0);
    ASSERT_LT(gauge->stackRect().width, 640.0);

    sendMouse(*gauge, QEvent::MouseButtonPress, ringPoint(*gauge, 180), Qt::LeftButton);
    sendMouse(*gauge, QEvent::MouseMove, ringPoint(*gauge, 180) + QPointF(0, -2), Qt::LeftButton);
    EXPECT_TRUE(previews.empty()) << "under 6 points is not a drag";
    // The arc starts at 135 degrees and sweeps 270 clockwise, so 270 degrees is half way: 0.1 +
    // 1.4 * 135 / 270 = 0.8. The gauge already stood at 0.8, so the count of previews is what
    // shows that the drag began.
    sendMouse(*gauge, QEvent::MouseMove, ringPoint(*gauge, 270), Qt::LeftButton);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_NEAR(previews.back(), 0.8, 1e-6) << "the top of the drawn ring is half way";
    EXPECT_TRUE(gauge->isDragging());
    EXPECT_TRUE(commits.empty()) << "nothing is written during the drag";

    // Kept from before the release, to compare with the handle afterwards. 0 degrees is 360 on the
    // arc, 225 past its start, which gives about 1.267.
    const QPointF release = ringPoint(*gauge, 0);
    sendMouse(*gauge, QEvent::MouseButtonRelease, release, Qt::NoButton);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_NEAR(commits.back(), 0.1 + 1.4 * 225.0 / 270.0, 1e-6);
    EXPECT_EQ(previews.size(), 1u) << "no preview on release";
    EXPECT_FALSE(gauge->isDragging());
    EXPECT_NEAR(gauge->value(), commits.back(), 1e-12);
    // The handle is now drawn where the pointer let go.
    const auto stack = gauge->stackRect();
    const auto layout = gauge->currentLayout();
    EXPECT_NEAR(stack.x + layout.handleCenter.x, release.x(), 1e-6);
    EXPECT_NEAR(stack.y + layout.handleCenter.y, release.y(), 1e-6);
}

TEST_F(RingGaugeViewTest, AssistiveTechnologyReadsTheValueAndStepsIt) {
    auto gauge = makeGauge(0.8);
    gauge->resize(320, 310);
    gauge->show();
    EXPECT_EQ(gauge->accessibleName().toStdString(), "밝기");
    EXPECT_EQ(gauge->accessibleDescription().toStdString(), "드래그하거나 방향키로 밝기를 조절합니다.");
    // Qt's accessibility cache owns the interface, so the test does not delete it.
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(gauge.get());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Value).toStdString(), "80%");
    ASSERT_NE(element->actionInterface(), nullptr);
    // 0.8 goes to 0.85, 0.9 and back to 0.85; three commits show that a step is written at once.
    element->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    element->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    element->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(commits.size(), 3u);
    EXPECT_NEAR(gauge->value(), 0.85, 1e-9);
    EXPECT_EQ(element->text(QAccessible::Value).toStdString(), "85%");
    // Screen readers on Linux read the number, on the scale the gauge's texts show (10 % to 150 %).
    ASSERT_NE(element->valueInterface(), nullptr);
    EXPECT_DOUBLE_EQ(element->valueInterface()->currentValue().toDouble(), 85);
    EXPECT_DOUBLE_EQ(element->valueInterface()->minimumValue().toDouble(), 10);
    EXPECT_DOUBLE_EQ(element->valueInterface()->maximumValue().toDouble(), 150);
    EXPECT_DOUBLE_EQ(element->valueInterface()->minimumStepSize().toDouble(), 5);
}

TEST_F(RingGaugeViewTest, ArrowKeysWriteAtOnceAndHidingMidDragDropsThePreview) {
    auto gauge = makeGauge(1.48);
    gauge->resize(320, 310);
    gauge->show();
    // 1.48 + 0.05 = 1.53 is cut to 1.5, and the next key steps from there to 1.45.
    sendKey(*gauge, Qt::Key_Right);
    sendKey(*gauge, Qt::Key_Down);
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_DOUBLE_EQ(commits[0], 1.5) << "clamped to the range";
    EXPECT_DOUBLE_EQ(commits[1], 1.45);
    EXPECT_TRUE(previews.empty());

    sendMouse(*gauge, QEvent::MouseButtonPress, ringPoint(*gauge, 200), Qt::LeftButton);
    sendMouse(*gauge, QEvent::MouseMove, ringPoint(*gauge, 300), Qt::LeftButton);
    ASSERT_EQ(previews.size(), 1u);
    // Hiding ends the drag without a release. The preview at 300 degrees was not written, so a
    // second one has to bring back 1.45, and the commits stay at the two from the keys.
    gauge->hide();
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_DOUBLE_EQ(previews.back(), 1.45) << "the owner is told to show the committed value again";
    EXPECT_EQ(commits.size(), 2u);
    EXPECT_FALSE(gauge->isDragging());
}

// Page Up and Page Down move a tenth of the range, Home and End go to its ends, as on every
// other slider of the windows: on the ring and on the tinted (warmth) slider alike, each written
// at once and clamped into the range.
TEST_F(RingGaugeViewTest, PageKeysAndHomeAndEndMoveTheRingAndTheTintedSlider) {
    struct PageKeyCase {
        int key;
        double gauge; // from 0.8 in 0.1...1.5
        double tinted; // from 0.5 in 0...1
    };
    // A tenth is 0.14 on the ring and 0.1 on the slider.
    const std::vector<PageKeyCase> cases{
        {Qt::Key_PageUp, 0.94, 0.6},
        {Qt::Key_PageDown, 0.66, 0.4},
        {Qt::Key_Home, 0.1, 0.0},
        {Qt::Key_End, 1.5, 1.0},
    };
    for (const auto& keyCase : cases) {
        SCOPED_TRACE(keyCase.key);
        commits.clear();
        auto gauge = makeGauge(0.8);
        gauge->resize(320, 310);
        gauge->show();
        sendKey(*gauge, keyCase.key);
        ASSERT_EQ(commits.size(), 1u);
        EXPECT_NEAR(commits[0], keyCase.gauge, 1e-9);
        EXPECT_TRUE(previews.empty());

        ChannelTintSlider slider(*context);
        slider.setRange({0, 1});
        slider.showValue(0.5);
        std::vector<double> written;
        slider.onValueWrite = [&written](double value) { written.push_back(value); };
        sendKey(slider, keyCase.key);
        ASSERT_EQ(written.size(), 1u);
        EXPECT_NEAR(written[0], keyCase.tinted, 1e-9);
    }
    commits.clear();
    auto top = makeGauge(1.45);
    sendKey(*top, Qt::Key_PageUp);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_DOUBLE_EQ(commits[0], 1.5) << "clamped to the range";
}

// "낮음" and "높음" stay clear of the handle (and its focus ring) at either end of the arc at
// every text size: at larger text the labels grew under the handle standing at that end.
TEST_F(RingGaugeViewTest, TheEndLabelsStayClearOfTheHandleAtEveryTextSize) {
    for (const auto size : textSizeAllCases) {
        // The queue runs before the gauge is built, so that the change of text size has been
        // delivered by then.
        store().storedSettings().setTextSize(size);
        queue().runUntilIdle();
        for (const double value : {0.1, 1.5}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(size)) + " at " + std::to_string(value));
            auto gauge = makeGauge(value);
            gauge->resize(320, 310);
            gauge->show();
            queue().runUntilIdle();
            const auto stack = gauge->stackRect();
            const auto layout = gauge->currentLayout();
            const QPointF handle(stack.x + layout.handleCenter.x, stack.y + layout.handleCenter.y);
            const double reach = 20.0 / 2 + 4; // the handle and its focus ring
            const QRectF label = gauge->endLabelRects()[value < 1 ? 0 : 1];
            // Distance from the handle's centre to the nearest point of the label, 0 along an axis
            // where the centre lies within the label's extent. A centre 25 from the middle of a
            // label 30 wide gives dx = 25 - 15 = 10; with dy = 10 the hypot is about 14.1, just
            // past the reach of 14.
            const double dx = std::max(0.0, std::abs(handle.x() - label.center().x()) - label.width() / 2);
            const double dy = std::max(0.0, std::abs(handle.y() - label.center().y()) - label.height() / 2);
            EXPECT_GE(std::hypot(dx, dy), reach) << "the label lies under the handle";
            EXPECT_TRUE(QRectF(gauge->rect()).contains(label)) << "the label stays inside the gauge";
        }
    }
}

} // namespace
} // namespace ulvo::test
