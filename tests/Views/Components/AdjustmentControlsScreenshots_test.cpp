/*
 * Lays out six slider rows in one window for each of four looks, saves a picture and reports
 * labels whose text is cut. Form rows and panel rows both appear, each kind with software values
 * and with a monitor control. The values live outside the loop and are reached through bindings,
 * while the settings are stored and the queue drained before each window is built.
 */
#include <QApplication>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <algorithm>
#include <string>

#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Views/Components/NativeSliderRow.h"
#include "Views/Components/MenuSliderRow.h"
#include "Views/Components/ViewContext.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/SimulatedViewStore.h"
#include "Views/Support/ViewScreenshots.h"

namespace ulvo::test {
namespace {

struct AdjustmentScreenshotCase {
    Language language;
    Appearance appearance;
    TextSize textSize;
};

// Builds the name from all three settings, so each look in the list saves under its own name, made
// of language, appearance and text size.
std::string adjustmentScreenshotName(const AdjustmentScreenshotCase& shot) {
    return "adjustment-controls-" + rawValue(shot.language) + "-" + rawValue(shot.appearance) + "-" +
           rawValue(shot.textSize);
}

TEST(AdjustmentControlsScreenshots, EveryRowShowsItsWholeTextInBothLanguagesSchemesAndTextSizes) {
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    // QApplication keeps references to argc and argv, so both are declared before it and outlive
    // it. The store and the context come after it and are destroyed first.
    QApplication application{argc, argv};
    SimulatedViewStore world;
    ASSERT_TRUE(world.isReady());
    ViewContext context(world.queue(), world.store(), world.fileWriter());
    double brightness = 0.8;
    double redGain = 1.0;
    double warmth = 0.25;
    // Captures the caller's variable itself, not the parameter, so the two functions stay valid
    // after this lambda returns for as long as that double lives. Two rows built from `brightness`
    // therefore share one value.
    const auto binding = [](double& value) {
        return SliderValueBinding{[&value] { return value; }, [&value](double x) { value = x; }};
    };

    // Four looks cover every pairing of two settings once: each language meets both schemes and
    // both sizes, and each scheme meets both sizes.
    const AdjustmentScreenshotCase shots[] = {
        {Language::korean, Appearance::light, TextSize::standard},
        {Language::korean, Appearance::dark, TextSize::veryLarge},
        {Language::english, Appearance::light, TextSize::veryLarge},
        {Language::english, Appearance::dark, TextSize::standard},
    };
    for (const auto& shot : shots) {
        // The window below copies its palette and font from the context, so the new settings have
        // to reach the context first.
        world.store().storedSettings().setLanguage(shot.language);
        world.store().storedSettings().setAppearance(shot.appearance);
        world.store().storedSettings().setTextSize(shot.textSize);
        world.queue().runUntilIdle();

        QWidget window;
        window.setPalette(context.windowPalette());
        window.setAutoFillBackground(true);
        window.setFont(context.defaultFont());
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(16, 12, 16, 12);

        NativeSliderRowInputs percent;
        percent.title = "밝기";
        percent.subtitle = std::string("밝기");
        // Value texts are written by hand to agree with the bound numbers: 0.8 is 80% here, and a
        // warmth of 0.25 is +25%p below.
        percent.valueText = "80%";
        percent.value = binding(brightness);
        percent.range = {0.1, 1.5};
        percent.valueFormatter = AdjustmentNudge::percentText;
        percent.numericInputStyle = NumericAdjustmentStyle::normalizedPercent;
        column->addWidget(new NativeSliderRow(context, percent, &window));

        NativeSliderRowInputs tinted;
        tinted.title = "밝기";
        tinted.valueText = "1.00";
        tinted.value = binding(redGain);
        tinted.range = {0.5, 1.5};
        tinted.tint = RGB{220, 70, 70};
        column->addWidget(new NativeSliderRow(context, tinted, &window));

        NativeSliderRowInputs points;
        points.title = "밝기";
        points.valueText = "+25%p";
        points.value = binding(warmth);
        points.range = {-1, 1};
        points.numericInputStyle = NumericAdjustmentStyle::signedPercentPoints;
        column->addWidget(new NativeSliderRow(context, points, &window));

        NativeDDCSliderRowInputs monitor;
        monitor.title = "밝기";
        monitor.valueText = "42%";
        monitor.control.value = 0.42;
        monitor.control.range = {0, 1};
        monitor.control.maximumRawValue = 100;
        // Accepts each write without storing it; the row needs a handler, but this test moves no
        // slider.
        monitor.control.onCommit = [](double) { return true; };
        column->addWidget(new NativeSliderRow(context, monitor, &window));

        MenuSliderRowInputs menu;
        menu.title = "밝기";
        menu.valueText = "80%";
        menu.value = binding(brightness);
        menu.range = {0.1, 1.5};
        menu.valueFormatter = AdjustmentNudge::percentText;
        menu.icon = "sun.max";
        menu.showsHardwareWriteTag = true;
        column->addWidget(new MenuSliderRow(context, menu, &window));

        MenuDDCSliderRowInputs menuMonitor;
        menuMonitor.title = "밝기";
        menuMonitor.valueText = "42%";
        // Reuses the monitor control above, so the form row and the panel row show the same 0.42
        // out of a raw maximum of 100.
        menuMonitor.control = monitor.control;
        column->addWidget(new MenuSliderRow(context, menuMonitor, &window));

        // The largest text gets a wider window, 820 instead of 620 pixels.
        const int width = shot.textSize == TextSize::standard ? 620 : 820;
        window.show();
        // Lets the shown window settle before its height is measured; the second call below
        // applies the new size before the picture is taken.
        QApplication::processEvents();
        // Word-wrapped titles need the height their width gives them.
        const int height = std::max(window.sizeHint().height(), column->totalHeightForWidth(width));
        window.resize(width, height);
        QApplication::processEvents();
        const std::string screenshot = adjustmentScreenshotName(shot);
        EXPECT_TRUE(saveViewScreenshot(window, screenshot)) << screenshot;
        const auto cut = labelsThatDoNotFit(window);
        // Names the picture and the first label that is cut, which is enough to find the row at
        // fault.
        EXPECT_TRUE(cut.empty()) << screenshot << ": " << (cut.empty() ? "" : cut.front());
    }
}

} // namespace
} // namespace ulvo::test
