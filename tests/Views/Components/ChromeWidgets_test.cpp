/*
 * Checks small interface widgets (switchers, pickers, chips, disclosure groups, markers, glyphs
 * and tags) by building them on a real QApplication and reading back their state. The fixture
 * supplies a simulated store and a ViewContext. Most tests write a setting or send a click, call
 * settle() so the store's queue and then Qt's events are drained, and compare sizes, palette
 * colours, texts or accessibility data. Widgets that follow a stored setting are read only after
 * that call, while purely local changes such as setDown() are read at once. Expected strings are
 * English unless a test switches to Korean, since SetUp() fixes the language first.
 */
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainterPath>
#include <QMouseEvent>
#include <QVariantAnimation>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Views/Components/AppearanceSwitcher.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/GlyphMark.h"
#include "Views/Components/HardwareWriteTag.h"
#include "Views/Components/GlyphPainting.h"
#include "Views/Components/SegmentedPicker.h"
#include "Views/Components/StatusMarkerView.h"
#include "Views/Components/TextLayout.h"
#include "Views/Components/ThemeStyling.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WindowEnvironment.h"
#include "Views/Support/SimulatedViewStore.h"

namespace ulvo::test {
namespace {

// Presses and releases the left button at `point` of `widget`, as a user's click would.
void clickChromeWidgetAt(QWidget* widget, QPoint point) {
    // The events go straight to `widget` with no hit testing, so a child lying under the point is
    // not picked; pass the widget that should receive the click itself.
    const QPointF local(point);
    const QPointF global(widget->mapToGlobal(point));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // The fifth argument is the set of buttons held after the event, so it is the left button for
    // the press and none for the release, while the fourth names the left button both times.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void clickChromeWidget(QWidget* widget) {
    clickChromeWidgetAt(widget, widget->rect().center());
}

// Member order matters here. The application has to exist before any widget does, and the context
// is built from the world's parts, so it is declared last and destroyed first. Widgets are locals
// of the test bodies and are therefore gone before any of these members.
class ChromeWidgetsTest : public ::testing::Test {
protected:
    // QApplication takes argc by reference and keeps using argc and argv, so both must stay valid
    // for its whole lifetime. That is why they are members declared ahead of it and not locals.
    int argc = 1;
    // A writable array, because argv holds plain char pointers and a string literal could not be
    // assigned to one.
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    SimulatedViewStore world;
    // Optional so that it can stay empty until SetUp() has confirmed that the world is ready.
    std::optional<ViewContext> context;

    void SetUp() override {
        // A fatal failure here leaves `context` empty, and GoogleTest then skips the test body, so
        // the bodies may dereference `context` without checking it.
        ASSERT_TRUE(world.isReady());
        context.emplace(world.queue(), world.store(), world.fileWriter());
        world.store().storedSettings().setLanguage(Language::english);
        // Lets the language change finish before a test builds its first widget.
        world.queue().runUntilIdle();
    }

    // The queue runs first so that layout requests and other events posted by its work are handled
    // by processEvents() in the same call. Call it after a settings change or a resize and before
    // reading the result.
    void settle() {
        world.queue().runUntilIdle();
        QApplication::processEvents();
    }
};

// With the stored appearance left at system, the two-button form has no button for that value, so
// it checks the one matching the desktop's scheme. An explicit choice then replaces system and
// cuts the link to the desktop.
TEST_F(ChromeWidgetsTest, TwoButtonSwitcherShowsTheDesktopsSchemeAndClickingSavesTheChoice) {
    auto& store = world.store();
    store.storedSettings().setAppearance(Appearance::system);
    context->setSystemColorScheme(ColorScheme::dark);
    AppearanceSwitcher switcher(*context, false, false);
    switcher.resize(400, 60);
    switcher.show();
    settle();
    ASSERT_EQ(switcher.button(Appearance::system), nullptr) << "no system button without includeSystem";
    auto* dark = switcher.button(Appearance::dark);
    auto* light = switcher.button(Appearance::light);
    // Fatal checks, because both pointers are dereferenced from here on.
    ASSERT_NE(dark, nullptr);
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(dark->isChecked()) << "the desktop is dark";
    EXPECT_FALSE(light->isChecked());
    EXPECT_EQ(dark->accessibleName(), "Appearance: Dark");
    EXPECT_EQ(dark->accessibleDescription(), "Selected");
    EXPECT_EQ(light->accessibleDescription(), "");
    EXPECT_EQ(switcher.label()->text(), "Display mode");

    // The dark button is already checked at this point, yet clicking it must still count as a
    // choice: the stored value goes from system to dark although the button looks the same before
    // and after.
    clickChromeWidget(dark);
    settle();
    EXPECT_EQ(store.state().appearance.value(), Appearance::dark);
    EXPECT_EQ(store.state().statusMessage.value(), "Appearance: Dark");
    // The desktop turning light no longer moves the choice.
    context->setSystemColorScheme(ColorScheme::light);
    settle();
    EXPECT_TRUE(dark->isChecked());
    EXPECT_FALSE(light->isChecked());
}

// The desktop is dark here as well, but because a system button exists it alone is checked; the
// scheme it resolves to is not marked beside it.
TEST_F(ChromeWidgetsTest, ThreeButtonSwitcherMarksOnlySystemAndArrangesToItsWidth) {
    world.store().storedSettings().setAppearance(Appearance::system);
    context->setSystemColorScheme(ColorScheme::dark);
    AppearanceSwitcher switcher(*context, true, false);
    switcher.resize(600, 80);
    switcher.show();
    settle();
    EXPECT_TRUE(switcher.button(Appearance::system)->isChecked());
    EXPECT_FALSE(switcher.button(Appearance::dark)->isChecked());
    EXPECT_FALSE(switcher.button(Appearance::light)->isChecked());
    EXPECT_TRUE(switcher.isHorizontal());
    // Kept as the one-row height, to be compared below with the height at 120 pixels, where the
    // label needs a row of its own.
    const int wide = switcher.arrangedHeight(600);
    switcher.resize(120, 120);
    settle();
    EXPECT_FALSE(switcher.isHorizontal()) << "too narrow: the label moves above the buttons";
    EXPECT_GT(switcher.arrangedHeight(120), wide);
    // The minimum height has to cover the stacked arrangement, otherwise a parent layout could
    // squeeze the narrow switcher until its rows no longer fit.
    EXPECT_GE(switcher.minimumSizeHint().height(), switcher.arrangedHeight(120));
    // The button's top is mapped into the switcher's coordinates, because its own geometry would
    // be relative to whichever widget directly holds it.
    EXPECT_LT(switcher.label()->geometry().bottom(),
              switcher.button(Appearance::light)->mapTo(&switcher, QPoint(0, 0)).y());
}

TEST_F(ChromeWidgetsTest, CompactSwitcherShowsTextsOnlyAtTheLargestSize) {
    AppearanceSwitcher switcher(*context, true, true);
    switcher.show();
    settle();
    auto* light = switcher.button(Appearance::light);
    // Measured before the text size changes. The later check asks for more than 20 extra pixels,
    // so that a slightly larger icon alone is less likely to pass for added text.
    const int iconOnly = light->sizeHint().width();
    EXPECT_GE(light->sizeHint().height(), 30);
    world.store().storedSettings().setTextSize(TextSize::veryLarge);
    settle();
    EXPECT_GT(light->sizeHint().width(), iconOnly + 20) << "icon and text";
    EXPECT_GE(light->sizeHint().height(), 46);
}

// The picker reports a click through its callback but does not move its own selection. The
// callback here only records the index, so the checked segment stays put until setSelectedIndex()
// is called.
TEST_F(ChromeWidgetsTest, SegmentsShareTheTrackAndReportAChoiceWithoutTakingIt) {
    std::vector<int> chosen;
    SegmentedPicker picker(*context, "Language", {"Korean", "English", "System"}, 0,
                           [&](int index) { chosen.push_back(index); });
    picker.resize(300, 40);
    picker.show();
    settle();
    ASSERT_EQ(picker.count(), 3);
    for (int index = 0; index < 3; ++index) {
        // The track loses 2 pixels of padding at each end and a 1-pixel gap between neighbours:
        // 300 - 4 - 2 = 294, shared by three segments is 98 each. The tolerance of 1 allows for
        // whole-pixel rounding.
        EXPECT_NEAR(picker.segment(index)->width(), (300 - 2 * 2 - 2 * 1) / 3.0, 1.0) << index;
        // A height of 30 less the 2 pixels of padding above and below leaves at least 26 for a
        // segment.
        EXPECT_GE(picker.segment(index)->height(), 30 - 4);
    }
    EXPECT_EQ(picker.accessibleName(), "Language");
    EXPECT_TRUE(picker.segment(0)->isChecked());
    EXPECT_EQ(picker.segment(0)->accessibleDescription(), "Selected");

    clickChromeWidget(picker.segment(2));
    EXPECT_EQ(chosen, std::vector<int>{2});
    EXPECT_TRUE(picker.segment(0)->isChecked()) << "the owner's binding decides";
    EXPECT_FALSE(picker.segment(2)->isChecked());
    picker.setSelectedIndex(2);
    EXPECT_TRUE(picker.segment(2)->isChecked());
    EXPECT_FALSE(picker.segment(0)->isChecked());

    picker.setEnabled(false);
    clickChromeWidget(picker.segment(1));
    // Still the single entry from the first click: neither setSelectedIndex() nor the click on the
    // disabled picker may add a report.
    EXPECT_EQ(chosen, std::vector<int>{2}) << "a disabled picker takes no clicks";
}

// A screen reader's action on a segment chooses it as Space does (the owner then selects it), and
// exactly one segment reads as checked: the chosen one. Both actions a reader may offer are tried.
TEST_F(ChromeWidgetsTest, AScreenReadersActionOnASegmentChoosesItAndOneSegmentReadsChecked) {
    // Each action gets a new picker that starts at segment 0, so the second round does not inherit
    // the first round's selection.
    for (const QString& action : {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}) {
        std::vector<int> chosen;
        // The callback has to reach the picker, which does not exist yet while its constructor
        // arguments are being built. It goes through this pointer, filled in right after
        // construction, so the callback must not run before then.
        SegmentedPicker* shown = nullptr;
        SegmentedPicker picker(*context, "Text size", {"Standard", "Large"}, 0, [&](int index) {
            chosen.push_back(index);
            shown->setSelectedIndex(index);
        });
        shown = &picker;
        picker.resize(300, 40);
        picker.show();
        settle();
        // Reads the checked state through the accessibility interface instead of isChecked(),
        // since that is what a screen reader is told. Returning a list exposes both no checked
        // segment and two at once.
        const auto checkedSegments = [&picker] {
            std::vector<int> checked;
            for (int index = 0; index < picker.count(); ++index) {
                QAccessibleInterface* element = QAccessible::queryAccessibleInterface(picker.segment(index));
                if (element && element->state().checked) checked.push_back(index);
            }
            return checked;
        };
        EXPECT_EQ(checkedSegments(), std::vector<int>{0}) << action.toStdString();

        QAccessibleInterface* large = QAccessible::queryAccessibleInterface(picker.segment(1));
        ASSERT_NE(large, nullptr);
        ASSERT_NE(large->actionInterface(), nullptr);
        EXPECT_TRUE(large->state().checkable);
        ASSERT_TRUE(large->actionInterface()->actionNames().contains(action)) << action.toStdString();
        large->actionInterface()->doAction(action);
        settle();
        EXPECT_EQ(chosen, std::vector<int>{1}) << action.toStdString();
        EXPECT_EQ(checkedSegments(), std::vector<int>{1}) << action.toStdString();

        // On the chosen segment the action chooses it again and leaves it checked.
        large->actionInterface()->doAction(action);
        settle();
        // Only the checked state is compared after the repeat. `chosen` is left alone, because
        // choosing the same segment again may add another report.
        EXPECT_EQ(checkedSegments(), std::vector<int>{1}) << action.toStdString();
    }
}

// Buttons that draw their own text show an "&" in a name or a translation as a character and bind
// no Alt key for it ("Profile schedules & system triggers" had bound Alt+Space), whether the text
// came with the button or later.
TEST_F(ChromeWidgetsTest, ADrawnTextWithAnAmpersandBindsNoKey) {
    const QString text = QStringLiteral("Profile schedules & system triggers");
    DisclosureGroup group(*context, "Advanced", new QLabel("Fine tuning"), false);
    // The three buttons cover three routes for a text: a group title set later, a chip's
    // constructor argument, and a chip renamed through setText().
    group.setTitle(text);
    ChipButton chip(*context, text, ChipProminence::neutral);
    ChipButton renamed(*context, QStringLiteral("Office"), ChipProminence::neutral);
    renamed.setText(QStringLiteral("Office & Lab"));
    // The casts give the braced list a single element type, which the loop needs in order to
    // deduce it.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(group.titleButton()),
                                    static_cast<QAbstractButton*>(&chip), static_cast<QAbstractButton*>(&renamed)}) {
        EXPECT_TRUE(button->shortcut().isEmpty())
            << button->text().toStdString() << " binds " << button->shortcut().toString().toStdString();
        // Doubling the ampersand, Qt's usual way to avoid a shortcut, would fail here: " && " does
        // not contain " & ". The text must read back as it was given.
        EXPECT_TRUE(button->text().contains(QStringLiteral(" & "))) << button->text().toStdString();
    }
}

// The whole width of the title row is the click target, and each toggle reports the new state
// once, in order.
TEST_F(ChromeWidgetsTest, ClickingAnywhereOnTheTitleRowTogglesTheGroup) {
    auto* content = new QLabel("Fine tuning");
    std::vector<bool> reported;
    DisclosureGroup group(*context, "Advanced", content, false);
    group.setOnExpandedChanged([&](bool expanded) { reported.push_back(expanded); });
    // This test is about where a click lands; the animation has a test of its own.
    group.setAnimationDuration(0);
    group.resize(400, 120);
    group.show();
    settle();
    EXPECT_FALSE(content->isVisible());
    EXPECT_EQ(group.titleButton()->accessibleDescription(), "Collapsed");
    EXPECT_DOUBLE_EQ(group.chevronAngle(), 0);

    // Far right of the row, well past the title's text.
    auto* row = group.titleButton();
    // Four pixels in from the right edge of a row in a 400-pixel group, so a target limited to the
    // title's text would miss the click.
    clickChromeWidgetAt(row, QPoint(row->width() - 4, row->height() / 2));
    settle();
    EXPECT_TRUE(group.isExpanded());
    EXPECT_TRUE(content->isVisible());
    EXPECT_EQ(reported, std::vector<bool>{true});
    EXPECT_EQ(group.titleButton()->accessibleDescription(), "Expanded");

    clickChromeWidget(row);
    settle();
    EXPECT_FALSE(group.isExpanded());
    EXPECT_FALSE(content->isVisible());
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument
    // in two.
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
}

// The chevron turns and the content unrolls together over 0.12 s, ease-in-out; a change reversed
// mid-way carries on from where it is, the content hides only once rolled up, and a hidden group
// changes at once. The animation is driven by hand: no real time passes.
TEST_F(ChromeWidgetsTest, TheGroupUnrollsAndRollsUpItsContentWithTheChevron) {
    auto* content = new QLabel("Fine tuning\nwith a second line");
    DisclosureGroup group(*context, "Advanced", content, false);
    group.resize(400, 160);
    group.show();
    settle();
    // The natural height, taken while the content is still collapsed; the half-way check below is
    // measured against it. Two lines of text make half of it easy to tell from zero.
    const int full = content->sizeHint().height();
    ASSERT_GT(full, 10);
    QVariantAnimation& animation = group.animation();
    EXPECT_EQ(animation.duration(), 120);

    group.titleButton()->click();
    EXPECT_TRUE(group.isExpanded()) << "the state changes at once; only the look follows";
    ASSERT_EQ(animation.state(), QAbstractAnimation::Running);
    EXPECT_TRUE(content->isVisible());
    EXPECT_EQ(content->maximumHeight(), 0) << "the content starts rolled up";
    // Moves the animation's clock by hand to 60 of 120 ms. A symmetric curve is then at 0.5, which
    // gives 0.5 * 90 = 45 degrees and half of the content's height.
    animation.setCurrentTime(60);
    EXPECT_NEAR(group.chevronAngle(), 45, 0.5) << "ease-in-out is half-way at half the time";
    EXPECT_NEAR(content->maximumHeight(), full / 2.0, 1.0);
    animation.setCurrentTime(120);
    EXPECT_DOUBLE_EQ(group.chevronAngle(), 90);
    // The cap has to be lifted at the end of the run, or content that later grows, for instance
    // through a larger text size, would be cut off at its old height.
    EXPECT_EQ(content->maximumHeight(), QWIDGETSIZE_MAX) << "settled, the content takes what it needs";
    settle();
    EXPECT_GE(content->height(), full);

    group.titleButton()->click();
    // Rolling up starts from 90 degrees. With a quadratic curve, a quarter of the time would cover
    // 0.125 of the way and leave 78.75 degrees; the checks only ask for a value between 45 and 90,
    // so they do not depend on the exact curve.
    animation.setCurrentTime(30);
    const double turned = group.chevronAngle();
    EXPECT_GT(turned, 45) << "a quarter of the time in, ease-in-out has moved less than half";
    EXPECT_LT(turned, 90);
    EXPECT_TRUE(content->isVisible()) << "still rolling up";
    group.titleButton()->click();
    // The new run has to start from the current angle and not from 0, or the chevron would snap
    // back before opening again.
    EXPECT_DOUBLE_EQ(group.chevronAngle(), turned) << "reversed mid-way: no jump";
    animation.setCurrentTime(120);
    EXPECT_DOUBLE_EQ(group.chevronAngle(), 90);

    group.titleButton()->click();
    animation.setCurrentTime(120);
    EXPECT_FALSE(content->isVisible()) << "rolled up, the content is hidden";
    // The cap is removed even though the content is now hidden, so that no zero height is left on
    // the widget.
    EXPECT_EQ(content->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_DOUBLE_EQ(group.chevronAngle(), 0);

    group.hide();
    group.setExpanded(true);
    EXPECT_NE(animation.state(), QAbstractAnimation::Running);
    // isVisible() would be false for any child of a hidden group, so this asks whether the content
    // would show if the group did.
    EXPECT_TRUE(content->isVisibleTo(&group));
    EXPECT_DOUBLE_EQ(group.chevronAngle(), 90);
}

// A chip's style is computed from its current state, so it can be read right after setDown() or
// setEnabled(). A change of text size comes through the store and needs settle().
TEST_F(ChromeWidgetsTest, ChipsDeepenWhilePressedAndFadeWhenDisabled) {
    ChipButton accent(*context, "Apply", ChipProminence::accent);
    ChipButton neutral(*context, "Keep", ChipProminence::neutral);
    accent.show();
    neutral.show();
    settle();
    EXPECT_DOUBLE_EQ(accent.currentStyle().fill.opacity, 0.94);
    accent.setDown(true);
    neutral.setDown(true);
    // Pressing adds 0.08 to the resting 0.94, and the result is not clamped to 1 in the style. The
    // small tolerance is there because such decimal sums are not exact in binary floating point.
    EXPECT_NEAR(accent.currentStyle().fill.opacity, 1.02, 1e-12) << "draws opaque";
    EXPECT_DOUBLE_EQ(neutral.currentStyle().fill.opacity, 0.98);
    // Released before it is disabled, so the style read next is that of a disabled chip that is
    // not also pressed.
    accent.setDown(false);
    accent.setEnabled(false);
    EXPECT_DOUBLE_EQ(accent.currentStyle().opacity, 0.55);
    EXPECT_EQ(accent.currentStyle().textSource, ChipTextSource::secondaryLabel);

    const int standardWidth = neutral.sizeHint().width();
    world.store().storedSettings().setTextSize(TextSize::veryLarge);
    settle();
    EXPECT_GE(neutral.sizeHint().height(), 46);
    EXPECT_LT(neutral.sizeHint().width(), standardWidth * 2) << "the chip still hugs its label";
}

TEST_F(ChromeWidgetsTest, MarkersSpeakTheirStatusAndKeepTheirShapesApart) {
    StatusMarkerView marker(*context, StatusMarker::needsAttention, Qt::red, 12);
    EXPECT_EQ(marker.accessibleName(), "Needs attention");
    // The marker already exists when the language changes, so its accessible name has to be
    // renewed and not just set at construction.
    world.store().storedSettings().setLanguage(Language::korean);
    settle();
    EXPECT_EQ(marker.accessibleName(), "주의 필요");

    // The centre is (10, 10). The probes at x = 14 and x = 6 lie 4 units to either side of it,
    // well inside the ring, while x = 18.5 lies 8.5 units out, on the ring itself.
    const QRectF area(0, 0, 20, 20);
    const auto disc = statusMarkerPath(StatusMarkerShape::disc, area);
    const auto half = statusMarkerPath(StatusMarkerShape::halfDisc, area);
    EXPECT_TRUE(disc.contains(QPointF(14, 10)));
    EXPECT_FALSE(half.contains(QPointF(14, 10))) << "the right half shows only the ring";
    EXPECT_TRUE(half.contains(QPointF(6, 10)));
    EXPECT_TRUE(half.contains(QPointF(18.5, 10))) << "on the ring";
    // In a 40 by 20 area the centred square spans x from 10 to 30. An octagon with flat left and
    // right sides and corners 10 from the centre reaches 10 * cos(22.5°) = 9.24 each way, hence 20
    // - 9.24 = 10.76 and 20 + 9.24 = 29.24.
    const auto wide = statusMarkerPath(StatusMarkerShape::octagon, QRectF(0, 0, 40, 20));
    EXPECT_NEAR(wide.boundingRect().left(), 10.76, 0.01) << "the centred square only";
    EXPECT_NEAR(wide.boundingRect().right(), 29.24, 0.01);
    // Tiny markers still draw, with no inverted ring.
    for (const double side : {0.5, 2.0, 3.0}) {
        const auto tiny = statusMarkerPath(StatusMarkerShape::halfDisc, QRectF(0, 0, side, side));
        EXPECT_LE(tiny.boundingRect().width(), side + 1e-9) << side;
    }
}

TEST_F(ChromeWidgetsTest, GlyphsUseTheCentredSquareAndAMarkTakesTheSurroundingTextColour) {
    for (const auto glyph : glyphAllCases) {
        // The area is wider than it is high, so the glyph gets a 30 by 30 square centred in it: x
        // runs from (48 - 30) / 2 = 9 to 39, and y from 0 to 30. The bounds below allow only for
        // rounding.
        const auto path = glyphDrawingPath(glyph, QRectF(0, 0, 48, 30));
        ASSERT_FALSE(path.isEmpty()) << rawValue(glyph);
        EXPECT_GE(path.boundingRect().left(), 9 - 1e-6) << rawValue(glyph);
        EXPECT_LE(path.boundingRect().right(), 39 + 1e-6) << rawValue(glyph);
        EXPECT_GE(path.boundingRect().top(), -1e-6) << rawValue(glyph);
        EXPECT_LE(path.boundingRect().bottom(), 30 + 1e-6) << rawValue(glyph);
        EXPECT_FALSE(glyphDotsPath(glyph, QRectF(0, 0, 24, 24)).isEmpty());
    }
    // The screen glyph's sun is the upper half: its arc starts at (8.4, 14.5) and rises to 10.9.
    const auto screen = glyphDrawingPath(Glyph::screenColor, QRectF(0, 0, 24, 24));
    bool sunTopFound = false;
    for (int index = 0; index < screen.elementCount(); ++index) {
        const auto element = screen.elementAt(index);
        // The path's elements include the end points of its curves, and the top of the arc is one
        // of them. With centre (12, 14.5) and radius 3.6 the top lies at y = 10.9, and a full
        // circle would also have a point at y = 18.1.
        if (std::abs(element.x - 12) < 0.05 && std::abs(element.y - 10.9) < 0.05) sunTopFound = true;
        EXPECT_FALSE(std::abs(element.x - 12) < 0.05 && std::abs(element.y - 18.1) < 0.05) << "no lower half";
    }
    EXPECT_TRUE(sunTopFound);
    // An area without width leaves no square to draw in, so the path has to come back empty.
    EXPECT_TRUE(glyphDrawingPath(Glyph::presets, QRectF(0, 0, 0, 10)).isEmpty());

    // Declared before the marks that take it as parent. Locals are destroyed in reverse order, so
    // the marks detach themselves first; the other way round, the parent would try to delete
    // objects that live on the stack.
    QWidget surroundings;
    QPalette palette = surroundings.palette();
    palette.setColor(QPalette::WindowText, QColor(12, 34, 56));
    surroundings.setPalette(palette);
    GlyphMark plain(Glyph::automation, 16, std::nullopt, &surroundings);
    GlyphMark tinted(Glyph::automation, 16, QColor(200, 0, 0), &surroundings);
    EXPECT_EQ(plain.strokeColor(), QColor(12, 34, 56));
    EXPECT_EQ(tinted.strokeColor(), QColor(200, 0, 0));
}

// Theme and appearance are both set explicitly because the expected colours hold only for this
// pair. The tag is then kept through a change of appearance and language to show that it updates
// in place.
TEST_F(ChromeWidgetsTest, TheDirectWriteTagExplainsItselfAndTakesTheWarningColour) {
    world.store().storedSettings().setThemeVariant(ThemeVariant::precision);
    world.store().storedSettings().setAppearance(Appearance::light);
    settle();
    HardwareWriteTag tag(*context, false);
    HardwareWriteTag compact(*context, true);
    EXPECT_EQ(tag.text(), "Direct");
    EXPECT_EQ(tag.accessibleName(), "Applied directly to the monitor's own settings");
    EXPECT_EQ(tag.toolTip(), "Applied directly to the monitor's own settings when you click or finish adjusting.");
    EXPECT_LT(compact.sizeHint().width(), tag.sizeHint().width());
    EXPECT_LT(compact.sizeHint().height(), tag.sizeHint().height());
    // Monochrome theme: the warning colour is the primary text colour, near black on light.
    EXPECT_EQ(tag.palette().color(QPalette::WindowText), QColor(10, 10, 10));
    world.store().storedSettings().setAppearance(Appearance::dark);
    world.store().storedSettings().setLanguage(Language::korean);
    settle();
    EXPECT_EQ(tag.palette().color(QPalette::WindowText), QColor(245, 245, 243));
    EXPECT_EQ(tag.text(), "직접 적용");
}

TEST_F(ChromeWidgetsTest, AnAccessibleButtonFillsItsRowAndKeepsItsMinimumHeight) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the button to the row's layout makes it a child of `row`, which deletes it. The last
    // argument is the label's inset, read back below as the left edge of labelRect().
    auto* button = new AccessibleButton(*context, "Open the main window", Qt::AlignLeft | Qt::AlignVCenter, 12);
    layout->addWidget(button);
    row.resize(300, 60);
    row.show();
    settle();
    // The layout has no margins and holds nothing else, so the button gets the full 300 pixels.
    EXPECT_EQ(button->width(), 300);
    EXPECT_GE(button->height(), 30);
    EXPECT_DOUBLE_EQ(button->labelRect().left(), 12);
    world.store().storedSettings().setTextSize(TextSize::extraLarge);
    settle();
    EXPECT_GE(button->height(), 40);

    QLabel sentence(
        QString("A long sentence that explains what the emergency recovery does to every display. ").repeated(3));
    applyMultilineText(sentence, Qt::AlignHCenter);
    sentence.setFixedWidth(200);
    EXPECT_TRUE(sentence.wordWrap());
    // Must exceed three lines of the label's own font. A label that did not wrap would stay at
    // about one line however long its text is.
    EXPECT_GT(sentence.heightForWidth(200), 3 * sentence.fontMetrics().height()) << "grows downwards";
    // Tested as a bit, because the alignment may carry a vertical flag as well.
    EXPECT_TRUE(sentence.alignment() & Qt::AlignHCenter);
}

TEST_F(ChromeWidgetsTest, TheWindowEnvironmentFollowsAppearanceLanguageAndTextSize) {
    QWidget window;
    // Works on `window` by reference, so the window is declared first and outlives it.
    WindowEnvironment environment(*context, window);
    auto& store = world.store();
    store.storedSettings().setThemeVariant(ThemeVariant::precision);
    store.storedSettings().setAppearance(Appearance::dark);
    store.storedSettings().setLanguage(Language::english);
    store.storedSettings().setTextSize(TextSize::large);
    // Four settings change before this single call, and the palette, locale and font must all be
    // up to date after it.
    settle();
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(14, 14, 13));
    EXPECT_EQ(window.palette().color(QPalette::Highlight), QColor(245, 245, 243)) << "the accent tints controls";
    EXPECT_EQ(window.locale().language(), QLocale::English);
    EXPECT_NEAR(fontDesignSize(window.font()), 14.84, 1e-6);
    // Without this a child widget would not paint its own background from the palette, so the
    // Window colour checked above might not show.
    EXPECT_TRUE(window.autoFillBackground());

    // The same environment object has to follow later changes too, not just apply the settings
    // once.
    store.storedSettings().setLanguage(Language::korean);
    store.storedSettings().setAppearance(Appearance::light);
    settle();
    EXPECT_EQ(window.locale().language(), QLocale::Korean);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(250, 250, 249));
}

} // namespace
} // namespace ulvo::test
