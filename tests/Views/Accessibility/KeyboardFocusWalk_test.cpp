#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Services/DisplayStore/MonitorControls.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/FocusRing.h"
#include "Views/Components/RecentChangeRecoveryPromptView.h"
#include "Views/Components/RecoveryJournalSummaryView.h"
#include "Views/MainWindow/MainWindowRouteTab.h"
#include "Views/MainWindow/MainWindowTopBar.h"
#include "Views/MainWindow/Display/DisplayMonitorControlsSection.h"
#include "Views/MainWindow/Display/DisplayPageView.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/MainWindow/Modes/ModesPageView.h"
#include "Views/MainWindow/Modes/ModesRowButton.h"
#include "Views/MainWindow/Modes/WorkModesSectionView.h"
#include "Views/MainWindow/Support/SupportConnectedDisplayList.h"
#include "Views/MainWindow/Support/SupportPageView.h"
#include "Views/MainWindow/Support/SupportRowButton.h"
#include "Views/Components/NativeSliderRow.h"
#include "Views/Components/StepSlider.h"
#include "Views/Panel/MenuPanelView.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Support/AccessibleTree.h"
#include "Views/Support/DrawnColumns.h"
#include "Views/Support/InertMenuPanelActions.h"
#include "Views/Support/KeyboardWalk.h"
#include "Views/Support/ReturningUserMainWindow.h"

namespace ulvo {
namespace {

using ulvo::test::keyboardWalkReport;
using ulvo::test::walkByKeyboard;

class KeyboardFocusWalkTest : public ulvo::test::ComponentViewFixture {
protected:
    void SetUp() override {
        ComponentViewFixture::SetUp();
        ASSERT_TRUE(queue().runUntil([this] { return state().displays.value().size() == 3; }));
    }
    void settle() {
        for (int pass = 0; pass < 4; ++pass) {
            queue().runUntilIdle();
            QApplication::processEvents();
        }
    }
    void openEverySection(QWidget& root) {
        ulvo::test::openEveryDisclosure(root, [this] { settle(); });
    }
    // Shows the main window as a returning user meets it, active, on the page of `route`.
    void showOnPage(MainWindowView& window, MainWindowTaskRoute route) {
        ulvo::test::showMainWindowForReturningUser(window, *context);
        QApplication::setActiveWindow(&window);
        settle();
        window.topBar()->tab(route).click();
        settle();
    }

    // `check` in Korean and English at the smallest and the largest text size, each time with a
    // main window on the Modes page whose second work mode has just been applied: its card
    // carries "Applied" and the journal a recent change.
    void forEachLookWithAWorkModeApplied(const std::function<void(MainWindowView&, QWidget& appliedCard)>& check) {
        for (const auto language : {Language::korean, Language::english}) {
            for (const auto size : {TextSize::standard, TextSize::veryLarge}) {
                SCOPED_TRACE(std::string(language == Language::english ? "en-" : "ko-") +
                             (size == TextSize::standard ? "standard" : "veryLarge"));
                store().storedSettings().setLanguage(language);
                store().storedSettings().setTextSize(size);
                MainWindowView window;
                showOnPage(window, MainWindowTaskRoute::modes);
                auto& workModes = static_cast<ModesPageView*>(window.detailForm()->currentPage())->workModesSection();
                ASSERT_GT(workModes.applyButtons().size(), 1u);
                QWidget& card = *workModes.applyButtons()[1];
                static_cast<QAbstractButton&>(card).click();
                settle();
                check(window, card);
            }
        }
    }
};

// A keyboard alone reaches every control of every page of the main window, from the top bar
// through the page, and each control shows its focus on screen; in light and dark, Korean and
// English. So does the getting-started guide a first run opens.
TEST_F(KeyboardFocusWalkTest, EveryPageOfTheMainWindowShowsEachFocusedControl) {
    struct Look {
        Appearance appearance;
        Language language;
        const char* name;
    };
    for (const Look look : {Look{Appearance::light, Language::korean, "light ko"},
                            Look{Appearance::dark, Language::english, "dark en"}}) {
        store().storedSettings().setAppearance(look.appearance);
        store().storedSettings().setLanguage(look.language);
        settle();
        for (const auto route : mainWindowTaskRouteAllCases) {
            MainWindowView window;
            showOnPage(window, route);
            openEverySection(window);
            SCOPED_TRACE(std::string(look.name) + " " + window.topBar()->tab(route).text().toStdString());
            const auto walk =
                walkByKeyboard(window, window.topBar()->tab(mainWindowTaskRouteAllCases[0]), [this] { settle(); });
            EXPECT_TRUE(walk.faults.empty()) << keyboardWalkReport(walk);
            EXPECT_GT(walk.stops.size(), 8u) << keyboardWalkReport(walk);
        }

        MainWindowView window;
        MainWindowPlatformActions actions;
        actions.readOnboardingCompleted = [] { return false; };
        actions.storeOnboardingCompleted = [] {};
        window.install(*context, std::move(actions));
        window.resize(840, 620);
        window.show();
        QApplication::setActiveWindow(&window);
        settle();
        SCOPED_TRACE(std::string(look.name) + " first run");
        const auto walk =
            walkByKeyboard(window, window.topBar()->tab(mainWindowTaskRouteAllCases[0]), [this] { settle(); });
        EXPECT_TRUE(walk.faults.empty()) << keyboardWalkReport(walk);
    }
}

// Shift+Tab from the first control of a window wraps round to its last control, which on a long
// page stands below what the page shows: the page must bring it into view as Tab does, or the
// keyboard user's focus is drawn where nobody sees it.
TEST_F(KeyboardFocusWalkTest, ShiftTabRoundToTheEndOfAPageShowsTheControlItReaches) {
    const auto sendBacktab = [](QWidget& from) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
        QApplication::sendEvent(&from, &press);
    };
    const auto onScreen = [](QWidget* control) { return control && !control->visibleRegion().isEmpty(); };
    for (const auto route : mainWindowTaskRouteAllCases) {
        MainWindowView window;
        showOnPage(window, route);
        auto& first = window.topBar()->tab(mainWindowTaskRouteAllCases[0]);
        SCOPED_TRACE(first.text().toStdString() + " ... " + window.topBar()->tab(route).text().toStdString());
        first.setFocus(Qt::TabFocusReason);
        settle();
        sendBacktab(first);
        settle();
        QWidget* reached = QApplication::focusWidget();
        ASSERT_NE(reached, nullptr);
        EXPECT_NE(reached, &first) << "Shift+Tab moved the focus";
        EXPECT_TRUE(onScreen(reached)) << ulvo::test::keyboardStopName(*reached) << " is not on screen";
    }

    SettingsView settings(*context, [] {});
    settings.resize(780, 640);
    settings.show();
    QApplication::setActiveWindow(&settings);
    settle();
    QWidget* first = ulvo::test::firstTabStop(settings);
    ASSERT_NE(first, nullptr);
    first->setFocus(Qt::TabFocusReason);
    settle();
    sendBacktab(*first);
    settle();
    QWidget* reached = QApplication::focusWidget();
    ASSERT_NE(reached, nullptr);
    EXPECT_TRUE(onScreen(reached)) << "settings: " << ulvo::test::keyboardStopName(*reached) << " is not on screen";
}

// The settings window and the tray panel, walked the same way.
TEST_F(KeyboardFocusWalkTest, TheSettingsWindowAndThePanelShowEachFocusedControl) {
    for (const auto appearance : {Appearance::light, Appearance::dark}) {
        store().storedSettings().setAppearance(appearance);
        settle();
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        {
            SettingsView settings(*context, [] {});
            settings.resize(780, 640);
            settings.show();
            QApplication::setActiveWindow(&settings);
            settle();
            openEverySection(settings);
            QWidget* first = ulvo::test::firstTabStop(settings);
            ASSERT_NE(first, nullptr);
            SCOPED_TRACE("settings");
            const auto walk = walkByKeyboard(settings, *first, [this] { settle(); });
            EXPECT_TRUE(walk.faults.empty()) << keyboardWalkReport(walk);
            EXPECT_GT(walk.stops.size(), 10u) << keyboardWalkReport(walk);
        }
        {
            MenuPanelView panel(*context, ulvo::test::inertMenuPanelActions());
            panel.show();
            QApplication::setActiveWindow(&panel);
            settle();
            QWidget* first = ulvo::test::firstTabStop(panel);
            ASSERT_NE(first, nullptr);
            SCOPED_TRACE("panel");
            const auto walk = walkByKeyboard(panel, *first, [this] { settle(); });
            EXPECT_TRUE(walk.faults.empty()) << keyboardWalkReport(walk);
            EXPECT_GT(walk.stops.size(), 5u) << keyboardWalkReport(walk);
        }
    }
}

// Tab reads each column of a page whole, top to bottom, before the column on its right, then what
// lies under the columns, as the desktops' own settings do. It went across the columns line by line:
// on Modes from the preset "Coding" to the work mode "Night" and back to "Design"; in the colour
// fine-tuning from "Red" (output RGB ratio) to "Midtones" (tone levels) to "Green"; on Display from
// the monitor's contrast up to "Refresh Profile Info" and back to its input source; on Support
// between the live status and the recent changes.
TEST_F(KeyboardFocusWalkTest, TabReadsEachColumnOfAPageWholeBeforeTheColumnBesideIt) {
    store().storedSettings().setLanguage(Language::english);
    // A monitor whose controls were read, shown on the Display page, and a change to undo on Support.
    const DisplayID monitor = state().displays.value()[1].id;
    store().monitorControls().probeDDC(monitor);
    ASSERT_TRUE(queue().runUntil([&] {
        return state().ddcSnapshots.value().count(monitor) == 1 && !store().monitorControls().isDDCBusy(monitor);
    }));
    store().setSelectedDisplayID(monitor);
    store().softwareColor().updateColorAdjustment(
        monitor, [](ColorAdjustment& adjustment) { adjustment.softwareBrightness = 0.7; });
    settle();
    for (const auto route : mainWindowTaskRouteAllCases) {
        MainWindowView window;
        showOnPage(window, route);
        openEverySection(window);
        SCOPED_TRACE(window.topBar()->tab(route).text().toStdString());
        const auto columns = ulvo::test::drawnColumnsOf(window);
        ASSERT_EQ(columns.size(), 2u) << "the page draws two columns side by side";
        const auto stops = ulvo::test::tabStops(window, window.topBar()->tab(mainWindowTaskRouteAllCases[0]));
        std::string visited;
        std::vector<int> inColumn(columns.size(), 0);
        for (const auto& stop : stops) {
            const int column = ulvo::test::drawnColumnHolding(stop.widget, columns);
            if (column >= 0) ++inColumn[static_cast<std::size_t>(column)];
            visited += "  [" + std::to_string(column) + "] " + stop.path + "\n";
        }
        for (const int count : inColumn) EXPECT_GE(count, 2) << "Tab reaches each column\n" << visited;
        std::string against;
        for (const auto& step : ulvo::test::tabStepsAgainstReadingOrder(stops, columns)) against += step + "\n";
        EXPECT_EQ(against, "") << visited;
    }
}

// Return and Enter press a focused row button of the main window and the panel as Space does (the
// settings window's did already; outside a dialog Qt's buttons take Space alone).
TEST_F(KeyboardFocusWalkTest, ReturnAndSpacePressTheFocusedRowButtonOfEachWindow) {
    store().storedSettings().setLanguage(Language::english);
    settle();
    struct Case {
        const char* window;
        int route;
        const char* button;
    };
    const Case cases[] = {
        {"main", 1, "Saved display settings"}, {"main", 3, "Search Again"}, {"main", 3, "Support status details"},
        {"panel", -1, "More adjustments"},     {"panel", -1, "Settings"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::string(entry.window) + " " + entry.button);
        std::unique_ptr<MainWindowView> main;
        std::unique_ptr<MenuPanelView> panel;
        QWidget* window = nullptr;
        if (std::string(entry.window) == "main") {
            main = std::make_unique<MainWindowView>();
            MainWindowPlatformActions actions;
            actions.readOnboardingCompleted = [] { return true; };
            main->install(*context, std::move(actions));
            main->resize(840, 620);
            window = main.get();
        } else {
            panel = std::make_unique<MenuPanelView>(*context, ulvo::test::inertMenuPanelActions());
            window = panel.get();
        }
        window->show();
        QApplication::setActiveWindow(window);
        settle();
        if (main) {
            main->topBar()->tab(mainWindowTaskRouteAllCases[static_cast<std::size_t>(entry.route)]).click();
            settle();
        }
        QAbstractButton* button = nullptr;
        for (auto* candidate : window->findChildren<QAbstractButton*>()) {
            if (candidate->isVisible() &&
                ulvo::test::keyboardStopName(*candidate).find(entry.button) != std::string::npos)
                button = candidate;
        }
        ASSERT_NE(button, nullptr);
        int presses = 0;
        QObject::connect(button, &QAbstractButton::clicked, button, [&presses] { ++presses; });
        for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            const int before = presses;
            button->setFocus(Qt::TabFocusReason);
            settle();
            ASSERT_EQ(QApplication::focusWidget(), button);
            QKeyEvent press(QEvent::KeyPress, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            QApplication::sendEvent(button, &press);
            QKeyEvent release(QEvent::KeyRelease, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            QApplication::sendEvent(button, &release);
            settle();
            EXPECT_EQ(presses, before + 1) << "key " << key;
        }
    }
}

// The built-in panel's brightness in the whole window, reached by Tab and stepped with Right: the
// write re-renders the page, and the slider keeps the focus, so the next Right steps it again and
// the next Tab goes on from it (it had gone to the Adjust tab after the first write).
TEST_F(KeyboardFocusWalkTest, TheBuiltInBrightnessSliderKeepsTheFocusThroughItsWritesInTheWindow) {
    const auto displays = state().displays.value();
    ASSERT_TRUE(displays.front().isBuiltin);
    store().setSelectedDisplayID(displays.front().id);
    settle();
    MainWindowView window;
    showOnPage(window, mainWindowTaskRouteAllCases[2]);
    auto* page = dynamic_cast<DisplayPageView*>(window.detailForm()->currentPage());
    ASSERT_NE(page, nullptr);
    NativeSliderRow* row = page->monitorControls().builtInBrightnessRow();
    ASSERT_NE(row, nullptr);
    StepSlider* slider = &row->slider();
    const auto pressOnFocus = [this](int key) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target, &release);
        settle();
    };
    window.topBar()->tab(mainWindowTaskRouteAllCases[0]).setFocus(Qt::TabFocusReason);
    settle();
    for (int step = 0; step < 200 && QApplication::focusWidget() != slider; ++step) pressOnFocus(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), slider) << "Tab reaches the brightness slider";

    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        const int before = slider->value();
        pressOnFocus(Qt::Key_Right);
        // The write, its read-back and the renders it brings.
        for (int step = 0; step < 20; ++step) {
            queue().advance(0.05);
            settle();
        }
        row = page->monitorControls().builtInBrightnessRow();
        ASSERT_NE(row, nullptr);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "no control has the focus after the write";
        EXPECT_EQ(focused, &row->slider()) << "the focus went to " << ulvo::test::keyboardStopName(*focused);
        EXPECT_GT(row->slider().value(), before) << "the press moved the brightness";
        slider = &row->slider();
    }
    pressOnFocus(Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(page->isAncestorOf(next)) << "Tab after the slider went to " << ulvo::test::keyboardStopName(*next);
}

// What `control` draws without the focus (its texts, its arrow): the pixels that differ clearly
// from its background, as it shows in its top left corner.
QRect drawnContentOf(QWidget& control) {
    const QImage image = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor background = image.pixelColor(0, 0);
    QRect content;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green()) +
                    std::abs(pixel.blue() - background.blue()) >
                60)
                content = content.united(QRect(x, y, 1, 1));
        }
    }
    return content;
}

// The room between `content` and the edges of `control` named in `edges`, each as "left 4", that
// is less than the ring's room (the focus ring's width and as much again).
std::string edgesTooNearTheRing(const QWidget& control, const QRect& content, Qt::Edges edges) {
    std::string near;
    const auto check = [&](Qt::Edge edge, const char* name, int room) {
        if ((edges & edge) && room < focusRingContentRoom) near += std::string(name) + " " + std::to_string(room) + " ";
    };
    check(Qt::LeftEdge, "left", content.left());
    check(Qt::TopEdge, "top", content.top());
    check(Qt::RightEdge, "right", control.width() - 1 - content.right());
    check(Qt::BottomEdge, "bottom", control.height() - 1 - content.bottom());
    return near;
}

// The focus ring stands clear of what the control draws, in both languages at the smallest and the
// largest text size: "Keep This Setting" (a flat button, its title a few pixels from its sides),
// the display picker's arrow (the style's, a pixel from the right edge) and the applied work mode's
// card ("Applied" in its top corner, where the ring curves in) had the ring almost on them.
TEST_F(KeyboardFocusWalkTest, TheRingStandsClearOfTheTitleTheArrowAndTheBadge) {
    forEachLookWithAWorkModeApplied([&](MainWindowView& window, QWidget& card) {
        // A recent change's card with its "Keep This Setting", in a panel of its own.
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        auto* prompt = new RecentChangeRecoveryPromptView(
            *context, true, [] { return Date{}; }, &host);
        column->addWidget(prompt);
        column->addStretch(1);
        host.resize(360, 300);
        host.show();
        store().softwareColor().updateColorAdjustment(
            firstDisplayID(), [](ColorAdjustment& adjustment) { adjustment.softwareBrightness = 0.7; });
        settle();
        ASSERT_TRUE(prompt->isVisible());

        struct RingCase {
            const char* name;
            QWidget& control;
            Qt::Edges edges;
        };
        QToolButton& picker = window.topBar()->displayPicker();
        const RingCase cases[] = {
            {"keep", prompt->keepButton(), Qt::LeftEdge | Qt::RightEdge},
            {"picker", picker, Qt::RightEdge},
            {"applied card", card, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge},
        };
        for (const auto& entry : cases) {
            const QRect content = drawnContentOf(entry.control);
            ASSERT_FALSE(content.isEmpty()) << entry.name;
            EXPECT_EQ(edgesTooNearTheRing(entry.control, content, entry.edges), "") << entry.name;
        }
        // The picker still shows its arrow, in from its right edge.
        const QRect arrowPlace(picker.width() - focusRingContentRoom - 8, 0, 8, picker.height());
        EXPECT_TRUE(drawnContentOf(picker).intersects(arrowPlace));
    });
}

// What the children of `control` draw (an icon, a status dot, texts), in its own coordinates; not
// what it paints itself along its edge (a row's hairline, which the ring may cross).
QRect drawnContentOfChildren(QWidget& control) {
    QRect content;
    for (QWidget* child : control.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible() || child->isWindow()) continue;
        const QRect drawn = drawnContentOf(*child);
        if (!drawn.isEmpty()) content |= drawn.translated(child->pos());
    }
    return content;
}

// Where `button` draws its title inside its frame: the pixels that change when the title is taken
// away (the frame of a bordered button lies under the ring by design).
QRect drawnTitleOf(QAbstractButton& button) {
    const QImage with = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString title = button.text();
    button.setText(QString());
    const QImage without = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    button.setText(title);
    QRect content;
    for (int y = 0; y < with.height() && y < without.height(); ++y) {
        for (int x = 0; x < with.width() && x < without.width(); ++x) {
            const QColor a = with.pixelColor(x, y);
            const QColor b = without.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60)
                content = content.united(QRect(x, y, 1, 1));
        }
    }
    return content;
}

// The ring stands clear of what the page tabs, the recent changes' rows, the live status rows and
// "Manage Custom Inputs…" draw inside it, on every side, in both languages at the smallest and the
// largest text size: the tabs' titles (DejaVu Sans and the Hangul font reach to the top and bottom
// of their line), the rows' check icon and status dot at their left edge, and the button's title
// had the ring on or against them.
TEST_F(KeyboardFocusWalkTest, TheRingStandsClearOfTheTabsRowsAndButtonsItSurrounds) {
    // The 27-inch monitor answers every control once probed: its page shows the input block.
    store().monitorControls().probeDDC(2);
    ASSERT_TRUE(queue().runUntil(
        [this] { return state().ddcSnapshots.value().count(2) == 1 && !store().monitorControls().isDDCBusy(2); }));
    store().setSelectedDisplayID(2);
    constexpr Qt::Edges everySide = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
    forEachLookWithAWorkModeApplied([&](MainWindowView& window, QWidget&) {
        // Each control measured as the page shows it, without the focus (a page drawn again
        // makes its rows anew).
        window.setFocus(Qt::OtherFocusReason);
        settle();
        const auto expectClear = [](const std::string& name, const QWidget& control, const QRect& content) {
            ASSERT_FALSE(content.isEmpty()) << name;
            EXPECT_EQ(edgesTooNearTheRing(control, content, everySide), "") << name;
        };
        for (const auto route : mainWindowTaskRouteAllCases) {
            QWidget& tab = window.topBar()->tab(route);
            expectClear("tab " + window.topBar()->tab(route).text().toStdString(), tab, drawnContentOf(tab));
        }
        window.topBar()->tab(MainWindowTaskRoute::support).click();
        window.setFocus(Qt::OtherFocusReason);
        settle();
        auto* support = dynamic_cast<SupportPageView*>(window.detailForm()->currentPage());
        ASSERT_NE(support, nullptr);
        ASSERT_FALSE(support->journal().rows().empty());
        RecoveryJournalEntryRow& change = *support->journal().rows().front();
        expectClear("recent change row", change, drawnContentOfChildren(change));
        ASSERT_FALSE(support->connectedDisplayList().rowButtons().empty());
        SupportRowButton& live = *support->connectedDisplayList().rowButtons().front();
        expectClear("live status row", live, drawnContentOfChildren(live));
        window.topBar()->tab(MainWindowTaskRoute::display).click();
        window.setFocus(Qt::OtherFocusReason);
        settle();
        auto* display = dynamic_cast<DisplayPageView*>(window.detailForm()->currentPage());
        ASSERT_NE(display, nullptr);
        QPushButton& manage = display->monitorControls().manageButton();
        ASSERT_TRUE(manage.isVisible());
        expectClear("manage custom inputs", manage, drawnTitleOf(manage));
    });
}

// The "+" beside Work modes pressed from the keyboard at the largest text, in a window 760 wide and
// short enough that the section's end lies below it: the new work mode's name field takes the
// focus and stands wholly in view, in both languages. It had taken the focus below the window's
// edge, and nothing showed until the user scrolled.
TEST_F(KeyboardFocusWalkTest, ANewWorkModesNameFieldOpensInView) {
    store().storedSettings().setTextSize(TextSize::veryLarge);
    for (const auto language : {Language::korean, Language::english}) {
        SCOPED_TRACE(language == Language::english ? "English" : "Korean");
        store().storedSettings().setLanguage(language);
        MainWindowView window;
        showOnPage(window, MainWindowTaskRoute::modes);
        window.resize(760, 620);
        settle();
        auto* page = dynamic_cast<ModesPageView*>(window.detailForm()->currentPage());
        ASSERT_NE(page, nullptr);
        QWidget* header = window.detailForm()->sectionAnchor(MainWindowTarget::modesWorkModes);
        ASSERT_NE(header, nullptr);
        QAbstractButton* add = nullptr;
        for (auto* button : header->findChildren<QAbstractButton*>()) {
            if (button->isVisibleTo(header)) add = button;
        }
        ASSERT_NE(add, nullptr) << "the Work modes header shows no \"+\"";
        QScrollArea& area = window.detailForm()->scrollArea();
        area.ensureWidgetVisible(add, 0, 0);
        add->setFocus(Qt::TabFocusReason);
        settle();
        sendKey(*add, Qt::Key_Space);
        settle();
        QLineEdit* field = page->workModesSection().namingField();
        ASSERT_NE(field, nullptr) << "no name field opened";
        EXPECT_EQ(QApplication::focusWidget(), field);
        QWidget* viewport = area.viewport();
        const QRect place(field->mapTo(viewport, QPoint(0, 0)), field->size());
        EXPECT_TRUE(viewport->rect().contains(place))
            << "the field stands at y " << place.y() << " to " << place.bottom() << " in a view " << viewport->height()
            << " high";
    }
}

} // namespace
} // namespace ulvo
