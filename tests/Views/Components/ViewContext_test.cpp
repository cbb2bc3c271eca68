/*
 * Checks how a ViewContext turns stored settings into colours, fonts and texts, and that a changed
 * setting reaches views and popups. Where settings matter, a test writes them to the store of a
 * SimulatedViewStore, runs its queue until idle and then reads the result; redraws arrive with the
 * queue and not inside the setter. Two tests use no settings: one checks themeFont's sizes,
 * spacing and digit widths, the other the helper that finds cut-off labels.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ThemeStyling.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WindowEnvironment.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/SimulatedViewStore.h"

namespace ulvo::test {
namespace {

// QApplication refers to argc and argv for as long as it lives, so they are declared before it and
// destroyed after it. The world comes last, so it is built with the application in place and gone
// before it. The name is a writable array because argv holds plain char pointers.
class ViewContextTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    SimulatedViewStore world;

    void SetUp() override { ASSERT_TRUE(world.isReady()); }
};

TEST_F(ViewContextTest, ReadsTheStoresSettingsAndRerendersOncePerTurnWhenTheyChange) {
    ViewContext context(world.queue(), world.store(), world.fileWriter());
    // Light here, so that the dark scheme expected below can only come from the setting.
    context.setSystemColorScheme(ColorScheme::light);
    int renders = 0;
    StoreBinding binding(world.queue(), [&] { ++renders; });
    context.watchEnvironment(binding);

    auto& store = world.store();
    // Four changes in one turn: the binding gathers them, and the single render comes when the
    // queue runs.
    store.storedSettings().setThemeVariant(ThemeVariant::warm);
    store.storedSettings().setAppearance(Appearance::dark);
    store.storedSettings().setTextSize(TextSize::veryLarge);
    store.storedSettings().setLanguage(Language::english);
    EXPECT_EQ(renders, 0) << "nothing is drawn half-updated";
    world.queue().runUntilIdle();
    EXPECT_EQ(renders, 1);

    EXPECT_EQ(context.themeVariant(), ThemeVariant::warm);
    EXPECT_EQ(context.colorScheme(), ColorScheme::dark);
    EXPECT_EQ(context.tokens(), Palette::warmTokens(ColorScheme::dark));
    EXPECT_EQ(context.color(ThemeToken::accent), QColor(240, 151, 90));
    // 0.82 applies under the dark scheme and 0.64 is passed over. The tolerance allows for
    // QColor's rounding of alpha.
    EXPECT_NEAR(context.color(ThemeToken::border, 0.82, 0.64).alphaF(), 0.82, 1e-4) << "the dark opacity";
    EXPECT_DOUBLE_EQ(context.textScale(), 1.32);
    EXPECT_DOUBLE_EQ(context.buttonMinimumHeight(), 46);
    // 18.48 is 14 * 1.32, the text scale checked above.
    EXPECT_NEAR(fontDesignSize(context.font(FontStyle::body)), 18.48, 1e-6);
    EXPECT_NEAR(fontDesignSize(context.defaultFont()), 18.48, 1e-6);
    EXPECT_EQ(context.choose("확인됨", "Confirmed"), "Confirmed");
    EXPECT_EQ(context.text("화면 모드"), "Display mode");
    EXPECT_EQ(context.windowPalette().color(QPalette::Window), QColor(28, 28, 30));

    // The desktop switching schemes redraws too, but only matters while the setting is system.
    context.setSystemColorScheme(ColorScheme::dark);
    world.queue().runUntilIdle();
    EXPECT_EQ(renders, 2);
    EXPECT_EQ(context.colorScheme(), ColorScheme::dark);
    // Appearance goes back to system before the desktop turns light, so the accent follows the
    // desktop while the warm variant set at the start stays.
    store.storedSettings().setAppearance(Appearance::system);
    context.setSystemColorScheme(ColorScheme::light);
    world.queue().runUntilIdle();
    EXPECT_EQ(context.colorScheme(), ColorScheme::light);
    EXPECT_EQ(context.color(ThemeToken::accent), QColor(230, 122, 62));
}

// The context is not told a scheme here; it has to work it out from the palette's window colour,
// dark at 30 per channel and light at 240. The palette changes after the context is built and no
// queue runs in between, so an answer kept from construction would fail.
TEST_F(ViewContextTest, TheDesktopsSchemeComesFromTheApplicationPalette) {
    ViewContext context(world.queue(), world.store(), world.fileWriter());
    world.store().storedSettings().setAppearance(Appearance::system);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    QApplication::setPalette(dark);
    EXPECT_EQ(context.systemColorScheme().value(), ColorScheme::dark);
    EXPECT_EQ(context.colorScheme(), ColorScheme::dark);
    QPalette light;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    QApplication::setPalette(light);
    EXPECT_EQ(context.colorScheme(), ColorScheme::light);
}

// A missing weight means the style's own, which is normal for a caption. Sizes scale by the last
// argument: 11 * 1.06 = 11.66.
TEST_F(ViewContextTest, FontsKeepTrackingAndEqualDigitWidthsWhereTheStyleAsks) {
    const QFont section = themeFont(FontStyle::sectionLabel, std::nullopt, FontDesign::standard, 1.06);
    EXPECT_NEAR(fontDesignSize(section), 11.66, 1e-6);
    EXPECT_EQ(section.letterSpacingType(), QFont::AbsoluteSpacing);
    // 0.8 * 64 = 51.2 is kept as 51, which reads back as about 0.797, inside the tolerance.
    EXPECT_NEAR(section.letterSpacing(), 0.8, 1.0 / 64) << "Qt keeps spacing in 64ths of a pixel";
    const QFont semibold = themeFont(FontStyle::caption, FontWeight::semibold, FontDesign::standard, 1.0);
    EXPECT_EQ(semibold.weight(), QFont::DemiBold);
    EXPECT_EQ(themeFont(FontStyle::caption, std::nullopt, FontDesign::standard, 1.0).weight(), QFont::Normal);

    for (const auto style : {FontStyle::measurement, FontStyle::measurementLarge}) {
        const QFontMetricsF metrics(themeFont(style, FontWeight::semibold, FontDesign::standard, 1.0));
        // Digits of one width keep a changing number from shifting sideways, so 1 to 9 are
        // compared with 0.
        for (char digit = '1'; digit <= '9'; ++digit) {
            EXPECT_NEAR(metrics.horizontalAdvance(QLatin1Char(digit)), metrics.horizontalAdvance(QLatin1Char('0')),
                        0.01)
                << digit;
        }
    }
}

// Three of the five widgets are squeezed and two have room; those two must not be reported. An
// offender's entry starts with the widget's text, so rfind at position 0 is a starts-with test
// that leaves the rest of the entry free.
TEST_F(ViewContextTest, LabelFitNamesEveryTextThatIsCutOff) {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* roomy = new QLabel(QStringLiteral("넉넉한 자리"), &window);
    auto* cramped = new QLabel(QStringLiteral("A label far too long for its box"), &window);
    cramped->setFixedWidth(40);
    auto* wrapped = new QLabel(QStringLiteral("A wrapped label grows downwards to show every word it holds"), &window);
    wrapped->setWordWrap(true);
    wrapped->setFixedSize(120, 120);
    auto* shortWrapped = new QLabel(QStringLiteral("A wrapped label cut at the bottom by a fixed height"), &window);
    shortWrapped->setWordWrap(true);
    shortWrapped->setFixedSize(80, 16);
    auto* button = new QPushButton(QStringLiteral("Apply every preset"), &window);
    button->setFixedWidth(30);
    for (QWidget* widget :
         {static_cast<QWidget*>(roomy), static_cast<QWidget*>(cramped), static_cast<QWidget*>(wrapped),
          static_cast<QWidget*>(shortWrapped), static_cast<QWidget*>(button)}) {
        layout->addWidget(widget);
    }
    window.show();
    QApplication::processEvents();

    const auto offenders = labelsThatDoNotFit(window);
    ASSERT_EQ(offenders.size(), 3u) << labelFitReport(offenders);
    EXPECT_EQ(offenders[0].rfind("A label far too long", 0), 0u) << offenders[0];
    EXPECT_EQ(offenders[1].rfind("A wrapped label cut", 0), 0u) << offenders[1];
    EXPECT_EQ(offenders[2].rfind("Apply every preset", 0), 0u) << offenders[2];
}

// A menu (a button's, a field's context menu) and a combo box's list are windows of their own,
// which inherit no font from the view that opens them: each opens with its items in the text
// size's font, taller at the largest size by as much as a line of that font is, like the rest of
// the window (the panel's preset menu had kept the desktop's size).
TEST_F(ViewContextTest, MenusAndListsOpenWithTheFontOfTheTextSize) {
    ViewContext context(world.queue(), world.store(), world.fileWriter());
    QWidget window;
    // No widget here is given a font, so growth in the popups has to come from the stored text
    // size.
    WindowEnvironment environment(context, window);
    auto* row = new QHBoxLayout(&window);
    auto* button = new QToolButton(&window);
    auto* menu = new QMenu(button);
    menu->addAction(QStringLiteral("야간"));
    menu->addAction(QStringLiteral("Manage Presets…"));
    button->setMenu(menu);
    auto* field = new QLineEdit(&window);
    field->setText(QStringLiteral("Ulvo Reference 27"));
    auto* combo = new QComboBox(&window);
    combo->addItems({QStringLiteral("야간"), QStringLiteral("Night")});
    row->addWidget(button);
    row->addWidget(field);
    row->addWidget(combo);
    window.show();
    QApplication::processEvents();

    // Each popup opened as the user opens it; the height of its first item as drawn.
    const auto openedMenuItemHeight = [&window](QMenu& opened) {
        // popup returns at once, where exec would wait for the user; the events processed next let
        // the menu lay itself out. With no item but separators the height stays 0 and the check
        // against a line's height fails.
        opened.popup(window.mapToGlobal(QPoint(0, 0)));
        QApplication::processEvents();
        int height = 0;
        for (QAction* action : opened.actions()) {
            if (!action->isSeparator()) {
                height = opened.actionGeometry(action).height();
                break;
            }
        }
        opened.hide();
        return height;
    };
    const std::map<std::string, std::function<int()>> popups = {
        {"button menu", [&] { return openedMenuItemHeight(*menu); }},
        {"context menu",
         [&] {
             // The caller owns this menu, so the pointer frees it after measuring.
             std::unique_ptr<QMenu> contextMenu(field->createStandardContextMenu());
             return openedMenuItemHeight(*contextMenu);
         }},
        {"combo list",
         [&] {
             combo->showPopup();
             QApplication::processEvents();
             const int height = combo->view()->visualRect(combo->model()->index(0, 0)).height();
             combo->hidePopup();
             return height;
         }},
    };
    std::map<TextSize, std::map<std::string, int>> heights;
    std::map<TextSize, int> lines;
    for (const auto size : {TextSize::standard, TextSize::veryLarge}) {
        // The store's change goes through the queue and the widgets' own updates through the event
        // loop; both must finish before the popups are measured.
        world.store().storedSettings().setTextSize(size);
        world.queue().runUntilIdle();
        QApplication::processEvents();
        lines[size] = QFontMetrics(context.defaultFont()).height();
        for (const auto& [name, openAndMeasure] : popups) {
            heights[size][name] = openAndMeasure();
            EXPECT_GE(heights[size][name], lines[size]) << name << " holds a line of the text size's font";
        }
    }
    const int lineGrowth = lines[TextSize::veryLarge] - lines[TextSize::standard];
    // With hardly any growth, the comparison below would pass for a popup that kept its old font.
    ASSERT_GT(lineGrowth, 2);
    for (const auto& [name, standardHeight] : heights[TextSize::standard]) {
        // One pixel of slack is allowed: if a line grew from 17 to 23, an item of 25 would have to
        // reach at least 30.
        EXPECT_GE(heights[TextSize::veryLarge][name] - standardHeight, lineGrowth - 1)
            << name << ": " << standardHeight << " px at the standard size, " << heights[TextSize::veryLarge][name]
            << " at the largest";
    }
}

} // namespace
} // namespace ulvo::test
