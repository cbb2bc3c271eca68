/*
 * Tests the cards and rows of the Adjust page one by one, without the page, by sending them mouse
 * events, keys and clicks. Results are read in three places: the saved colour adjustment, the
 * number of entries in the recovery journal, and the tables in the simulated world's file. Between
 * an action and a check the queue has to run, and where a widget's own state is checked the test
 * also calls render, which brings it up to date with the store. The cards that edit colour share
 * one AdjustDisplayColor, bound to the first display, so a change made by one can be seen by the
 * others after a render.
 */
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>

#include "Models/ColorTemperature.h"
#include <nlohmann/json.hpp>

#include "Models/Panel/MenuPanelQuickTune.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Support/CommaDecimalLocale.h"
#include "Views/Components/ChannelTintSlider.h"
#include "Views/Components/NativeSliderRow.h"
#include "Views/Components/NumericAdjustmentInputField.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/FocusRing.h"
#include "Views/Components/HoldToCompareButton.h"
#include "Views/Components/RingGaugeView.h"
#include "Views/Components/SegmentedPicker.h"
#include "Views/MainWindow/Adjust/AdjustBasicAdjustmentCard.h"
#include "Views/MainWindow/Adjust/AdjustColorTemperatureRow.h"
#include "Views/MainWindow/Adjust/AdjustDisplayColor.h"
#include "Views/MainWindow/Adjust/AdjustFineTuningCardBodies.h"
#include "Views/MainWindow/Adjust/AdjustLevelsQuickChip.h"
#include "Views/MainWindow/Adjust/AdjustScheduleRow.h"
#include "Views/MainWindow/Adjust/AdjustSecondaryControls.h"
#include "Views/MainWindow/Adjust/RGBCurveCoordinateEditor.h"
#include "Views/MainWindow/Adjust/RGBCurveGraphView.h"
#include "Services/DisplayStore/ColorRecovery.h"
#include "Services/DisplayStore/ProfileScheduler.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {
namespace {

// The world's display at `index`: the last entry of its loaded `channel` table (what full input
// becomes); 1 while no table was ever loaded.
double adjustWorldTableTop(const std::filesystem::path& world, std::size_t index, const char* channel = "red") {
    const auto file = platform::sim::SimulatedWorldFile(world).read();
    const auto& tables = file.at("displays").at(index).at("gamma").at("tables");
    // A display whose tables were never loaded has null here and shows its stock picture, so the
    // answer is 1 without looking up a channel.
    if (tables.is_null()) return 1.0;
    const auto& table = tables.at(channel);
    // For a table that ends in 0.4, 0.6, 0.8 the answer is 0.8. back() must not be called on an
    // empty array, so that case reads as 1 too.
    return table.empty() ? 1.0 : table.back().get<double>();
}

// The Adjust page's sections on the simulated world, showing its first display (the built-in
// panel), with software colour on.
class AdjustSectionsTest : public ComponentViewFixture {
protected:
    // What the cards under test edit through. The tests make their cards as locals, so the cards
    // are gone before this is.
    std::unique_ptr<AdjustDisplayColor> color;

    // The base fixture provides the context, so it is set up before the colour object is made and
    // bound to the first display.
    void SetUp() override {
        ComponentViewFixture::SetUp();
        // Drags are checked in the display's tables, which stay neutral while this setting is off.
        store().storedSettings().setSoftwareColorCorrectionEnabled(true);
        queue().runUntilIdle();
        color = std::make_unique<AdjustDisplayColor>(*context);
        color->setDisplayID(firstDisplayID());
    }
    std::filesystem::path worldFile() const { return world.folder() / "world.json"; }
    // Tests take the size before and after an action: one more entry means one commit, the same
    // size means nothing was committed.
    std::size_t journalSize() { return state().recoveryJournal.value().entries.size(); }
    // Returns a copy, so a value taken before an action does not change with it.
    ColorAdjustment saved() { return store().softwareColor().colorAdjustment(firstDisplayID()); }
    // A reference into the store's current list of displays, so the tests ask for it again at each
    // render instead of keeping it.
    const DisplaySnapshot& firstDisplay() { return state().displays.value().front(); }

    // A point on the gauge's drawn ring at `degrees` (0 right, 90 down).
    static QPointF adjustRingPoint(const RingGaugeView& gauge, double degrees) {
        // The ring is laid out inside the stack rectangle, so the stack's origin is added at the
        // end. With y growing downwards, 180 degrees is the left end and 270 the top: centre (100,
        // 100) and radius 80 give (100, 20) for 270.
        const auto stack = gauge.stackRect();
        const auto layout = gauge.currentLayout();
        const double radians = degrees * std::numbers::pi / 180;
        return {stack.x + layout.center.x + layout.radius * std::cos(radians),
                stack.y + layout.center.y + layout.radius * std::sin(radians)};
    }
};

TEST_F(AdjustSectionsTest, TheGaugePreviewsOnScreenWhileDraggedAndSavesOnceOnRelease) {
    AdjustBasicAdjustmentCard card(*color);
    // The points on the ring are computed from the gauge's current layout, so the card gets its
    // size before any of them is asked for.
    card.resize(560, 520);
    card.render(firstDisplay());
    card.show();
    auto& gauge = card.gauge();
    const auto journalBefore = journalSize();

    // The press takes hold of the ring at its left and the move carries it to the top; the release
    // is left for later, so that the preview can be looked at alone.
    sendMouse(gauge, QEvent::MouseButtonPress, adjustRingPoint(gauge, 180));
    sendMouse(gauge, QEvent::MouseMove, adjustRingPoint(gauge, 270));
    queue().runUntilIdle();
    // The top of the ring is half way: 0.1 + 1.4 × 0.5.
    EXPECT_NEAR(adjustWorldTableTop(worldFile(), 0), 0.8, 0.01) << "the drag shows on the display";
    EXPECT_DOUBLE_EQ(saved().softwareBrightness, 1) << "nothing is saved while dragging";
    // The preview must reach the display without leaving an undo step for each mouse move.
    EXPECT_EQ(journalSize(), journalBefore);

    // Released at another angle than the last move, which shows that the place of the release is
    // saved and not the last preview.
    sendMouse(gauge, QEvent::MouseButtonRelease, adjustRingPoint(gauge, 225));
    queue().runUntilIdle();
    // The arc starts at 135 degrees and spans 270, so 225 degrees is 90 / 270 of it, and the saved
    // brightness is about 0.567.
    const double released = 0.1 + 1.4 / 3; // a third of the arc
    EXPECT_NEAR(saved().softwareBrightness, released, 1e-6);
    EXPECT_NEAR(adjustWorldTableTop(worldFile(), 0), released, 0.01);
    EXPECT_EQ(journalSize(), journalBefore + 1) << "one commit";

    // With software colour off the drag keeps the screen neutral, and the release still saves.
    store().storedSettings().setSoftwareColorCorrectionEnabled(false);
    queue().runUntilIdle();
    // Rendered again so that the card knows about the changed setting before the next drag.
    card.render(firstDisplay());
    sendMouse(gauge, QEvent::MouseButtonPress, adjustRingPoint(gauge, 180));
    sendMouse(gauge, QEvent::MouseMove, adjustRingPoint(gauge, 270));
    queue().runUntilIdle();
    EXPECT_NEAR(adjustWorldTableTop(worldFile(), 0), 1.0, 0.01);
    sendMouse(gauge, QEvent::MouseButtonRelease, adjustRingPoint(gauge, 270));
    queue().runUntilIdle();
    // The two results part here: the brightness is stored as 0.8, while the table stays at 1
    // because software colour is off.
    EXPECT_NEAR(saved().softwareBrightness, 0.8, 1e-6);
    EXPECT_NEAR(adjustWorldTableTop(worldFile(), 0), 1.0, 0.01);
}

TEST_F(AdjustSectionsTest, TheKelvinSliderChangesTheScreenOnlyWhenTheDragEnds) {
    AdjustColorTemperatureRow row(*color);
    row.resize(420, 80);
    row.render();
    row.show();
    ChannelTintSlider& slider = row.slider();
    EXPECT_EQ(row.valueLabel().text(), "6500K");
    // The slider's limits in kelvin, needed to turn a temperature into a place on the track.
    const ValueRange range{2700, 9300};
    const auto sliderX = [&](double kelvin) {
        // thumbOffset gives the thumb's leading edge, so half its diameter is added to aim the
        // mouse at its centre.
        return slider.geometry().thumbOffset(kelvin, range) + ChannelTintSlider::thumbDiameter / 2;
    };
    const double y = slider.height() / 2.0;
    // Blue is the channel to watch, as a warmer colour takes blue away.
    const double tableBefore = adjustWorldTableTop(worldFile(), 0, "blue");
    const auto journalBefore = journalSize();

    sendMouse(slider, QEvent::MouseButtonPress, {sliderX(6500), y});
    sendMouse(slider, QEvent::MouseMove, {sliderX(4000), y});
    // The drag goes past its goal and comes back, so the label and the saved value have to follow
    // the latest position, not the furthest.
    sendMouse(slider, QEvent::MouseMove, {sliderX(5000), y});
    queue().runUntilIdle();
    EXPECT_EQ(row.valueLabel().text(), "5000K") << "the label follows the thumb";
    EXPECT_DOUBLE_EQ(saved().warmth, 0);
    EXPECT_DOUBLE_EQ(adjustWorldTableTop(worldFile(), 0, "blue"), tableBefore) << "the screen waits for the release";
    EXPECT_EQ(journalSize(), journalBefore);

    sendMouse(slider, QEvent::MouseButtonRelease, {sliderX(5000), y});
    queue().runUntilIdle();
    row.render();
    // Warmth counts from 6500 K down to the end of the range at 2700 K: (6500 - 5000) / 3800,
    // about 0.395.
    EXPECT_NEAR(saved().warmth, 1500.0 / 3800, 1e-9);
    EXPECT_EQ(journalSize(), journalBefore + 1);
    // The table may now differ, since the release has been committed; the margin of 0.05 keeps a
    // rounding difference from passing as a change.
    EXPECT_LT(adjustWorldTableTop(worldFile(), 0, "blue"), tableBefore - 0.05) << "warmer: less blue";
    EXPECT_EQ(row.valueLabel().text(), "5000K");

    // An arrow key writes one step at once.
    sendKey(slider, Qt::Key_Right);
    queue().runUntilIdle();
    // One step is 100 K: from 5000 K the key leads to 5100 K, which is a warmth of 1400 / 3800.
    // Checking in kelvin undoes that conversion.
    EXPECT_NEAR(ColorTemperature::kelvin(saved().warmth), 5100, 1e-6);
}

TEST_F(AdjustSectionsTest, ACurveDragPreviewsInTheEditorAndCommitsAllThreeChannelsInOneUpdate) {
    // Three different gammas to start from, so that the drag making them equal and the undo
    // setting them apart again can both be seen.
    store().softwareColor().updateColorAdjustment(firstDisplayID(), [](ColorAdjustment& adjustment) {
        adjustment.redGamma = 0.8;
        adjustment.greenGamma = 1.0;
        adjustment.blueGamma = 1.2;
    });
    queue().runUntilIdle();
    AdjustRGBCurveCardBody card(*color);
    card.resize(520, 720);
    card.render();
    card.show();
    RGBCurveGraphView& graph = card.editor().graph();
    const auto journalBefore = journalSize();
    const double w = graph.width();
    const double h = graph.height();
    // The drag has to begin on the control point; a press elsewhere on the graph does not take
    // hold of the curve, as the end of this test shows.
    const QPointF start = graph.controlPointCentre();

    sendMouse(graph, QEvent::MouseButtonPress, start);
    sendMouse(graph, QEvent::MouseMove, start + QPointF(5, -5)); // 7 points: not yet a drag
    EXPECT_FALSE(card.editor().model().isPreviewing());
    // The middle of the input axis and 0.7 of the way up. Widget y grows downwards, hence 1 - 0.7.
    const QPointF target(w * 0.5, h * (1 - 0.7));
    sendMouse(graph, QEvent::MouseMove, target);
    queue().runUntilIdle();
    ASSERT_TRUE(card.editor().model().isPreviewing());
    // The curve is output = input^(1 / gamma). Through (0.5, 0.7) that gives gamma = ln 0.5 / ln
    // 0.7, about 1.94.
    const double previewed = std::log(0.5) / std::log(0.7);
    EXPECT_NEAR(graph.gamma(), previewed, 0.02) << "the curve follows the pointer";
    // The pill is compared with the graph's own gamma rather than the computed one, so the two
    // parts of the editor have to agree to the last shown digit.
    EXPECT_EQ(card.editor().gammaPill().text(), QString("RGB 곡선 %1").arg(graph.gamma(), 0, 'f', 2));
    EXPECT_EQ(saved().redGamma, 0.8) << "nothing is written during the drag";
    EXPECT_EQ(journalSize(), journalBefore);

    sendMouse(graph, QEvent::MouseButtonRelease, target);
    queue().runUntilIdle();
    card.render();
    const auto after = saved();
    EXPECT_NEAR(after.redGamma, previewed, 0.02);
    // Exact equality is right here: one dragged value is written to the three channels, not three
    // values computed apart.
    EXPECT_EQ(after.redGamma, after.greenGamma);
    EXPECT_EQ(after.greenGamma, after.blueGamma);
    EXPECT_EQ(journalSize(), journalBefore + 1) << "one store update for all three channels";
    EXPECT_EQ(card.gammaRow(0).displayedValueText(),
              QString::fromStdString(AdjustColorEdits::decimalValueText(after.redGamma)));

    // One undo returns all three channels together.
    store().colorRecovery().undoLastSoftwareAdjustment(firstDisplayID());
    // One undo step is all that is taken, so the next check fails if the drag was stored as three
    // separate updates.
    queue().runUntilIdle();
    EXPECT_EQ(RGBCurveGammas::of(saved()), (RGBCurveGammas{0.8, 1.0, 1.2}));

    // A click on the graph neither previews nor commits.
    const auto journalAfterUndo = journalSize();
    // Pressed away from the control point and released 3 points further on, less than the 7 that
    // were not yet a drag above.
    sendMouse(graph, QEvent::MouseButtonPress, QPointF(w * 0.2, h * 0.2));
    sendMouse(graph, QEvent::MouseButtonRelease, QPointF(w * 0.2 + 3, h * 0.2));
    queue().runUntilIdle();
    EXPECT_EQ(journalSize(), journalAfterUndo);
}

TEST_F(AdjustSectionsTest, ResetButtonsFollowExactNeutralityAndResetOnlyTheirFields) {
    AdjustLevelsToneCardBody tone(*color);
    AdjustOutputRGBRatioCardBody ratio(*color);
    AdjustRGBCurveCardBody curve(*color);
    // The queue runs before the rendering, so the cards are drawn from values that have already
    // arrived in the store.
    const auto renderAll = [&] {
        queue().runUntilIdle();
        tone.render();
        ratio.render();
        curve.render();
    };
    renderAll();
    EXPECT_FALSE(tone.resetButton().isEnabled());
    EXPECT_FALSE(ratio.resetButton().isEnabled());
    EXPECT_FALSE(curve.resetButton().isEnabled());
    EXPECT_EQ(ratio.gainRow(0).displayedValueText(), "1.00");

    store().softwareColor().updateColorAdjustment(firstDisplayID(), [](ColorAdjustment& adjustment) {
        // The row would still show this gain as 1.00, so the reset button has to compare the
        // stored number and not the displayed text.
        adjustment.greenGain = 1.0000001;
        adjustment.contrast = 0.9;
        adjustment.blueGamma = 1.3;
        // Warmth belongs to none of the three cards, so it shows whether a reset reaches beyond
        // its own fields.
        adjustment.warmth = 0.4;
    });
    renderAll();
    EXPECT_TRUE(tone.resetButton().isEnabled()) << "contrast alone enables the tone reset";
    EXPECT_TRUE(ratio.resetButton().isEnabled()) << "a gain off by a last digit counts";
    EXPECT_TRUE(curve.resetButton().isEnabled());

    ratio.resetButton().click();
    renderAll();
    EXPECT_EQ(saved().greenGain, 1);
    EXPECT_FALSE(ratio.resetButton().isEnabled());
    // The other cards' values are left exactly as they were set above, so the ratio reset wrote
    // its gains and nothing else.
    EXPECT_EQ(saved().contrast, 0.9);
    EXPECT_EQ(saved().blueGamma, 1.3);
    EXPECT_EQ(saved().warmth, 0.4);

    tone.quickChips().at(1)->click(); // crisp
    renderAll();
    EXPECT_EQ(saved().contrast, 1.15);
    EXPECT_EQ(saved().gamma, 0.95);
    EXPECT_EQ(saved().softwareBrightness, 1.05) << "the crisp chip sets its own brightness";
    // Moved off the chip's 1.05 to a value that no tone button sets, so the 1 found after the
    // reset must come from the reset.
    store().softwareColor().updateColorAdjustment(
        firstDisplayID(), [](ColorAdjustment& adjustment) { adjustment.softwareBrightness = 0.8; });
    renderAll();
    tone.resetButton().click();
    renderAll();
    EXPECT_EQ(saved().contrast, 1);
    EXPECT_EQ(saved().gamma, 1);
    EXPECT_EQ(saved().softwareBrightness, 1) << "the tone reset sets the brightness back too";
    // The tone card owns the common gamma, but the gamma of a single channel belongs to the curve
    // card and survives.
    EXPECT_EQ(saved().blueGamma, 1.3);
    EXPECT_FALSE(tone.resetButton().isEnabled());

    // A brightness alone is something to reset.
    store().softwareColor().updateColorAdjustment(
        firstDisplayID(), [](ColorAdjustment& adjustment) { adjustment.softwareBrightness = 0.7; });
    // Contrast and gamma are neutral at this point, so nothing but the brightness can enable the
    // button.
    renderAll();
    EXPECT_TRUE(tone.resetButton().isEnabled()) << "a brightness off 100 % enables the tone reset";
}

// A reset button pressed from the keyboard resets and disables itself: the keyboard stays in its
// card, on the control beside it and with its ring, so the next Tab goes on from there rather than
// from the window's first control.
TEST_F(AdjustSectionsTest, APressedResetButtonLeavesTheKeyboardInItsCard) {
    // The cards share one window, so that the focus could really wander from one into another. The
    // host is their Qt parent and deletes them.
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto& tone = *new AdjustLevelsToneCardBody(*color, &host);
    auto& ratio = *new AdjustOutputRGBRatioCardBody(*color, &host);
    auto& curve = *new AdjustRGBCurveCardBody(*color, &host);
    layout->addWidget(&tone);
    layout->addWidget(&ratio);
    layout->addWidget(&curve);
    // Each card gets something to reset, as a disabled button could not be pressed.
    store().softwareColor().updateColorAdjustment(firstDisplayID(), [](ColorAdjustment& adjustment) {
        adjustment.contrast = 1.3;
        adjustment.redGain = 0.8;
        adjustment.redGamma = adjustment.greenGamma = adjustment.blueGamma = 1.2;
    });
    queue().runUntilIdle();
    const auto renderBoth = [&] {
        queue().runUntilIdle();
        tone.render();
        ratio.render();
        curve.render();
        QApplication::processEvents();
    };
    renderBoth();
    host.resize(520, 1800);
    host.show();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // host is activated and the events are let through.
    host.activateWindow();
    QApplication::processEvents();
    struct Case {
        const char* name;
        QWidget* card;
        QAbstractButton* reset;
    };
    // For the curve the enclosing widget is the editor, not the whole card body, so the focus has
    // to stay within that smaller part.
    for (const Case& c : {Case{"tone", &tone, &tone.resetButton()}, Case{"ratio", &ratio, &ratio.resetButton()},
                          Case{"curve editor", &curve.editor(), &curve.editor().resetButton()}}) {
        ASSERT_TRUE(c.reset->isEnabled()) << c.name;
        // The reason matters: it marks the focus as having come by keyboard, and the control that
        // takes over must keep that mark.
        c.reset->setFocus(Qt::TabFocusReason);
        sendKey(*c.reset, Qt::Key_Space);
        // This is where the button becomes disabled. Qt then moves the focus on to the next widget
        // in tab order, which can lie outside the card, so the card has to choose the place
        // itself.
        renderBoth();
        EXPECT_FALSE(c.reset->isEnabled()) << c.name << ": nothing left to reset";
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << c.name;
        EXPECT_TRUE(c.card->isAncestorOf(focused)) << c.name << ": focus went to " << focused->metaObject()->className();
        EXPECT_TRUE(focusArrivedByKeyboard(*focused)) << c.name << ": the ring shows where the keyboard is";
    }
    EXPECT_EQ(saved().contrast, 1);
    EXPECT_EQ(saved().redGain, 1);
    EXPECT_EQ(saved().redGamma, 1);
}

// The three chips set the brightness of their table with contrast and gamma; the card's own
// "톤 초기화" button sets the 65 % the user set back to 100 %, as the "기본 톤" chip does.
TEST_F(AdjustSectionsTest, EachToneButtonSetsItsBrightnessContrastAndGamma) {
    AdjustLevelsToneCardBody tone(*color);
    queue().runUntilIdle();
    tone.render();
    // The button pointers are taken once and used after later renders, so render has to keep the
    // same chips and not make new ones.
    const auto& chips = tone.quickChips();
    ASSERT_EQ(chips.size(), 3u);
    struct Case {
        const char* name;
        QAbstractButton* button;
        double brightness;
        double contrast;
        double gamma;
    };
    for (const Case& c :
         {Case{"soft", chips.at(0), 1, 0.9, 1.05}, Case{"crisp", chips.at(1), 1.05, 1.15, 0.95},
          Case{"default tone", chips.at(2), 1, 1, 1}, Case{"reset tone", &tone.resetButton(), 1, 1, 1}}) {
        // Each round starts from three values that no button sets, so a field that a button forgot
        // would show up as 0.65, 1.4 or 1.3.
        store().softwareColor().updateColorAdjustment(firstDisplayID(), [](ColorAdjustment& adjustment) {
            adjustment.softwareBrightness = 0.65;
            adjustment.contrast = 1.4;
            adjustment.gamma = 1.3;
        });
        queue().runUntilIdle();
        tone.render();
        ASSERT_TRUE(c.button->isEnabled()) << c.name;
        c.button->click();
        queue().runUntilIdle();
        EXPECT_EQ(saved().softwareBrightness, c.brightness) << c.name;
        EXPECT_EQ(saved().contrast, c.contrast) << c.name;
        EXPECT_EQ(saved().gamma, c.gamma) << c.name;
    }
}

// In a session whose numbers have a decimal comma (LC_NUMERIC of a German session, which Qt hands
// to the C library, and Qt's default locale German), every number the cards draw or say reads with a
// point, as Korean and English write them.
TEST_F(AdjustSectionsTest, NumbersReadWithAPointWhateverTheSessionsNumericLocale) {
    // Changes the C library's numeric locale. Where no such locale can be set the test is skipped,
    // since it would pass without having tested anything.
    ulvo::test::CommaDecimalLocale comma;
    if (!comma.isActive()) GTEST_SKIP() << comma.whyNot();
    // A default-constructed QLocale is the current default, kept here so that it can be put back.
    const QLocale previousDefault;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // 1.5 has a fraction to show: written with the German locale it would read 1,50.
    store().softwareColor().updateColorAdjustment(firstDisplayID(), [](ColorAdjustment& adjustment) {
        adjustment.redGamma = adjustment.greenGamma = adjustment.blueGamma = 1.5;
        adjustment.redGain = 1.5;
    });
    queue().runUntilIdle();
    // The cards are made after both locales have changed, so the texts set in their constructors
    // are covered as well.
    AdjustRGBCurveCardBody curve(*color);
    AdjustOutputRGBRatioCardBody ratio(*color);
    curve.render();
    ratio.render();
    EXPECT_EQ(curve.editor().gammaPill().text(), QStringLiteral("RGB 곡선 1.50"));
    // The spoken text is put together apart from the drawn one, so it is checked on its own.
    EXPECT_TRUE(curve.editor().nudgeButton(0).accessibleDescription().endsWith(QStringLiteral(" 1.50")))
        << curve.editor().nudgeButton(0).accessibleDescription().toStdString();
    EXPECT_EQ(curve.gammaRow(0).displayedValueText(), QStringLiteral("1.50"));
    EXPECT_EQ(ratio.gainRow(0).displayedValueText(), QStringLiteral("1.50"));
    EXPECT_EQ(MenuPanelQuickTune::contrastText(1), "1.00×");
    // The default locale holds for the whole process, and later tests would otherwise format their
    // numbers with a comma.
    QLocale::setDefault(previousDefault);
}

// Types `text` into a row's number field and presses Return.
void typeIntoAdjustRow(NativeSliderRow& row, const QString& text) {
    QLineEdit& box = row.numericInputField().textBox();
    // The focus is really taken only in an active window, so callers show and activate the row's
    // window first.
    box.setFocus();
    QApplication::processEvents();
    // With the old number selected, the first character typed replaces it instead of being added
    // to it.
    box.selectAll();
    for (const QChar character : text) {
        // Handles digits and the point alone: '3' becomes Qt::Key_0 + 3, which is Qt::Key_3. For
        // other characters digitValue() is -1, which gives no digit key.
        const auto key =
            character == QLatin1Char('.') ? Qt::Key_Period : static_cast<Qt::Key>(Qt::Key_0 + character.digitValue());
        // The line edit inserts the text that the event carries, so the character is passed along
        // with the key code.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
        QApplication::sendEvent(&box, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&box, &enter);
}

TEST_F(AdjustSectionsTest, TypedValuesOutsideARowsRangeAreClampedAndGraphKeysCommitOneStep) {
    // One window, active, as the page is: the number fields take the keyboard focus.
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    // Owned by the host, as is the curve card, so neither is deleted here.
    auto& ratio = *new AdjustOutputRGBRatioCardBody(*color, &host);
    auto& curve = *new AdjustRGBCurveCardBody(*color, &host);
    layout->addWidget(&ratio);
    layout->addWidget(&curve);
    host.resize(520, 1100);
    ratio.render();
    curve.render();
    host.show();
    host.activateWindow();
    QApplication::processEvents();

    // The gain row ends at 2, so 3 is taken as 2 rather than refused.
    typeIntoAdjustRow(ratio.gainRow(0), "3");
    queue().runUntilIdle();
    EXPECT_EQ(saved().redGain, 2.0);
    // Row 1 is the green channel, and its lower limit is 0.4. This also sets the starting point
    // for the graph key below.
    typeIntoAdjustRow(curve.gammaRow(1), "0.1");
    queue().runUntilIdle();
    EXPECT_EQ(saved().greenGamma, 0.4);

    // With green selected, the up arrow on the focused graph writes one step of the green curve.
    curve.editor().selectChannel(RGBCurveChannel::green);
    curve.render();
    // Taken after the two typed values, which have their own entries, so the key alone accounts
    // for the next one.
    const auto journalBefore = journalSize();
    RGBCurveGraphView& graph = curve.editor().graph();
    graph.setFocus();
    // The step is added to the exact height and not to the rounded one: 0.5^2.5 is 0.1768, plus
    // 0.02 is 0.1968, which gives a gamma of about 0.426. From a rounded 0.2 it would be 0.431,
    // far outside the tolerance.
    sendKey(graph, Qt::Key_Up);
    queue().runUntilIdle();
    EXPECT_EQ(journalSize(), journalBefore + 1);
    // From the 0.4 curve at X 50 (Y 18), up 2 %: the curve through (0.5, 0.2).
    EXPECT_NEAR(saved().greenGamma, std::log(0.5) / std::log(std::pow(0.5, 2.5) + 0.02), 1e-9);
    EXPECT_EQ(saved().redGain, 2.0) << "the curve never touches the ratio";
}

TEST_F(AdjustSectionsTest, TheFilterPickerWritesAtOnceAndSaysWhatItDoes) {
    AdjustOutputFilterCardBody filter(*color);
    filter.render();
    EXPECT_EQ(filter.picker().selectedIndex(), 0);
    EXPECT_EQ(filter.statusLabel().text(), "필터 없음");
    // The click is the whole action: there is no button to confirm it, and the store has the
    // filter once the queue has run.
    filter.picker().segment(1)->click();
    queue().runUntilIdle();
    filter.render();
    EXPECT_EQ(saved().outputFilter, OutputFilter::invert);
    EXPECT_EQ(filter.picker().selectedIndex(), 1);
    EXPECT_EQ(filter.statusLabel().text(), "밝고 어두운 값을 뒤집기");
}

TEST_F(AdjustSectionsTest, TheScheduleRowMovesTheEarliestScheduleByHalfHours) {
    AdjustScheduleRow row(*context);
    row.render();
    // Without a schedule there is no time to choose, so the row shows a sentence in place of its
    // menus.
    EXPECT_FALSE(row.showsMenus());
    EXPECT_EQ(row.summaryLabel().text(), "정해 둔 시간에 실행할 작업 모드가 없습니다");

    for (const auto& scene : DisplayScene::builtIns()) {
        // The late schedule is saved first, so showing 07:45 in front proves that the row sorts by
        // time and not by order of saving.
        store().profileScheduler().saveProfileSchedule("밤", scene.id, ProfileSchedule::Daily{22, 0});
        // A save may store nothing for a given scene, so the list is checked and the loop goes on
        // to the next built-in scene until one is accepted.
        if (!state().profileSchedules.value().empty()) {
            store().profileScheduler().saveProfileSchedule("아침", scene.id, ProfileSchedule::Daily{7, 45});
            break;
        }
    }
    queue().runUntilIdle();
    ASSERT_EQ(state().profileSchedules.value().size(), 2u) << "a built-in work mode a schedule can run";
    row.render();
    ASSERT_TRUE(row.showsMenus());
    // A time that is not on a half hour is shown as it is, not rounded to an entry of the menu.
    EXPECT_EQ(row.timeMenu(0).text(), "07:45");
    EXPECT_EQ(row.timeMenu(1).text(), "22:00");
    QMenu* menu = row.timeMenu(0).menu();
    // One entry for each half hour of the day: 24 × 2.
    ASSERT_EQ(menu->actions().size(), 48);
    // Entry n stands for n × 30 minutes, so 47 is 1410 minutes.
    menu->actions().at(47)->trigger(); // 23:30: the morning schedule becomes the latest
    queue().runUntilIdle();
    row.render();
    // The menus follow the sorted order, so after the change menu 0 belongs to the other schedule.
    EXPECT_EQ(row.timeMenu(0).text(), "22:00");
    EXPECT_EQ(row.timeMenu(1).text(), "23:30");
}

TEST_F(AdjustSectionsTest, HoldToCompareIsPresentOnlyWithARecoverySnapshot) {
    AdjustSecondaryControls controls(*color);
    controls.render(firstDisplay());
    const bool hasSnapshot = store().colorRecovery().recoverySnapshot(firstDisplayID()).has_value();
    // Whether a snapshot exists at the start is not assumed: the button has to match the store in
    // either case. A null pointer means that the button is absent.
    EXPECT_EQ(controls.holdToCompare() != nullptr, hasSnapshot);
    // Changing the colour leaves a recovery snapshot behind, so from here on there is an earlier
    // state to compare with.
    store().softwareColor().updateColorAdjustment(firstDisplayID(),
                                                  [](ColorAdjustment& adjustment) { adjustment.contrast = 1.2; });
    queue().runUntilIdle();
    controls.render(firstDisplay());
    ASSERT_NE(controls.holdToCompare(), nullptr);
    EXPECT_TRUE(controls.holdToCompare()->presentation().isInteractive);
    EXPECT_EQ(controls.contrastRow().displayedValueText(), "1.20");

    // Suspended, the button is shown but cannot start a comparison.
    store().colorRecovery().suspendEffect(firstDisplayID());
    queue().runUntilIdle();
    // The suspension is in the store, and the button takes it up at this render. The snapshot is
    // still there, so the button stays.
    controls.render(firstDisplay());
    ASSERT_NE(controls.holdToCompare(), nullptr);
    EXPECT_FALSE(controls.holdToCompare()->presentation().isInteractive);
}

} // namespace
} // namespace ulvo::test
