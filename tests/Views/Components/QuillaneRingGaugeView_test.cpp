/*
 * Sends mouse, key and accessibility input to a ring gauge and records what it passes to its
 * preview and commit callbacks. Moving along the ring yields previews, while releasing, arrow keys
 * and accessibility steps yield commits. Pointer positions are computed from the gauge's own
 * layout, so the gauge must be resized and shown before a point is asked for. The expected values
 * follow from a range of 0.1 to 1.5 laid over a 270 degree sweep that starts at 135 degrees.
 */
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/QuillaneRingGaugeView.h"

namespace ulvo::test {
namespace {

class QuillaneRingGaugeViewTest : public ComponentViewFixture {
protected:
    std::vector<double> previews;
    std::vector<double> commits;

    // The range spans 1.4, so 0.8 is its middle. The callbacks write into this fixture, so the
    // gauge must not outlive it; each test holds it in a local.
    std::unique_ptr<QuillaneRingGaugeView> makeGauge(double value) {
        QuillaneRingGaugeView::Configuration configuration;
        configuration.title = "밝기";
        configuration.subtitle = "소프트웨어 밝기";
        configuration.lower = 0.1;
        configuration.upper = 1.5;
        configuration.nudgeStep = 0.05;
        auto gauge = std::make_unique<QuillaneRingGaugeView>(*context, configuration, value);
        gauge->setOnPreview([this](double preview) { previews.push_back(preview); });
        gauge->setOnCommit([this](double commit) { commits.push_back(commit); });
        return gauge;
    }
    // The widget point on the drawn ring at `degrees` (0 right, 90 down).
    static QPointF ringPoint(const QuillaneRingGaugeView& gauge, double degrees) {
        // Layout coordinates are relative to the stack, so its offset is added to get widget
        // coordinates. Widget y grows downwards, which is why a positive sine points down.
        const auto stack = gauge.stackRect();
        const auto layout = gauge.currentLayout();
        const double radians = degrees * std::numbers::pi / 180;
        return {stack.x + layout.center.x + layout.radius * std::cos(radians),
                stack.y + layout.center.y + layout.radius * std::sin(radians)};
    }
    // As in real Qt events, a move names no button of its own, and held is the state after the
    // event: left on a press, none on a release.
    static void sendMouse(QWidget& widget, QEvent::Type type, QPointF point, Qt::MouseButtons held) {
        QMouseEvent event(type, point, widget.mapToGlobal(point),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
};

TEST_F(QuillaneRingGaugeViewTest, DraggingOnTheDrawnRingPreviewsAndWritesTheReleasePoint) {
    auto gauge = makeGauge(0.8);
    // Wider and taller than the stack: the ring sits at the leading edge, centred vertically.
    gauge->resize(640, 340);
    gauge->show();
    // These two guard the setup: without a real vertical offset and spare width, a gauge that
    // ignored the stack's position would pass as well.
    ASSERT_GT(gauge->stackRect().y, 1.0);
    ASSERT_LT(gauge->stackRect().width, 640.0);

    sendMouse(*gauge, QEvent::MouseButtonPress, ringPoint(*gauge, 180), Qt::LeftButton);
    // Two points up from the press. The check that follows also shows that the press itself gave
    // no preview.
    sendMouse(*gauge, QEvent::MouseMove, ringPoint(*gauge, 180) + QPointF(0, -2), Qt::LeftButton);
    EXPECT_TRUE(previews.empty()) << "under 6 points is not a drag";
    sendMouse(*gauge, QEvent::MouseMove, ringPoint(*gauge, 270), Qt::LeftButton);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_NEAR(previews.back(), 0.8, 1e-6) << "the top of the drawn ring is half way";
    EXPECT_TRUE(gauge->isDragging());
    EXPECT_TRUE(commits.empty()) << "nothing is written during the drag";

    const QPointF release = ringPoint(*gauge, 0);
    sendMouse(*gauge, QEvent::MouseButtonRelease, release, Qt::NoButton);
    ASSERT_EQ(commits.size(), 1u);
    // 0 degrees is 360 on the sweep, and 360 - 135 = 225 of its 270 degrees, so the value is 0.1 +
    // 1.4 * 0.8333, about 1.267.
    EXPECT_NEAR(commits.back(), 0.1 + 1.4 * 225.0 / 270.0, 1e-6);
    EXPECT_EQ(previews.size(), 1u) << "no preview on release";
    EXPECT_FALSE(gauge->isDragging());
    EXPECT_NEAR(gauge->value(), commits.back(), 1e-12);
    // The handle is now drawn where the pointer let go.
    const auto stack = gauge->stackRect();
    // Read again after the commit, because the handle's position depends on the value.
    const auto layout = gauge->currentLayout();
    EXPECT_NEAR(stack.x + layout.handleCenter.x, release.x(), 1e-6);
    EXPECT_NEAR(stack.y + layout.handleCenter.y, release.y(), 1e-6);
}

TEST_F(QuillaneRingGaugeViewTest, AssistiveTechnologyReadsTheValueAndStepsIt) {
    auto gauge = makeGauge(0.8);
    gauge->resize(320, 310);
    gauge->show();
    EXPECT_EQ(gauge->accessibleName().toStdString(), "밝기");
    EXPECT_EQ(gauge->accessibleDescription().toStdString(), "드래그하거나 방향키로 밝기를 조절합니다.");
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(gauge.get());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Value).toStdString(), "80%");
    ASSERT_NE(element->actionInterface(), nullptr);
    // 0.8 goes to 0.85, 0.9 and back to 0.85, with one commit for each step.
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
    // The nudge step of 0.05, on the percent scale.
    EXPECT_DOUBLE_EQ(element->valueInterface()->minimumStepSize().toDouble(), 5);
}

TEST_F(QuillaneRingGaugeViewTest, ArrowKeysWriteAtOnceAndHidingMidDragDropsThePreview) {
    auto gauge = makeGauge(1.48);
    gauge->resize(320, 310);
    gauge->show();
    // 1.48 + 0.05 would be 1.53 and is held at 1.5. The next step starts from that clamped value,
    // giving 1.45 and not 1.48.
    sendKey(*gauge, Qt::Key_Right);
    sendKey(*gauge, Qt::Key_Down);
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_DOUBLE_EQ(commits[0], 1.5) << "clamped to the range";
    EXPECT_DOUBLE_EQ(commits[1], 1.45);
    EXPECT_TRUE(previews.empty());

    sendMouse(*gauge, QEvent::MouseButtonPress, ringPoint(*gauge, 200), Qt::LeftButton);
    sendMouse(*gauge, QEvent::MouseMove, ringPoint(*gauge, 300), Qt::LeftButton);
    ASSERT_EQ(previews.size(), 1u);
    // Hidden with the button still down. The drag ends with one more preview, carrying the last
    // committed value, and without a commit.
    gauge->hide();
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_DOUBLE_EQ(previews.back(), 1.45) << "the owner is told to show the committed value again";
    EXPECT_EQ(commits.size(), 2u);
    EXPECT_FALSE(gauge->isDragging());
}

} // namespace
} // namespace ulvo::test
