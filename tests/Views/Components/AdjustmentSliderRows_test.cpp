/*
 * Drives slider rows, nudge buttons and number fields with synthetic mouse and key events and
 * checks what they preview, commit, display and tell assistive tools. The owning value is a plain
 * struct or a lambda that records writes, so a test can tell a pending value from a confirmed one.
 * Events are delivered synchronously, but some commits wait for the next turn of the simulated
 * queue, so where a test drains it is part of what is checked. The fixture builds the application,
 * then the simulated store, then the context, in the order they depend on each other.
 */
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "Models/Components/NumericEditCoordinator.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Views/Components/ChannelTintSlider.h"
#include "Views/Components/NativeSliderRow.h"
#include "Views/Components/AdjustmentNudgeButton.h"
#include "Views/Components/MenuSliderRow.h"
#include "Views/Components/NumericAdjustmentInputField.h"
#include "Views/Components/NumericEditEnvironment.h"
#include "Views/Components/ShrinkingReadout.h"
#include "Views/Components/SliderAccessibility.h"
#include "Views/Components/StepSlider.h"
#include "Views/Components/ViewContext.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/SimulatedViewStore.h"
#include "Views/Support/ViewScreenshots.h"

namespace ulvo::test {
namespace {

// A software value owned by the test: its binding records every commit.
struct OwnedSliderValue {
    // A commit does not change this: the setter only records it. A row therefore stays in its
    // pending state until a test assigns the new value here.
    double value = 0.4;
    std::vector<double> commits;
    std::vector<double> previews;

    // Both functions hold `this`, so the struct must stay in place and outlive the row. The tests
    // declare it before the row for that reason.
    SliderValueBinding binding() {
        return {[this] { return value; }, [this](double x) { commits.push_back(x); }};
    }
};

class AdjustmentSliderRowsTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: argc and argv outlive the
    // application that refers to them, and the context goes before the store it was built from.
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    SimulatedViewStore world;
    // Optional because it is built in SetUp, after the store has reported that it is ready.
    std::optional<ViewContext> context;

    void SetUp() override {
        ASSERT_TRUE(world.isReady());
        context.emplace(world.queue(), world.store(), world.fileWriter());
    }

    // Describes a panel row over 0 to 1 in steps of 0.01. The inputs refer to `owned` in both the
    // binding and the preview handler.
    MenuSliderRowInputs menuInputs(OwnedSliderValue& owned) {
        MenuSliderRowInputs inputs;
        inputs.title = "밝기";
        inputs.valueText = "40%";
        inputs.value = owned.binding();
        inputs.range = {0, 1};
        inputs.step = 0.01;
        inputs.valueFormatter = AdjustmentNudge::percentText;
        inputs.icon = "sun.max";
        inputs.onPreview = [&owned](double x) { owned.previews.push_back(x); };
        return inputs;
    }

    // Where the slider's handle is drawn now.
    static QPoint handleCentre(StepSlider& slider) {
        // Filled from the slider's getters and handed to the style, which knows where the handle
        // is drawn, so a press lands on it whichever style is in use.
        QStyleOptionSlider option;
        option.initFrom(&slider);
        option.orientation = slider.orientation();
        option.minimum = slider.minimum();
        option.maximum = slider.maximum();
        option.sliderPosition = slider.sliderPosition();
        option.sliderValue = slider.value();
        return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider).center();
    }

    static void sendMouse(QWidget& widget, QEvent::Type type, QPoint position) {
        // The set of held buttons contains the left one during a press and a move. On release it
        // is already empty, as in Qt's own events.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(position), widget.mapToGlobal(QPointF(position)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }

    // sendEvent returns after the widget has handled the event, so a test can check the result of
    // a key straight away.
    static void pressKey(QWidget& widget, Qt::Key key, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(&widget, &release);
    }

    // Works for digits only, since the key code is derived from the digit's value: '7' becomes
    // Key_0 + 7, which is Key_7.
    static void typeText(QWidget& widget, const QString& text) {
        for (const QChar character : text) {
            pressKey(widget, static_cast<Qt::Key>(Qt::Key_0 + character.digitValue()), QString(character));
        }
    }

    // Presses the handle, moves right in steps of `stepPixels` and lets go.
    static void dragHandle(StepSlider& slider, int moves, int stepPixels) {
        // The handle is located once, before the press. Later positions are counted from there, so
        // 12 moves of 6 pixels end 72 pixels to the right.
        QPoint position = handleCentre(slider);
        sendMouse(slider, QEvent::MouseButtonPress, position);
        for (int move = 0; move < moves; ++move) {
            position.rx() += stepPixels;
            sendMouse(slider, QEvent::MouseMove, position);
        }
        sendMouse(slider, QEvent::MouseButtonRelease, position);
    }
};

TEST_F(AdjustmentSliderRowsTest, APanelRowDragPreviewsEveryValueAndCommitsOnceAtTheEnd) {
    OwnedSliderValue owned;
    MenuSliderRow row(*context, menuInputs(owned));
    row.resize(320, 70);
    row.show();
    QApplication::processEvents();

    dragHandle(row.slider(), 12, 6);
    world.queue().runUntilIdle();
    ASSERT_EQ(owned.commits.size(), 1u) << "one commit per drag";
    // The drag starts at 0.4, so this shows that the commit carries the moved value and not the
    // starting one.
    EXPECT_GT(owned.commits[0], 0.45);
    EXPECT_GE(owned.previews.size(), 6u);
    EXPECT_DOUBLE_EQ(owned.previews.back(), owned.commits[0]) << "the commit carries the value let go at";
    EXPECT_EQ(row.readout().text(), QString::fromStdString(AdjustmentNudge::percentText(owned.commits[0])))
        << "the pending value is shown until the owner confirms it";
}

TEST_F(AdjustmentSliderRowsTest, KeysOutsideADragCommitOnlyTheLastValueOneTurnLater) {
    OwnedSliderValue owned;
    MenuSliderRow row(*context, menuInputs(owned));
    row.resize(320, 70);
    row.show();
    row.slider().setFocus();
    pressKey(row.slider(), Qt::Key_Right);
    pressKey(row.slider(), Qt::Key_Right);
    pressKey(row.slider(), Qt::Key_Right);
    EXPECT_TRUE(owned.commits.empty());
    world.queue().runUntilIdle();
    ASSERT_EQ(owned.commits.size(), 1u);
    // Three steps of 0.01 from 0.4 give 0.43. Each key builds on the pending value, although the
    // owner still says 0.4.
    EXPECT_NEAR(owned.commits[0], 0.43, 1e-9);
}

TEST_F(AdjustmentSliderRowsTest, ClosingThePanelDuringADragShowsTheCommittedValueAndCommitsNothing) {
    OwnedSliderValue owned;
    MenuSliderRow row(*context, menuInputs(owned));
    row.resize(320, 70);
    row.show();
    QApplication::processEvents();
    auto& slider = row.slider();
    QPoint position = handleCentre(slider);
    // Pressed and moved but never released, so the drag is still open when the row is hidden.
    sendMouse(slider, QEvent::MouseButtonPress, position);
    position.rx() += 40;
    sendMouse(slider, QEvent::MouseMove, position);
    row.hide();
    world.queue().runUntilIdle();
    EXPECT_TRUE(owned.commits.empty());
    ASSERT_FALSE(owned.previews.empty());
    // The last preview returns to the owner's 0.4, so whoever follows the previews is not left
    // showing the abandoned position.
    EXPECT_DOUBLE_EQ(owned.previews.back(), 0.4);
}

// What assistive tools read as a slider's value.
QString sliderRowSpokenValue(QWidget& slider) {
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&slider);
    // A widget without an accessible interface gives an empty string, which then fails the
    // comparison with the shown text instead of dereferencing null.
    return element ? element->text(QAccessible::Value) : QString();
}

// Every slider row's control speaks the text its row shows, before and after a change, rather than
// the raw position of the platform slider.
TEST_F(AdjustmentSliderRowsTest, EverySliderSpeaksTheValueTextItsRowShows) {
    OwnedSliderValue owned;
    MenuSliderRow menuRow(*context, menuInputs(owned));
    menuRow.resize(320, 70);
    menuRow.show();
    QApplication::processEvents();
    EXPECT_EQ(sliderRowSpokenValue(menuRow.slider()), "40%");
    dragHandle(menuRow.slider(), 12, 6);
    world.queue().runUntilIdle();
    ASSERT_EQ(owned.commits.size(), 1u);
    // Makes sure the drag changed the text; otherwise the next comparison could pass on the old
    // value.
    EXPECT_NE(menuRow.displayedValueText(), "40%");
    EXPECT_EQ(sliderRowSpokenValue(menuRow.slider()), menuRow.displayedValueText());
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&menuRow.slider());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Slider);
    ASSERT_NE(element->valueInterface(), nullptr) << "assistive tools can still set the position";
    // The interface gives the bare number, so the unit is added before comparing it with the row's
    // text.
    EXPECT_EQ(element->valueInterface()->currentValue().toString() + QStringLiteral("%"), menuRow.displayedValueText());

    std::vector<double> writes;
    // Makes a new control for each row, all recording into the same `writes`. Each write is
    // accepted.
    const auto monitorControl = [&writes] {
        HardwareSliderInputs control;
        control.value = 0.505;
        control.range = {0, 1};
        control.maximumRawValue = 100;
        control.onCommit = [&writes](double x) {
            writes.push_back(x);
            return true;
        };
        return control;
    };
    MenuSliderRow menuMonitor(*context, {"모니터 밝기", "51%", monitorControl()});
    EXPECT_EQ(sliderRowSpokenValue(menuMonitor.slider()), "51%");
    NativeDDCSliderRowInputs formMonitorInputs;
    formMonitorInputs.title = "밝기";
    formMonitorInputs.valueText = "51%";
    formMonitorInputs.control = monitorControl();
    NativeSliderRow formMonitor(*context, formMonitorInputs);
    formMonitor.decrementButton().click();
    ASSERT_EQ(writes.size(), 1u);
    // One step down from 0.505 is 0.495, which rounds to 50%. The text passed in still says 51%,
    // so the control has to speak the pending value.
    EXPECT_EQ(sliderRowSpokenValue(formMonitor.slider()), "50%") << "the pending value after a step";

    OwnedSliderValue channel;
    channel.value = 1.0;
    NativeSliderRowInputs tinted;
    tinted.title = "빨강";
    tinted.valueText = "1.00";
    tinted.value = channel.binding();
    tinted.range = {0, 2};
    tinted.nudgeStep = 0.05;
    tinted.tint = RGB{230, 60, 60};
    NativeSliderRow tintRow(*context, tinted);
    EXPECT_EQ(sliderRowSpokenValue(tintRow.sliderControl()), "1.00") << "the custom-drawn slider too";
}

// Screen readers on Linux read a slider's value from its numbers, not its text: a row whose positions
// are not its shown numbers (30 % to 100 % in 28 steps) speaks "100", not step 28 of 28, and a number
// set by an assistive tool moves the slider to it as a key would.
TEST_F(AdjustmentSliderRowsTest, ASliderSpeaksTheNumbersItsRowShowsNotItsPositions) {
    OwnedSliderValue owned;
    owned.value = 1.0;
    MenuSliderRowInputs inputs = menuInputs(owned);
    inputs.valueText = "100%";
    inputs.range = {0.3, 1};
    inputs.step = 0.025;
    MenuSliderRow row(*context, inputs);
    row.resize(320, 70);
    row.show();
    QApplication::processEvents();
    // Position p stands for 0.3 + 0.025 × p, so 1.0 is position (1 - 0.3) / 0.025 = 28. The
    // numbers read below have to be 100 and 30, not 28 and 0.
    ASSERT_EQ(row.slider().maximum(), 28);
    ASSERT_EQ(row.slider().value(), 28);
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&row.slider());
    ASSERT_NE(element, nullptr);
    QAccessibleValueInterface* value = element->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 100);
    EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), 30);
    EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), 100);
    EXPECT_NEAR(value->minimumStepSize().toDouble(), 3, 0.51) << "one step shows as 2 or 3 percent";

    value->setCurrentValue(65.0);
    world.queue().runUntilIdle();
    // 65 percent is 0.65, and (0.65 - 0.3) / 0.025 gives position 14.
    EXPECT_EQ(row.slider().value(), 14);
    ASSERT_FALSE(owned.commits.empty());
    EXPECT_DOUBLE_EQ(owned.commits.back(), 0.65);
    EXPECT_EQ(row.displayedValueText(), "65%");
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 65) << "the number follows the readout";
    EXPECT_EQ(element->text(QAccessible::Value), "65%");
}

// A shown value's number is read whatever the row puts around it; texts without one give none.
TEST(SpokenNumberTest, ReadsTheNumberAShownValueBeginsWith) {
    // The pairs cover units, a typographic minus sign, a thousands separator and leading words:
    // "6,500K" gives 6500 and "밝기 42%" gives 42. A text without digits gives no number rather than
    // zero.
    const struct {
        const char* text;
        std::optional<double> number;
    } spokenNumberCases[] = {
        {"100%", 100},         {"6500K", 6500},
        {"1.00\u00d7", 1.0},   {"\u22125 %", -5},
        {"-12", -12},          {"+0", 0},
        {"6,500K", 6500},      {"밝기 42%", 42},
        {"--%", std::nullopt}, {"사용할 수 없음", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& spoken : spokenNumberCases) {
        SCOPED_TRACE(spoken.text);
        // Compares optionals, so a missing number and a number of zero are different results. The
        // texts are UTF-8 and are converted as such.
        EXPECT_EQ(spokenNumber(QString::fromUtf8(spoken.text)), spoken.number);
    }
}

// The readout shrinks to at most 0.9 of its size when the row is narrow, and keeps its full size
// whenever there is room.
TEST_F(AdjustmentSliderRowsTest, ThePanelRowReadoutShrinksToNinetyPercentAtMostToFit) {
    OwnedSliderValue owned;
    MenuSliderRow row(*context, menuInputs(owned));
    row.resize(320, 70);
    row.show();
    QApplication::processEvents();
    auto& readout = row.readout();
    EXPECT_DOUBLE_EQ(readout.scale(), 1.0) << "room enough: full size";
    // Taken while the text is at full size; the widths below are derived from it.
    const int full = readout.sizeHint().width();
    const double fullAdvance = QFontMetricsF(readout.font()).horizontalAdvance(readout.text());

    struct Case {
        int width;
        double lowestScale;
        double highestScale;
        const char* what;
    };
    // Order matters: the wider case comes after the two narrow ones and shows that the scale grows
    // back. In the second case both limits are 0.9, so the scale has to be exactly that.
    const Case cases[] = {
        {full - 2, 0.9, 0.999, "a little short: shrinks just enough"},
        {full / 2, 0.9, 0.9, "far too short: never below 0.9"},
        {full + 10, 1.0, 1.0, "wider again: back to full size"},
    };
    for (const auto& c : cases) {
        readout.resize(c.width, readout.height());
        EXPECT_GE(readout.scale(), c.lowestScale) << c.what;
        EXPECT_LE(readout.scale(), c.highestScale) << c.what;
        // A size hint that shrank with the text would ask the layout for less room and could keep
        // the text small.
        EXPECT_EQ(readout.sizeHint().width(), full) << "the size asked for never follows the shrinking";
        const double advance = QFontMetricsF(readout.font()).horizontalAdvance(readout.text());
        if (c.highestScale < 1) {
            EXPECT_LT(advance, fullAdvance) << "the text is drawn smaller: " << c.what;
        } else {
            EXPECT_DOUBLE_EQ(advance, fullAdvance) << c.what;
        }
    }
    // Five percent short lies within the allowed ten, so shrinking alone has to make the text fit.
    readout.resize(static_cast<int>(full * 0.95), readout.height());
    EXPECT_LE(QFontMetrics(readout.font()).horizontalAdvance(readout.text()), readout.contentsRect().width())
        << "shrunk by 5%, the text fits whole";
    // The row may be squeezed to nine tenths of the full width, with 2 pixels of slack for
    // rounding: a full width of 40 gives 36, so at least 34 is expected.
    EXPECT_GE(readout.minimumSizeHint().width(), static_cast<int>(std::floor(full * 0.9)) - 2);
}

TEST_F(AdjustmentSliderRowsTest, ATintedSliderCommitsADragOnceAndAnArrowKeyAtOnce) {
    OwnedSliderValue owned;
    owned.value = 1.0;
    NativeSliderRowInputs inputs;
    inputs.title = "밝기";
    inputs.valueText = "1.00";
    inputs.value = owned.binding();
    inputs.range = {0, 2};
    inputs.nudgeStep = 0.05;
    inputs.tint = RGB{230, 60, 60};
    NativeSliderRow row(*context, inputs);
    row.resize(600, 60);
    row.show();
    QApplication::processEvents();
    // The cast relies on `tint` being set in the inputs, which is what gives this row a
    // custom-drawn slider.
    auto& tint = static_cast<ChannelTintSlider&>(row.sliderControl());
    const auto geometry = tint.geometry();
    const int start = static_cast<int>(geometry.thumbOffset(1.0, {0, 2}) + 7);
    sendMouse(tint, QEvent::MouseButtonPress, {start, 11});
    // The first move stays on the pressed point and the last reaches the point of release, 30
    // pixels further on.
    for (int x = start; x <= start + 30; x += 5) {
        sendMouse(tint, QEvent::MouseMove, {x, 11});
    }
    sendMouse(tint, QEvent::MouseButtonRelease, {start + 30, 11});
    world.queue().runUntilIdle();
    ASSERT_EQ(owned.commits.size(), 1u);
    // The expected value comes from the slider's own geometry at the release point, so the test
    // does not depend on the width the row gives it.
    EXPECT_NEAR(owned.commits[0], geometry.value(start + 30, {0, 2}), 1e-9);

    // The owner takes over the commit before the row is refreshed. The binding in `inputs` reads
    // `owned`, so passing the same inputs again brings in the new value, and the key steps from
    // there.
    owned.value = owned.commits[0];
    row.setInputs(inputs);
    tint.setFocus();
    pressKey(tint, Qt::Key_Right);
    ASSERT_EQ(owned.commits.size(), 2u) << "a step commits at once, without waiting for a turn";
    // The step is rounded to six decimals: 1.1234567 + 0.05 becomes 1.173457.
    EXPECT_NEAR(owned.commits[1], std::round((owned.commits[0] + 0.05) * 1e6) / 1e6, 1e-9);
}

TEST_F(AdjustmentSliderRowsTest, TheNumericFieldShowsTheBareNumberAndCommitsOnReturn) {
    std::vector<bool> accepted;
    std::vector<double> writes;
    NativeDDCSliderRowInputs inputs;
    inputs.title = "밝기";
    inputs.valueText = "50%";
    inputs.control.value = 0.5;
    inputs.control.range = {0, 1};
    inputs.control.maximumRawValue = 100;
    // Records the write and then refuses it, so the row has to go back to 0.5.
    inputs.control.onCommit = [&](double x) {
        writes.push_back(x);
        return false;
    };
    NativeSliderRow row(*context, inputs);
    row.resize(640, 60);
    row.show();
    QApplication::processEvents();
    auto& box = row.numericInputField().textBox();
    EXPECT_EQ(box.text(), "50") << "the edit text, without the unit that stands beside it";
    box.setFocus();
    QApplication::processEvents();
    // Selects the old text so that the typed digits replace the "50" instead of being added to it.
    box.selectAll();
    typeText(box, "70");
    pressKey(box, Qt::Key_Return);
    ASSERT_EQ(writes.size(), 1u);
    // The field takes percents while the control takes fractions, so 70 is written as 0.7.
    EXPECT_DOUBLE_EQ(writes[0], 0.7);
    EXPECT_DOUBLE_EQ(row.monitorModel()->draftValue(), 0.5) << "a refused write returns to the monitor's value";
    EXPECT_EQ(row.displayedValueText(), "50%");
    EXPECT_EQ(box.text(), "50");
}

TEST_F(AdjustmentSliderRowsTest, TheNumericFieldsTextKeepsItsContrastWhenTheAppearanceSwitchesOnScreen) {
    // The spread of grey levels where the digits are, with the field drawn on the window's
    // background as it is on screen: stale light text on a light box leaves almost no spread.
    const auto greyRange = [this](NumericAdjustmentInputField& field) {
        QImage image(field.size(), QImage::Format_ARGB32);
        image.fill(context->color(ThemeToken::background));
        // The cast makes the call look up render in QWidget, whatever the field's own class
        // declares under that name.
        static_cast<QWidget&>(field).render(&image);
        const QRect digits = field.textBox().geometry();
        // Each starts at the opposite end of the scale, so the first pixel sets both. A flat area
        // gives 0, and black on white gives 255.
        int darkest = 255;
        int lightest = 0;
        // QRect's bottom and right are the last pixels inside the rectangle, hence the inclusive
        // comparisons.
        for (int y = digits.top(); y <= digits.bottom(); ++y) {
            for (int x = digits.left(); x <= digits.right(); ++x) {
                const int grey = qGray(image.pixel(x, y));
                darkest = std::min(darkest, grey);
                lightest = std::max(lightest, grey);
            }
        }
        return lightest - darkest;
    };
    // The row is built in dark, so the loop below begins with a real switch to light while the
    // field is on screen, and then switches back.
    world.store().storedSettings().setAppearance(Appearance::dark);
    world.queue().runUntilIdle();
    NativeDDCSliderRowInputs inputs;
    inputs.title = "밝기";
    inputs.valueText = "50%";
    inputs.control.value = 0.5;
    inputs.control.range = {0, 1};
    inputs.control.maximumRawValue = 100;
    inputs.control.onCommit = [](double) { return true; };
    NativeSliderRow row(*context, inputs);
    row.resize(640, 60);
    row.show();
    QApplication::processEvents();
    auto& box = row.numericInputField().textBox();
    const QColor darkText = box.palette().color(QPalette::Text);

    for (const auto appearance : {Appearance::light, Appearance::dark}) {
        world.store().storedSettings().setAppearance(appearance);
        world.queue().runUntilIdle();
        QApplication::processEvents();
        EXPECT_EQ(box.palette().color(QPalette::Text), context->primaryLabelColor())
            << "the field follows the appearance while it stays on screen";
        EXPECT_GT(greyRange(row.numericInputField()), 120) << "the digits stand out from the box";
    }
    world.store().storedSettings().setAppearance(Appearance::light);
    world.queue().runUntilIdle();
    // The loop compares the field with the context's current colour, which would also hold if that
    // colour never changed. This shows that light and dark text differ.
    EXPECT_NE(box.palette().color(QPalette::Text), darkText);
}

TEST_F(AdjustmentSliderRowsTest, MonitorNudgesCommitAtOnceAndStopAtTheBounds) {
    // The button name compared at the end is in Korean.
    world.store().storedSettings().setLanguage(Language::korean);
    std::vector<double> writes;
    NativeDDCSliderRowInputs inputs;
    inputs.title = "밝기";
    inputs.valueText = "51%";
    inputs.control.value = 0.505;
    inputs.control.range = {0, 1};
    inputs.control.maximumRawValue = 100;
    inputs.control.onCommit = [&](double x) {
        writes.push_back(x);
        return true;
    };
    NativeSliderRow row(*context, inputs);
    row.show();
    row.decrementButton().click();
    ASSERT_EQ(writes.size(), 1u) << "a step is written without waiting for a turn";
    EXPECT_DOUBLE_EQ(writes[0], 0.495);
    EXPECT_EQ(row.displayedValueText(), "50%") << "the pending value, as a percent";

    inputs.control.value = 0;
    inputs.control.maximumRawValue = 50; // a new maximum restarts the row from the monitor's value
    row.setInputs(inputs);
    // At 0 the row stands on its lower bound, so only the step up is offered.
    EXPECT_FALSE(row.decrementButton().isEnabled());
    EXPECT_TRUE(row.incrementButton().isEnabled());
    row.decrementButton().click();
    // Still the one write from before the refresh, since click() does nothing on a disabled
    // button.
    EXPECT_EQ(writes.size(), 1u) << "a disabled button is inert";
    EXPECT_EQ(row.decrementButton().toolTip(), row.decrementButton().accessibleName());
    EXPECT_EQ(row.decrementButton().accessibleName(), "밝기 1% 낮추기");
}

TEST_F(AdjustmentSliderRowsTest, AClickOnEmptySpaceEndsTypingWithoutCommittingAndTheFormsApplyCommits) {
    // Declared before the form, so it outlives the field that registers with it.
    NumericEditCoordinator coordinator;
    QWidget form;
    setNumericEditCoordinator(form, &coordinator);
    resignsTextInputOnOutsideClick(form);
    auto* layout = new QVBoxLayout(&form);
    auto* caption = new QLabel("빈 자리", &form);
    std::vector<double> commits;
    NumericAdjustmentInputConfiguration configuration;
    configuration.title = "밝기";
    configuration.value = 0.5;
    configuration.range = {0, 1};
    configuration.style = NumericAdjustmentStyle::normalizedPercent;
    configuration.onCommit = [&](double x) { commits.push_back(x); };
    // The field is not handed the coordinator. It is created inside the form that carries it, and
    // the expectation after show() confirms that it has registered.
    auto* field = new NumericAdjustmentInputField(*context, configuration, &form);
    layout->addWidget(caption);
    layout->addWidget(field);
    layout->addStretch(1);
    form.resize(300, 200);
    form.show();
    // A widget receives keyboard focus only in the active window, so the form is activated before
    // the box is focused.
    QApplication::setActiveWindow(&form);
    QApplication::processEvents();
    EXPECT_TRUE(coordinator.hasRegisteredInputs.value());

    auto& box = field->textBox();
    box.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(box.hasFocus());
    box.selectAll();
    typeText(box, "80");
    EXPECT_TRUE(coordinator.hasPendingEdits.value());

    // The click goes to a label, which takes no text input, and not to the form itself. The form
    // still has to notice it and take the focus from the box.
    sendMouse(*caption, QEvent::MouseButtonPress, {4, 4});
    sendMouse(*caption, QEvent::MouseButtonRelease, {4, 4});
    QApplication::processEvents();
    EXPECT_FALSE(box.hasFocus());
    EXPECT_FALSE(coordinator.hasFocusedInput.value());
    EXPECT_TRUE(commits.empty()) << "losing focus commits nothing";
    // The typed text stays and remains a pending edit, which is what the commit below picks up: 80
    // percent becomes 0.8.
    EXPECT_EQ(box.text(), "80");

    coordinator.commitPendingEdits();
    EXPECT_EQ(commits, std::vector<double>{0.8});
    EXPECT_FALSE(coordinator.hasPendingEdits.value());
}

TEST_F(AdjustmentSliderRowsTest, EscapeRestoresTheTextAndDropsFocus) {
    std::vector<double> commits;
    NumericAdjustmentInputConfiguration configuration;
    configuration.title = "색온도";
    configuration.value = 6500;
    configuration.range = {2700, 9300};
    configuration.style = NumericAdjustmentStyle::kelvin;
    configuration.onCommit = [&](double x) { commits.push_back(x); };
    NumericAdjustmentInputField field(*context, configuration);
    field.show();
    QApplication::setActiveWindow(&field);
    field.textBox().setFocus();
    QApplication::processEvents();
    field.textBox().selectAll();
    // 5000 lies within 2700 to 9300, so it would be a valid entry; the empty list of commits below
    // is due to Escape and not to a rejected number.
    typeText(field.textBox(), "5000");
    pressKey(field.textBox(), Qt::Key_Escape);
    // The text comes back from the configured value, with no unit in the box.
    EXPECT_EQ(field.textBox().text(), "6500");
    EXPECT_FALSE(field.textBox().hasFocus());
    EXPECT_TRUE(commits.empty());
}

} // namespace
} // namespace ulvo::test
