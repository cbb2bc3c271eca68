#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <set>
#include <vector>

#include "Models/Localization/LocalizableStringsReader.h"
#include "Models/Navigation/MainWindowNavigationRequests.h"
#include "Models/Preferences/TextSize.h"
#include "Models/Scenes/DisplayScene.h"
#include "Resources/LocalizableStringsResources.h"
#include "Models/Panel/MenuPanelWindowRequests.h"
#include "Services/DisplayStore/CustomInputSources.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreFacets.h"
#include "Views/Support/WholeInterfaceFixture.h"
#include "Views/MainWindow/Display/CustomDDCInputSourceManagementSheet.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/MainWindow/Adjust/RGBCurveGraphView.h"
#include "Views/MainWindow/Display/DisplayMonitorControlsSection.h"
#include "Views/MainWindow/Display/DisplayPageView.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/Modes/ModesPageView.h"
#include "Views/MainWindow/Modes/SetupPresetsSectionView.h"
#include "Views/MainWindow/MainWindowTopBar.h"
#include "Views/MainWindow/Support/SupportPageView.h"
#include "Views/Components/RecoveryJournalSummaryView.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Views/Settings/SettingsCardGrid.h"
#include "Views/Settings/SettingsRecoveryCard.h"
#include "Views/Settings/SettingsSupportCard.h"
#include "Views/Settings/SettingsActionCard.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/Components/SliderAccessibility.h"
#include "Views/Components/RecentChangeRecoveryPromptView.h"
#include "Views/Panel/MenuPanelQuickTuneCard.h"
#include "Views/Panel/MenuPanelView.h"
#include "Views/Support/InertMenuPanelActions.h"
#include "Views/Settings/SettingsSheetSlot.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Support/AccessibleTree.h"
#include "Views/Support/DrawnColumns.h"
#include "Views/Support/KeyboardWalk.h"
#include "Views/Support/ReturningUserMainWindow.h"
#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Services/DisplayStore/MonitorControls.h"

namespace ulvo {
namespace {

class InterfaceAccessibilityTest : public ulvo::test::WholeInterfaceFixture {
protected:
    static std::string joinedPaths(const std::vector<std::string>& paths) {
        std::string joined;
        for (const auto& path : paths) joined += path + "\n";
        return joined;
    }
};

TEST_F(InterfaceAccessibilityTest, EveryControlOfEveryWindowHasAName) {
    MainWindowView window;
    test::showMainWindowForReturningUser(window, *context);
    SettingsView settings(*context, [] {});
    settings.resize(780, 640);
    settings.show();
    MenuPanelView panel(*context, ulvo::test::inertMenuPanelActions());
    panel.show();
    for (const auto language : {Language::korean, Language::english}) {
        store().storedSettings().setLanguage(language);
        for (const auto route : mainWindowTaskRouteAllCases) {
            SCOPED_TRACE(rawValue(route) + (language == Language::korean ? " ko" : " en"));
            window.navigateTo(targets(route).front());
            settleViews();
            EXPECT_GT(ulvo::test::interactiveElementCount(window), 5);
            EXPECT_EQ(joinedPaths(ulvo::test::unnamedInteractiveElements(window)), "");
        }
        settleViews();
        EXPECT_GT(ulvo::test::interactiveElementCount(settings), 5);
        EXPECT_EQ(joinedPaths(ulvo::test::unnamedInteractiveElements(settings)), "");
        EXPECT_GT(ulvo::test::interactiveElementCount(panel), 5);
        EXPECT_EQ(joinedPaths(ulvo::test::unnamedInteractiveElements(panel)), "");
    }
}

// What opens inside the pages has names too: every collapsible section of every page and of the
// settings window, opened.
TEST_F(InterfaceAccessibilityTest, EveryControlOfEveryOpenedSectionHasAName) {
    MainWindowView window;
    test::showMainWindowForReturningUser(window, *context);
    SettingsView settings(*context, [] {});
    settings.resize(780, 640);
    settings.show();
    store().monitorControls().probeDDC(2);
    ASSERT_TRUE(queue().runUntil([this] { return state().ddcSnapshots.value().count(2) == 1; }));
    store().setSelectedDisplayID(2);
    store().deskArrangement().saveSetupPreset("책상");
    settleViews();
    // Opens every closed section under `root`; an opened one may hold more.
    const auto openEverySection = [this](QWidget& root) {
        int opened = 0;
        for (int round = 0; round < 4; ++round) {
            bool any = false;
            // Opening one may rebuild the others. (The group has no meta-object of its own, so it is
            // told apart from other widgets by its type.)
            std::vector<QPointer<DisclosureGroup>> groups;
            for (auto* widget : root.findChildren<QWidget*>()) {
                if (auto* group = dynamic_cast<DisclosureGroup*>(widget)) groups.emplace_back(group);
            }
            for (const auto& group : groups) {
                if (group && group->isVisible() && !group->isExpanded() && group->titleButton()) {
                    group->titleButton()->click();
                    any = true;
                    ++opened;
                }
            }
            settleViews();
            if (!any) break;
        }
        return opened;
    };
    for (const auto language : {Language::korean, Language::english}) {
        store().storedSettings().setLanguage(language);
        int opened = 0;
        for (const auto route : mainWindowTaskRouteAllCases) {
            SCOPED_TRACE(rawValue(route) + (language == Language::korean ? " ko" : " en"));
            window.navigateTo(targets(route).front());
            settleViews();
            opened += openEverySection(window);
            EXPECT_EQ(joinedPaths(ulvo::test::unnamedInteractiveElements(window)), "");
        }
        opened += openEverySection(settings);
        EXPECT_EQ(joinedPaths(ulvo::test::unnamedInteractiveElements(settings)), "");
        if (language == Language::korean) {
            EXPECT_GE(opened, 3) << "sections were opened";
        }
    }
}

// Every sheet and alert of the two windows: its controls have names, it is titled, Escape closes it
// from where the keyboard is, and the keyboard focus is back on the control that opened it.
TEST_F(InterfaceAccessibilityTest, EverySheetAndAlertIsNamedClosesOnEscapeAndGivesFocusBack) {
    MainWindowView window;
    test::showMainWindowForReturningUser(window, *context);
    SettingsView settings(*context, [] {});
    settings.resize(780, 640);
    settings.show();
    store().monitorControls().probeDDC(2);
    ASSERT_TRUE(queue().runUntil([this] { return state().ddcSnapshots.value().count(2) == 1; }));
    store().setSelectedDisplayID(2);
    store().deskArrangement().saveSetupPreset("책상");
    ASSERT_TRUE(store().customInputSources().addCustomDDCInputSource("Console", "64", 2));
    settleViews();
    const auto modesButton = [&window, this](const QString& actionTitle) -> QWidget* {
        window.navigateTo(MainWindowTarget::modesPresets);
        settleViews();
        auto* modes = dynamic_cast<ModesPageView*>(window.detailForm()->currentPage());
        if (!modes) return nullptr;
        modes->setupPresetsDisclosure().setExpanded(true);
        settleViews();
        for (auto* button : modes->setupPresetsSection().findChildren<QPushButton*>()) {
            if (button->isVisible() && button->property("actionTitle").toString() == actionTitle) return button;
        }
        return nullptr;
    };
    SettingsSupportCard* support = nullptr;
    for (auto* card : settings.filesAndSupportGrid().cards()) {
        if (auto* found = dynamic_cast<SettingsSupportCard*>(card)) support = found;
    }
    ASSERT_NE(support, nullptr);
    struct SheetCase {
        const char* name;
        QWidget* window;
        std::function<QWidget*()> opener;
    };
    const std::vector<SheetCase> sheets{
        {"custom input sources", &window,
         [&window, this]() -> QWidget* {
             window.navigateTo(MainWindowTarget::displayMonitorControls);
             settleViews();
             auto* page = dynamic_cast<DisplayPageView*>(window.detailForm()->currentPage());
             return page ? &page->monitorControls().manageButton() : nullptr;
         }},
        {"desk setup review", &window, [&]() -> QWidget* { return modesButton(QStringLiteral("바뀔 내용 보기")); }},
        {"desk setup deletion alert", &window, [&]() -> QWidget* { return modesButton(QStringLiteral("삭제…")); }},
        {"diagnostic report preview", &settings, [support]() -> QWidget* { return &support->action(0).button(); }},
        {"reset everything alert", &settings,
         [&settings]() -> QWidget* { return &settings.recoveryCard().resetAction().button(); }},
    };
    // Space on the focused control, as from the keyboard; the sheet or alert it opened.
    const auto pressSpace = [this](QWidget& control, QWidget& window) -> QPointer<QDialog> {
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(&control, &space);
        QApplication::sendEvent(&control, &spaceUp);
        settleViews();
        QPointer<QDialog> opened;
        for (auto* dialog : window.findChildren<QDialog*>()) {
            if (dialog->isVisible()) opened = dialog;
        }
        return opened;
    };
    // Escape from wherever the keyboard is in the sheet, then back in its window.
    const auto pressEscape = [this](QPointer<QDialog> sheet, QWidget& window) {
        QApplication::setActiveWindow(sheet);
        settleViews();
        QWidget* typingIn = QApplication::focusWidget();
        if (!typingIn || !sheet->isAncestorOf(typingIn)) typingIn = sheet;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(typingIn, &escape);
        settleViews();
        EXPECT_TRUE(sheet.isNull() || !sheet->isVisible()) << "Escape left it open";
        if (sheet && sheet->isVisible()) sheet->done(QDialog::Rejected);
        QApplication::setActiveWindow(&window);
        settleViews();
    };
    for (const auto& sheetCase : sheets) {
        SCOPED_TRACE(sheetCase.name);
        QPointer<QWidget> opener = sheetCase.opener();
        ASSERT_FALSE(opener.isNull());
        const QString openerName = opener->objectName();
        QApplication::setActiveWindow(sheetCase.window);
        opener->setFocus(Qt::TabFocusReason);
        settleViews();
        ASSERT_EQ(QApplication::focusWidget(), opener.data());
        QPointer<QDialog> sheet = pressSpace(*opener, *sheetCase.window);
        ASSERT_FALSE(sheet.isNull()) << "nothing opened";
        const QString title = sheet->windowTitle();
        EXPECT_FALSE(title.trimmed().isEmpty());
        EXPECT_EQ(joinedPaths(ulvo::test::unnamedInteractiveElements(*sheet)), "");
        pressEscape(sheet, *sheetCase.window);

        // The focus is on the control that opened it, as shown now: the same one, or the one a
        // rebuild of its row put in its place.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the keyboard focus";
        EXPECT_TRUE(focused->isVisible());
        if (focused != opener.data()) {
            EXPECT_FALSE(!opener.isNull() && opener->isVisible()) << "the opener is still shown but lost the focus";
            EXPECT_FALSE(openerName.isEmpty())
                << "focus on " << focused->metaObject()->className() << " " << focused->objectName().toStdString();
            EXPECT_EQ(focused->objectName().toStdString(), openerName.toStdString());
        }
        // And the keyboard goes on from there: Space opens the same sheet again.
        QPointer<QDialog> again = pressSpace(*focused, *sheetCase.window);
        ASSERT_FALSE(again.isNull()) << "Space after Escape opened nothing";
        EXPECT_EQ(again->windowTitle(), title);
        pressEscape(again, *sheetCase.window);
    }
    EXPECT_EQ(store().customInputSources().customDDCInputSources(2).size(), 1u) << "Escape saved or deleted nothing";
    EXPECT_EQ(state().customSetupPresets.value().size(), 1u);
}

// Tab walks the controls as they are read: down the page (each column whole before the next), and
// left to right along a line, from the window's bar through the Adjust page; and through the tray
// panel.
TEST_F(InterfaceAccessibilityTest, TabVisitsTheControlsInLayoutOrder) {
    MainWindowView window;
    test::showMainWindowForReturningUser(window, *context);
    window.navigateTo(targets(MainWindowTaskRoute::adjust).front());
    settleViews();
    QApplication::setActiveWindow(&window);
    settleViews();
    QWidget* firstTab = window.findChild<QWidget*>(QStringLiteral("tab-adjust"));
    ASSERT_NE(firstTab, nullptr);
    const auto mainStops = ulvo::test::tabStops(window, *firstTab);
    std::string visited;
    for (const auto& stop : mainStops) visited += stop.path + "\n";
    EXPECT_GT(mainStops.size(), 8u) << visited;
    EXPECT_EQ(joinedPaths(ulvo::test::tabStepsAgainstReadingOrder(mainStops, ulvo::test::drawnColumnsOf(window))), "")
        << visited;
    window.hide();

    MenuPanelView panel(*context, ulvo::test::inertMenuPanelActions());
    panel.show();
    settleViews();
    QApplication::setActiveWindow(&panel);
    settleViews();
    QWidget* first = panel.nextInFocusChain();
    while (first && first != &panel && (first->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) {
        first = first->nextInFocusChain();
    }
    ASSERT_NE(first, nullptr);
    const auto panelStops = ulvo::test::tabStops(panel, *first);
    visited.clear();
    for (const auto& stop : panelStops)
        visited += stop.path + " " + std::to_string(stop.rect.x()) + "," + std::to_string(stop.rect.y()) + " " +
                   std::to_string(stop.rect.width()) + "x" + std::to_string(stop.rect.height()) + "\n";
    EXPECT_GT(panelStops.size(), 5u) << visited;
    EXPECT_EQ(joinedPaths(ulvo::test::tabStepsAgainstReadingOrder(panelStops)), "") << visited;
}

// Tab follows every page as it is drawn, from the bar down the page and on to the recent-change
// prompt under it (it came first, before the page, made before the page's controls); and the
// settings window reaches its prompt's buttons, which Tab never visited.
TEST_F(InterfaceAccessibilityTest, TabFollowsEveryPageAsDrawnAndReachesTheRecentChangePrompts) {
    store().storedSettings().setLanguage(Language::english);
    const DisplayID selected = state().selectedDisplayID.value().value_or(state().displays.value().front().id);
    context->facets().color.updateColorAdjustment(
        selected, [](ColorAdjustment& adjustment) { adjustment.softwareBrightness = 0.7; });
    ASSERT_TRUE(state().recentChangeRecoveryPrompt.value().has_value()) << state().statusMessage.value();
    settleViews();
    const auto report = [](const std::vector<ulvo::test::TabStop>& stops) {
        std::string visited;
        for (const auto& stop : stops)
            visited += stop.path + " " + std::to_string(stop.rect.x()) + "," + std::to_string(stop.rect.y()) + " " +
                       std::to_string(stop.rect.width()) + "x" + std::to_string(stop.rect.height()) + "\n";
        return visited;
    };
    const auto reaches = [](const std::vector<ulvo::test::TabStop>& stops, const QWidget& inside) {
        int count = 0;
        for (const auto& stop : stops) count += inside.isAncestorOf(stop.widget) ? 1 : 0;
        return count;
    };

    MainWindowView window;
    test::showMainWindowForReturningUser(window, *context);
    QApplication::setActiveWindow(&window);
    for (const auto route : mainWindowTaskRouteAllCases) {
        SCOPED_TRACE(rawValue(route));
        window.navigateTo(targets(route).front());
        settleViews();
        QWidget* firstTab = window.findChild<QWidget*>(QStringLiteral("tab-adjust"));
        ASSERT_NE(firstTab, nullptr);
        const auto stops = ulvo::test::tabStops(window, *firstTab);
        EXPECT_GT(stops.size(), 8u) << report(stops);
        EXPECT_EQ(joinedPaths(ulvo::test::tabStepsAgainstReadingOrder(stops, ulvo::test::drawnColumnsOf(window))), "")
            << report(stops);
        // Each control Tab reaches is shown whole (the dial with its value), where it fits.
        firstTab->setFocus(Qt::TabFocusReason);
        settleViews();
        std::string cutOff;
        for (std::size_t step = 0; step < stops.size(); ++step) {
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            if (QScrollArea* area = ulvo::test::tabOrderScrollArea(*focused, window)) {
                QWidget* viewport = area->viewport();
                const QRect shown(focused->mapTo(viewport, QPoint(0, 0)), focused->size());
                if (shown.height() <= viewport->height() && !viewport->rect().contains(shown))
                    cutOff += std::string(focused->metaObject()->className()) + " '" +
                              focused->accessibleName().toStdString() + "'" + "\n";
            }
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(focused, &tab);
            settleViews();
        }
        EXPECT_EQ(cutOff, "") << "shown only in part when focused";
        if (route == MainWindowTaskRoute::adjust) {
            auto* prompt = window.findChild<QWidget*>(QStringLiteral("adjustRecoveryPromptOverlay"));
            ASSERT_NE(prompt, nullptr);
            ASSERT_TRUE(prompt->isVisible());
            EXPECT_EQ(reaches(stops, *prompt), 2) << "Undo and Keep\n" << report(stops);
        }
    }
    // Undo, answered from the keyboard, leaves the focus in the page drawn above the prompt, where
    // the user came from (it went to the bar's settings button).
    window.navigateTo(targets(MainWindowTaskRoute::adjust).front());
    settleViews();
    auto* adjustPrompt = window.findChild<QWidget*>(QStringLiteral("adjustRecoveryPromptOverlay"));
    ASSERT_NE(adjustPrompt, nullptr);
    QPushButton* undo = nullptr;
    for (auto* button : adjustPrompt->findChildren<QPushButton*>()) {
        if (button->isVisible() && button->text() == QStringLiteral("Undo")) undo = button;
    }
    ASSERT_NE(undo, nullptr);
    undo->setFocus(Qt::TabFocusReason);
    settleViews();
    undo->click();
    settleViews();
    QWidget* afterUndo = QApplication::focusWidget();
    ASSERT_NE(afterUndo, nullptr);
    EXPECT_TRUE(window.detailForm()->scrollArea().isAncestorOf(afterUndo))
        << "the focus went to " << afterUndo->metaObject()->className() << " "
        << afterUndo->accessibleName().toStdString();
    window.hide();

    // A switched mode offers its undo in the settings window too.
    const auto displays = state().displays.value();
    const DisplaySnapshot* switchable = nullptr;
    for (const auto& display : displays) {
        if (display.modes.size() > 1 && display.currentMode) switchable = &display;
    }
    ASSERT_NE(switchable, nullptr);
    const auto earlierPrompt = state().recentChangeRecoveryPrompt.value();
    for (const auto& mode : switchable->modes) {
        if (mode.id == switchable->currentMode->id) continue;
        context->facets().displays.setMode(mode, switchable->id);
        break;
    }
    ASSERT_TRUE(queue().runUntil([this, earlierPrompt] {
        const auto& prompt = state().recentChangeRecoveryPrompt.value();
        return prompt.has_value() && (!earlierPrompt || !(prompt->id == earlierPrompt->id));
    })) << state().statusMessage.value();
    SettingsView settings(*context, [] {});
    settings.resize(780, 640);
    settings.show();
    QApplication::setActiveWindow(&settings);
    settleViews();
    auto* prompt = settings.findChild<QWidget*>(QStringLiteral("settingsRecoveryPrompt"));
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(prompt->isVisible()) << state().statusMessage.value();
    QWidget* first = ulvo::test::firstTabStop(settings);
    ASSERT_NE(first, nullptr);
    const auto stops = ulvo::test::tabStops(settings, *first);
    EXPECT_EQ(reaches(stops, *prompt), 2) << "Undo and Keep\n" << report(stops);
}

// The Display page of a monitor whose controls were read, walked by Tab at two text sizes and two
// widths: each row of the monitor's controls is read along its line, minus, slider, plus, before
// anything in the column beside it, and no step goes back up a column or into one already read.
TEST_F(InterfaceAccessibilityTest, TabReadsTheMonitorControlsOfTheDisplayPageAlongTheirRows) {
    store().storedSettings().setLanguage(Language::english);
    const DisplayID displayID = state().displays.value()[1].id;
    store().monitorControls().probeDDC(displayID);
    ASSERT_TRUE(queue().runUntil([&] {
        return state().ddcSnapshots.value().count(displayID) == 1 && !store().monitorControls().isDDCBusy(displayID);
    }));
    store().setSelectedDisplayID(displayID);
    settleViews();
    struct Look {
        TextSize textSize;
        int width;
    };
    for (const Look look : {Look{TextSize::standard, 840}, Look{TextSize::standard, 1100},
                            Look{TextSize::extraLarge, 840}, Look{TextSize::extraLarge, 1100}}) {
        store().storedSettings().setTextSize(look.textSize);
        settleViews();
        SCOPED_TRACE(std::to_string(static_cast<int>(look.textSize)) + " " + std::to_string(look.width));
        MainWindowView window;
        test::showMainWindowForReturningUser(window, *context);
        window.resize(look.width, 620);
        QApplication::setActiveWindow(&window);
        window.navigateTo(targets(MainWindowTaskRoute::display).front());
        settleViews();
        QWidget* firstTab = window.findChild<QWidget*>(QStringLiteral("tab-adjust"));
        ASSERT_NE(firstTab, nullptr);
        const auto stops = ulvo::test::tabStops(window, *firstTab);
        std::string visited;
        for (const auto& stop : stops)
            visited += stop.path + " " + std::to_string(stop.rect.x()) + "," + std::to_string(stop.rect.y()) + " " +
                       std::to_string(stop.rect.width()) + "x" + std::to_string(stop.rect.height()) + "\n";
        EXPECT_EQ(joinedPaths(ulvo::test::tabStepsAgainstReadingOrder(stops, ulvo::test::drawnColumnsOf(window))), "")
            << visited;
        const auto at = std::find_if(stops.begin(), stops.end(), [](const ulvo::test::TabStop& stop) {
            return stop.path.find("Decrease Monitor contrast") != std::string::npos;
        });
        ASSERT_NE(at, stops.end()) << visited;
        ASSERT_NE(at + 1, stops.end()) << visited;
        EXPECT_NE((at + 1)->path.find("ontrast"), std::string::npos)
            << "after " << at->path << " came " << (at + 1)->path << "\n"
            << visited;
    }
}

// A screen reader finds the tray panel among the application's windows, shown as the tray shows it
// (a pop-up under its icon, which Qt leaves out of the list), and every control of it by name.
TEST_F(InterfaceAccessibilityTest, TheTrayPanelIsInTheApplicationsTree) {
    store().storedSettings().setLanguage(Language::english);
    MenuPanelView panel(*context, ulvo::test::inertMenuPanelActions());
    panel.setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    panel.show();
    settleViews();
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(application, nullptr);
    QAccessibleInterface* found = nullptr;
    for (int index = 0; index < application->childCount(); ++index) {
        QAccessibleInterface* child = application->child(index);
        if (child && child->object() == &panel) found = child;
    }
    ASSERT_NE(found, nullptr) << "the panel is not among the application's windows";
    EXPECT_GE(application->indexOfChild(found), 0);
    std::vector<QString> names;
    int controls = 0;
    std::vector<ulvo::test::AccessibleTreeElement> elements;
    ulvo::test::collectAccessibleTree(found, {}, elements);
    for (const auto& element : elements) {
        if (!ulvo::test::isInteractiveAccessibleRole(element.role)) continue;
        ++controls;
        EXPECT_FALSE(element.name.trimmed().isEmpty()) << element.path;
        names.push_back(element.name);
    }
    EXPECT_GT(controls, 5);
    EXPECT_NE(std::find(names.begin(), names.end(), QStringLiteral("Quit Ulvo")), names.end());
    // The quick-adjust card's heading is read as such.
    EXPECT_TRUE(std::any_of(elements.begin(), elements.end(), [](const ulvo::test::AccessibleTreeElement& element) {
        return element.name.contains(QStringLiteral("Quick Adjust"));
    }));
}

// Every collapsible section is read by the title it shows, "&" included, and follows a change of
// language (three sections of the settings window kept their Korean names in English).
TEST_F(InterfaceAccessibilityTest, EveryCollapsibleSectionIsReadByTheTitleItShows) {
    SettingsView settings(*context, [] {});
    settings.resize(780, 640);
    settings.show();
    MainWindowView window;
    test::showMainWindowForReturningUser(window, *context);
    for (const auto language : {Language::korean, Language::english}) {
        store().storedSettings().setLanguage(language);
        settleViews();
        int checked = 0;
        bool ampersand = false;
        for (const auto route : mainWindowTaskRouteAllCases) {
            window.navigateTo(targets(route).front());
            settleViews();
            for (QWidget* root : {static_cast<QWidget*>(&settings), static_cast<QWidget*>(&window)}) {
                for (auto* widget : root->findChildren<QWidget*>()) {
                    auto* group = dynamic_cast<DisclosureGroup*>(widget);
                    if (!group || !group->isVisible() || !group->titleButton()) continue;
                    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(group->titleButton());
                    ASSERT_NE(element, nullptr);
                    EXPECT_EQ(element->text(QAccessible::Name).toStdString(),
                              group->titleButton()->text().toStdString());
                    ampersand = ampersand || element->text(QAccessible::Name).contains(QLatin1Char('&'));
                    ++checked;
                }
            }
        }
        EXPECT_GT(checked, 3);
        if (language == Language::english) {
            EXPECT_TRUE(ampersand) << "\"D-Bus & URL automation examples\" keeps its \"&\"";
        }
    }
}

// The custom-input sheet is there to add a source: it opens with the focus in the name field (it
// was on "추가"), each time.
TEST_F(InterfaceAccessibilityTest, TheCustomInputSheetOpensInItsNameField) {
    MainWindowView window;
    window.resize(840, 620);
    window.show();
    CustomDDCInputSourceManagementSheet sheet(*context, 2, "Ulvo Reference 27", &window);
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        sheet.show();
        QApplication::setActiveWindow(&sheet);
        settleViews();
        EXPECT_EQ(QApplication::focusWidget(), &sheet.nameField());
        sheet.done(QDialog::Accepted);
        settleViews();
    }
}

// Tab goes round the custom-input sheet as it is drawn: "완료" at its top right first, the fields,
// then the saved sources' buttons below them ("완료" came last, after the sources).
TEST_F(InterfaceAccessibilityTest, TabGoesRoundTheCustomInputSheetAsDrawn) {
    ASSERT_TRUE(store().customInputSources().addCustomDDCInputSource("Console", "64", 2));
    MainWindowView window;
    window.resize(840, 620);
    window.show();
    CustomDDCInputSourceManagementSheet sheet(*context, 2, "Ulvo Reference 27", &window);
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    settleViews();
    ASSERT_EQ(QApplication::focusWidget(), &sheet.nameField()) << "the sheet opens in its name field";
    QWidget* first = ulvo::test::firstTabStop(sheet);
    ASSERT_NE(first, nullptr);
    const auto stops = ulvo::test::tabStops(sheet, *first);
    std::string visited;
    for (const auto& stop : stops) visited += stop.path + "\n";
    EXPECT_EQ(first, &sheet.doneButton()) << visited;
    ASSERT_FALSE(sheet.rowButtons().empty());
    EXPECT_TRUE(std::any_of(stops.begin(), stops.end(), [&sheet](const ulvo::test::TabStop& stop) {
        return stop.widget == sheet.rowButtons().back().remove;
    })) << visited;
    EXPECT_EQ(joinedPaths(ulvo::test::tabStepsAgainstReadingOrder(stops)), "") << visited;
}

// From the name field the custom-input sheet opens in, Tab goes on along the fields, through each
// saved source's buttons and round to "Done" at the top right, every stop with its ring on screen;
// Shift+Tab from the field reaches "Done" at once. The saved sources' list, a scroll area, took the
// focus itself between "Add" and the first source's buttons and showed no ring anywhere (seen under
// X11 as under the offscreen platform).
TEST_F(InterfaceAccessibilityTest, TabFromTheCustomInputSheetsNameFieldShowsEveryStopAndComesRoundToDone) {
    ASSERT_TRUE(store().customInputSources().addCustomDDCInputSource("Console", "64", 2));
    MainWindowView window;
    window.resize(840, 620);
    window.show();
    CustomDDCInputSourceManagementSheet sheet(*context, 2, "Ulvo Reference 27", &window);
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    settleViews();
    ASSERT_EQ(QApplication::focusWidget(), &sheet.nameField()) << "the sheet opens in its name field";
    ASSERT_EQ(sheet.rowButtons().size(), 1u);
    const auto row = sheet.rowButtons().front();
    std::vector<std::string> expected;
    for (QWidget* control :
         {static_cast<QWidget*>(&sheet.nameField()), static_cast<QWidget*>(&sheet.valueField()),
          static_cast<QWidget*>(&sheet.saveButton()), static_cast<QWidget*>(row.copy), static_cast<QWidget*>(row.edit),
          static_cast<QWidget*>(row.remove), static_cast<QWidget*>(&sheet.doneButton())})
        expected.push_back(ulvo::test::keyboardStopName(*control));
    std::vector<std::string> visited;
    for (const auto& stop : ulvo::test::tabStops(sheet, sheet.nameField()))
        visited.push_back(ulvo::test::keyboardStopName(*stop.widget));
    EXPECT_EQ(visited, expected);

    const auto walk = ulvo::test::walkByKeyboard(sheet, sheet.nameField(), [this] { settleViews(); });
    EXPECT_TRUE(walk.faults.empty()) << ulvo::test::keyboardWalkReport(walk);

    sheet.nameField().setFocus(Qt::TabFocusReason);
    settleViews();
    QKeyEvent backtab(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::sendEvent(&sheet.nameField(), &backtab);
    settleViews();
    EXPECT_EQ(QApplication::focusWidget(), &sheet.doneButton());
}

// Escape closes an open sheet from the field the user is typing in, as its close button would, and
// a sheet is announced by its title.
TEST_F(InterfaceAccessibilityTest, EscapeClosesAnOpenSheet) {
    MainWindowView window;
    window.resize(840, 620);
    window.show();

    CustomDDCInputSourceManagementSheet inputSheet(*context, 2, "Ulvo Reference 27", &window);
    inputSheet.show();
    settleViews();
    QApplication::setActiveWindow(&inputSheet);
    inputSheet.nameField().setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), &inputSheet.nameField());
    EXPECT_FALSE(inputSheet.windowTitle().isEmpty());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&inputSheet.nameField(), &escape);
    settleViews();
    EXPECT_FALSE(inputSheet.isVisible());

    SettingsSheetSlot slot(*context, window, "previewSheet");
    int dismissed = 0;
    slot.setOnUserDismissed([&dismissed] { ++dismissed; });
    auto* content = new QWidget;
    content->setWindowTitle(QStringLiteral("진단 보고서 미리보기"));
    auto* field = new QLineEdit(content);
    slot.present(content);
    settleViews();
    ASSERT_TRUE(slot.isPresented());
    QDialog* sheet = slot.sheet();
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("진단 보고서 미리보기"));
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(sheet);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Dialog);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("진단 보고서 미리보기"));
    content->setWindowTitle(QStringLiteral("Diagnostic report preview"));
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Diagnostic report preview")) << "it follows the language";
    QApplication::setActiveWindow(sheet);
    field->setFocus(Qt::OtherFocusReason);
    QKeyEvent sheetEscape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(field, &sheetEscape);
    settleViews();
    EXPECT_FALSE(slot.isPresented());
    EXPECT_EQ(dismissed, 1);
}

// Every slider and gauge on the pages speaks the value its row shows, and its number is the one in
// that text (a screen reader on Linux reads the number).
TEST_F(InterfaceAccessibilityTest, EverySliderSpeaksWhatItsRowShows) {
    MainWindowView window;
    test::showMainWindowForReturningUser(window, *context);
    MenuPanelView panel(*context, ulvo::test::inertMenuPanelActions());
    panel.show();
    int sliders = 0;
    for (const auto route : mainWindowTaskRouteAllCases) {
        window.navigateTo(targets(route).front());
        settleViews();
        for (QWidget* root : {static_cast<QWidget*>(&window), static_cast<QWidget*>(&panel)}) {
            for (const auto& control : ulvo::test::visibleAccessibleTree(*root)) {
                if (control.role != QAccessible::Slider && control.role != QAccessible::Dial) continue;
                SCOPED_TRACE(control.path);
                ++sliders;
                const QString spoken = control.element->text(QAccessible::Value);
                ASSERT_FALSE(spoken.isEmpty());
                // The same text is on screen in the control's row.
                QWidget* row = control.element->object() ? static_cast<QWidget*>(control.element->object()) : nullptr;
                ASSERT_NE(row, nullptr);
                bool shown = false;
                for (QWidget* level = row; level && level != root && !shown; level = level->parentWidget()) {
                    for (QLabel* label : level->findChildren<QLabel*>()) {
                        if (label->isVisible() && label->text() == spoken) shown = true;
                    }
                    // A row with a number box shows the bare number in it.
                    for (QLineEdit* field : level->findChildren<QLineEdit*>()) {
                        if (field->isVisible() && !field->text().isEmpty() &&
                            spokenNumber(field->text()) == spokenNumber(spoken)) {
                            shown = true;
                        }
                    }
                    if (level->parentWidget() && level->parentWidget()->findChildren<QAbstractSlider*>().size() > 1) {
                        break; // past the row: the next level holds other rows
                    }
                }
                if (control.role == QAccessible::Slider) {
                    EXPECT_TRUE(shown) << spoken.toStdString();
                }
                const auto number = spokenNumber(spoken);
                if (number && control.element->valueInterface()) {
                    EXPECT_DOUBLE_EQ(control.element->valueInterface()->currentValue().toDouble(), *number);
                    EXPECT_LE(control.element->valueInterface()->minimumValue().toDouble(), *number);
                    EXPECT_GE(control.element->valueInterface()->maximumValue().toDouble(), *number);
                }
            }
        }
    }
    EXPECT_GT(sliders, 4);
}

// A value a screen reader sets moves every slider, custom-drawn tinted ones included, to that value
// on its row's scale: the row then shows it and the control speaks it.
TEST_F(InterfaceAccessibilityTest, EverySliderTakesAValueSetByAScreenReader) {
    MainWindowView window;
    test::showMainWindowForReturningUser(window, *context);
    window.navigateTo(MainWindowTarget::adjustColorFineTuning);
    settleViews();
    MenuPanelView panel(*context, ulvo::test::inertMenuPanelActions());
    panel.show();
    settleViews();
    // Setting one slider may rebuild other rows: the sliders are gathered first and asked again each.
    std::vector<QPointer<QWidget>> sliders;
    for (QWidget* root : {static_cast<QWidget*>(&window), static_cast<QWidget*>(&panel)}) {
        for (const auto& control : ulvo::test::visibleAccessibleTree(*root)) {
            if (control.role != QAccessible::Slider || control.element->state().disabled) continue;
            auto* widget = qobject_cast<QWidget*>(control.element->object());
            // The curve editor is an area of points, with no one value to set.
            if (!widget || dynamic_cast<RGBCurveGraphView*>(widget)) continue;
            sliders.emplace_back(widget);
        }
    }
    int tinted = 0;
    int moved = 0;
    for (const auto& slider : sliders) {
        if (!slider || !slider->isVisible()) continue;
        const std::string name =
            slider->metaObject()->className() + std::string(" ") + slider->accessibleName().toStdString();
        SCOPED_TRACE(name);
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(slider);
        ASSERT_NE(element, nullptr);
        QAccessibleValueInterface* value = element->valueInterface();
        ASSERT_NE(value, nullptr) << "no value to set";
        const double current = value->currentValue().toDouble();
        const double step = value->minimumStepSize().toDouble();
        const double minimum = value->minimumValue().toDouble();
        const double maximum = value->maximumValue().toDouble();
        ASSERT_GT(step, 0);
        const double wanted = current + 3 * step <= maximum ? current + 3 * step : current - 3 * step;
        ASSERT_GE(wanted, minimum);
        const QString spokenBefore = element->text(QAccessible::Value);
        value->setCurrentValue(wanted);
        settleViews();
        ASSERT_FALSE(slider.isNull());
        element = QAccessible::queryAccessibleInterface(slider);
        EXPECT_NEAR(element->valueInterface()->currentValue().toDouble(), wanted, step / 2);
        EXPECT_NE(element->text(QAccessible::Value), spokenBefore) << "the row shows the new value";
        if (!qobject_cast<QAbstractSlider*>(slider)) ++tinted;
        ++moved;
    }
    EXPECT_GT(moved, 4);
    EXPECT_GE(tinted, 2) << "the colour temperature and the channel sliders are drawn by the app";
}

// The window's route tabs are read as page tabs, by their titles, the one whose page is shown
// selected; pressing one through the screen reader shows its page.
TEST_F(InterfaceAccessibilityTest, TheRouteTabsArePageTabsAndTheCurrentOneIsSelected) {
    MainWindowView window;
    test::showMainWindowForReturningUser(window, *context);
    struct RouteTabCase {
        MainWindowTaskRoute route;
        const char* objectName;
        QString korean;
        QString english;
    };
    const std::vector<RouteTabCase> routeTabs{
        {MainWindowTaskRoute::adjust, "tab-adjust", QStringLiteral("조정"), QStringLiteral("Adjust")},
        {MainWindowTaskRoute::modes, "tab-modes", QStringLiteral("모드"), QStringLiteral("Modes")},
        {MainWindowTaskRoute::display, "tab-display", QStringLiteral("디스플레이"), QStringLiteral("Display")},
        {MainWindowTaskRoute::support, "tab-support", QStringLiteral("지원"), QStringLiteral("Support")},
    };
    const auto routeTabElement = [&window](const RouteTabCase& tab) -> QAccessibleInterface* {
        QWidget* widget = window.findChild<QWidget*>(QString::fromLatin1(tab.objectName));
        return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    };
    for (const auto language : {Language::korean, Language::english}) {
        store().storedSettings().setLanguage(language);
        for (const auto& shown : routeTabs) {
            window.navigateTo(targets(shown.route).front());
            settleViews();
            for (const auto& tab : routeTabs) {
                SCOPED_TRACE(std::string(tab.objectName) + " while " + shown.objectName + " is shown");
                QAccessibleInterface* element = routeTabElement(tab);
                ASSERT_NE(element, nullptr);
                EXPECT_EQ(element->role(), QAccessible::PageTab);
                EXPECT_EQ(element->text(QAccessible::Name), language == Language::english ? tab.english : tab.korean);
                const QAccessible::State state = element->state();
                EXPECT_EQ(bool(state.selected), tab.route == shown.route);
                EXPECT_TRUE(state.selectable);
                EXPECT_FALSE(state.checkable) << "not a check box";
            }
        }
    }

    // The screen reader's press shows the page and moves the selection.
    QAccessibleInterface* modes = routeTabElement(routeTabs[1]);
    ASSERT_NE(modes, nullptr);
    ASSERT_NE(modes->actionInterface(), nullptr);
    ASSERT_TRUE(modes->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    modes->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settleViews();
    EXPECT_EQ(window.viewState().selectedTarget, targets(MainWindowTaskRoute::modes).front());
    EXPECT_TRUE(modes->state().selected);
    EXPECT_FALSE(routeTabElement(routeTabs[3])->state().selected);
}

// What a screen reader hears names what each control does: every work mode's "…" menu names its
// work mode and says what it holds (all five were "More"); no name reads out a drawn glyph; the
// panel's display picker is a button that opens a menu (it was a nameless pane, AT-SPI's "filler");
// section titles are headings, with no description "heading" spoken after them, in either language.
TEST_F(InterfaceAccessibilityTest, ScreenReadersHearWhatEachControlDoes) {
    for (const auto language : {Language::english, Language::korean}) {
        const bool english = language == Language::english;
        SCOPED_TRACE(english ? "en" : "ko");
        store().storedSettings().setLanguage(language);
        settleViews();

        MainWindowView window;
        test::showMainWindowForReturningUser(window, *context);
        window.navigateTo(targets(MainWindowTaskRoute::modes).front());
        settleViews();
        std::set<QString> moreNames;
        for (const auto& scene : DisplayScene::builtIns()) {
            auto* more = window.findChild<QWidget*>(QString::fromStdString("work-mode-more-" + scene.id));
            ASSERT_NE(more, nullptr) << scene.id;
            QAccessibleInterface* element = QAccessible::queryAccessibleInterface(more);
            ASSERT_NE(element, nullptr);
            const QString name = QString::fromStdString(scene.displayName(language));
            EXPECT_EQ(element->text(QAccessible::Name).toStdString(),
                      (english ? QStringLiteral("More for ") + name : name + QStringLiteral(" 더 보기")).toStdString());
            EXPECT_FALSE(element->text(QAccessible::Description).isEmpty()) << scene.id;
            moreNames.insert(element->text(QAccessible::Name));
        }
        EXPECT_EQ(moreNames.size(), DisplayScene::builtIns().size()) << "two menus read alike";

        MenuPanelView panel(*context, ulvo::test::inertMenuPanelActions());
        panel.show();
        settleViews();
        SettingsView settings(*context, [] {});
        settings.resize(780, 640);
        settings.show();
        settleViews();
        int headings = 0;
        bool picker = false;
        // Each tree is checked as it is read: another page replaces the elements of the last one.
        const auto check = [&](QWidget& root) {
            for (const auto& element : ulvo::test::visibleAccessibleTree(root)) {
                const std::string name = element.name.toStdString();
                for (const char* glyph : {"↕", "›"}) {
                    EXPECT_EQ(name.find(glyph), std::string::npos) << element.path << " '" << name << "'";
                }
                EXPECT_NE(element.element->text(QAccessible::Description).toStdString(), "heading") << element.path;
                if (element.role == QAccessible::Heading) {
                    ++headings;
                    EXPECT_FALSE(element.name.trimmed().isEmpty()) << element.path;
                }
                if (&root == &panel &&
                    element.name == (english ? QStringLiteral("Choose display") : QStringLiteral("디스플레이 선택"))) {
                    picker = true;
                    EXPECT_EQ(element.role, QAccessible::ButtonMenu) << element.path;
                    QAccessibleActionInterface* actions = element.element->actionInterface();
                    ASSERT_NE(actions, nullptr);
                    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
                }
            }
        };
        check(panel);
        check(settings);
        for (const auto route : mainWindowTaskRouteAllCases) {
            window.navigateTo(targets(route).front());
            settleViews();
            check(window);
        }
        EXPECT_TRUE(picker) << "the panel's display picker is not in the tree";
        EXPECT_GE(headings, 6) << "the settings window's cards are titled by headings";
        // The panel's choices and its link are read by their words alone.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&panel.quickTuneCard().fineTuningLink())
                      ->text(QAccessible::Name)
                      .toStdString(),
                  english ? "More adjustments…" : "더 많은 조정…");
    }
}

// A screen reader lists the panel's hidden controls too: after a switch of language they answer in
// the new one ("Monitor brightness", "Undo" and "Keep This Setting" stayed English in Korean).
TEST_F(InterfaceAccessibilityTest, HiddenControlsFollowAChangeOfLanguage) {
    store().storedSettings().setLanguage(Language::english);
    settleViews();
    MenuPanelView panel(*context, ulvo::test::inertMenuPanelActions());
    panel.show();
    settleViews();
    // A recent change's prompt, shown and then answered: it hides with its buttons.
    const DisplayID selected = state().selectedDisplayID.value().value_or(state().displays.value().front().id);
    context->facets().color.updateColorAdjustment(
        selected, [](ColorAdjustment& adjustment) { adjustment.softwareBrightness = 0.7; });
    settleViews();
    ASSERT_TRUE(panel.recentChangePrompt().isVisible());
    QPushButton* keep = nullptr;
    for (auto* button : panel.recentChangePrompt().findChildren<QPushButton*>()) {
        if (button->isVisible() && button->text() == QStringLiteral("Keep This Setting")) keep = button;
    }
    ASSERT_NE(keep, nullptr);
    keep->click();
    settleViews();
    ASSERT_FALSE(panel.recentChangePrompt().isVisible());
    store().storedSettings().setLanguage(Language::korean);
    settleViews();
    // Every English text of the tables that differs from its Korean source.
    const auto table = readLocalizableStrings(resources::enLocalizableStrings);
    ASSERT_FALSE(table.error.has_value());
    std::set<QString> englishTexts;
    for (const auto& [korean, english] : table.table) {
        if (korean != english) englishTexts.insert(QString::fromStdString(english));
    }
    std::string english;
    int hidden = 0;
    for (QWidget* widget : panel.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&panel)) ++hidden;
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(widget);
        if (!element) continue;
        for (const auto kind : {QAccessible::Name, QAccessible::Description}) {
            const QString text = element->text(kind);
            if (englishTexts.count(text) != 0)
                english += std::string(widget->metaObject()->className()) + " '" + text.toStdString() +
                           (widget->isVisibleTo(&panel) ? "'\n" : "' (hidden)\n");
        }
    }
    EXPECT_GT(hidden, 3);
    EXPECT_EQ(english, "");
}

// How a screen reader meets each page: every section title is a heading read by its section's name;
// nothing inside a window is read as a window (AT-SPI's "frame": the display page's headers, made
// before they were placed, and every drawn line were); and no scrolling area is a focusable element
// without a name: the one holding the page is named after the page.
TEST_F(InterfaceAccessibilityTest, SectionTitlesAreHeadingsAndNothingInAPageIsReadAsAWindow) {
    MainWindowView window;
    test::showMainWindowForReturningUser(window, *context);
    struct PageCase {
        MainWindowTarget target;
        std::vector<std::string> headings;
    };
    // The fine-tuning target opens the fine-tuning cards.
    const std::vector<PageCase> pages{
        {MainWindowTarget::adjustColorFineTuning, {"밝기", "톤 레벨", "RGB 커브"}},
        {targets(MainWindowTaskRoute::modes).front(), {"프리셋", "작업 모드", "디스플레이 그룹"}},
        {targets(MainWindowTaskRoute::display).front(), {"모니터 제어", "색상 프로파일", "해상도 및 주사율"}},
        {targets(MainWindowTaskRoute::support).front(), {"실시간 상태", "문제 해결", "최근 변경"}},
    };
    for (const auto language : {Language::korean, Language::english}) {
        store().storedSettings().setLanguage(language);
        for (const auto& page : pages) {
            const MainWindowTaskRoute route = taskRoute(page.target);
            SCOPED_TRACE(rawValue(route) + (language == Language::korean ? " ko" : " en"));
            window.navigateTo(page.target);
            settleViews();
            std::set<std::string> headings;
            int scrollAreas = 0;
            for (const auto& element : ulvo::test::visibleAccessibleTree(window)) {
                if (element.role == QAccessible::Heading) headings.insert(element.name.toStdString());
                if (element.element->object() != &window) {
                    EXPECT_NE(element.role, QAccessible::Window) << element.path;
                    EXPECT_NE(element.role, QAccessible::Border) << element.path;
                }
                if (qobject_cast<QAbstractScrollArea*>(element.element->object())) {
                    ++scrollAreas;
                    EXPECT_FALSE(element.element->state().focusable && element.name.trimmed().isEmpty())
                        << element.path;
                }
            }
            EXPECT_GT(scrollAreas, 0);
            for (const auto& korean : page.headings) {
                EXPECT_EQ(headings.count(context->text(korean).toStdString()), 1u)
                    << korean << " is no heading; the headings: " << joinedPaths({headings.begin(), headings.end()});
            }
            QAccessibleInterface* scroll = QAccessible::queryAccessibleInterface(&window.detailForm()->scrollArea());
            ASSERT_NE(scroll, nullptr);
            EXPECT_EQ(scroll->text(QAccessible::Name).toStdString(), title(route, language));
        }
    }
}

// Tab from the window's bar onto the Adjust page's brightness dial gives the focus to the dial
// alone: the scrolling page around it took the focus first and passed it on, and a screen reader
// was told last of the unnamed page, not of the dial.
TEST_F(InterfaceAccessibilityTest, TabIntoThePageFocusesItsFirstControlWithNothingBetween) {
    MainWindowView window;
    test::showMainWindowForReturningUser(window, *context);
    window.navigateTo(targets(MainWindowTaskRoute::adjust).front());
    settleViews();
    QApplication::setActiveWindow(&window);
    settleViews();
    QWidget* settingsButton = window.findChild<QWidget*>(QStringLiteral("settingsButton"));
    ASSERT_NE(settingsButton, nullptr);
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "Tab from the bar" : "Shift+Tab back to the bar");
        std::vector<QWidget*> focused;
        const auto connection = QObject::connect(qApp, &QApplication::focusChanged,
                                                 [&focused](QWidget*, QWidget* now) { focused.push_back(now); });
        QWidget* from = forward ? settingsButton : QApplication::focusWidget();
        ASSERT_NE(from, nullptr);
        QKeyEvent key(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                      forward ? Qt::NoModifier : Qt::ShiftModifier);
        if (forward) {
            settingsButton->setFocus(Qt::TabFocusReason);
            settleViews();
            focused.clear();
        }
        QApplication::sendEvent(from, &key);
        settleViews();
        QObject::disconnect(connection);
        ASSERT_EQ(focused.size(), 1u) << "the focus stopped on the way";
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(focused.front());
        ASSERT_NE(element, nullptr);
        if (forward) {
            EXPECT_EQ(element->role(), QAccessible::Dial);
            EXPECT_EQ(element->text(QAccessible::Name).toStdString(), "밝기");
        } else {
            EXPECT_EQ(focused.front(), settingsButton);
        }
    }
}

// The window's display picker says which display is chosen, as the panel's does: its name says
// what it picks, its value (and its description, which is where readers on Linux read it) the
// display, and both follow another choice.
TEST_F(InterfaceAccessibilityTest, TheDisplayPickersSayWhichDisplayIsChosen) {
    MainWindowView window;
    test::showMainWindowForReturningUser(window, *context);
    MenuPanelView panel(*context, ulvo::test::inertMenuPanelActions());
    panel.show();
    settleViews();
    const auto pickersOf = [this, &window, &panel] {
        std::vector<QAccessibleInterface*> pickers{
            QAccessible::queryAccessibleInterface(&window.topBar()->displayPicker())};
        for (const auto& element : ulvo::test::visibleAccessibleTree(panel)) {
            if (element.role == QAccessible::ButtonMenu && element.name == context->text("디스플레이 선택"))
                pickers.push_back(element.element);
        }
        return pickers;
    };
    for (const auto language : {Language::korean, Language::english}) {
        store().storedSettings().setLanguage(language);
        for (const auto& display : state().displays.value()) {
            store().setSelectedDisplayID(display.id);
            settleViews();
            const std::string chosen = context->facets().displays.displayLabel(display);
            SCOPED_TRACE(chosen + (language == Language::korean ? " ko" : " en"));
            const auto pickers = pickersOf();
            ASSERT_EQ(pickers.size(), 2u) << "the window's picker and the panel's";
            for (QAccessibleInterface* picker : pickers) {
                ASSERT_NE(picker, nullptr);
                EXPECT_EQ(picker->role(), QAccessible::ButtonMenu);
                EXPECT_EQ(picker->text(QAccessible::Name), context->text("디스플레이 선택"));
                EXPECT_EQ(picker->text(QAccessible::Value).toStdString(), chosen);
                EXPECT_EQ(picker->text(QAccessible::Description).toStdString(), chosen);
                ASSERT_NE(picker->actionInterface(), nullptr);
                EXPECT_TRUE(
                    picker->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
            }
        }
    }
    // The window's picker opens its menu for the screen reader, as its click does.
    QAccessibleInterface* picker = QAccessible::queryAccessibleInterface(&window.topBar()->displayPicker());
    QMenu& menu = window.topBar()->displayMenu();
    bool shown = false;
    const auto connection = QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&shown, &menu] {
        shown = true;
        QTimer::singleShot(0, &menu, [&menu] { menu.close(); });
    });
    picker->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    settleViews();
    QObject::disconnect(connection);
    EXPECT_TRUE(shown);
    if (menu.isVisible()) menu.close();
}

// The Support page's recent changes are read as the items of a list, each by the line it shows
// (they were nameless panes, AT-SPI's "filler"); and its "Open Settings" is told apart from the
// bar's by the settings it opens.
TEST_F(InterfaceAccessibilityTest, TheSupportPageReadsItsRecentChangesAndTellsItsSettingsButtonApart) {
    const DisplayID display = state().displays.value().front().id;
    store().softwareColor().updateColorAdjustment(display,
                                                  [](ColorAdjustment& adjustment) { adjustment.contrast = 0.8; });
    store().softwareColor().updateColorAdjustment(display,
                                                  [](ColorAdjustment& adjustment) { adjustment.contrast = 0.9; });
    MainWindowView window;
    test::showMainWindowForReturningUser(window, *context);
    for (const auto language : {Language::korean, Language::english}) {
        SCOPED_TRACE(language == Language::korean ? "ko" : "en");
        store().storedSettings().setLanguage(language);
        window.navigateTo(targets(MainWindowTaskRoute::support).front());
        settleViews();
        auto* page = dynamic_cast<SupportPageView*>(window.detailForm()->currentPage());
        ASSERT_NE(page, nullptr);
        const auto rows = page->journal().rows();
        ASSERT_FALSE(rows.empty());
        for (RecoveryJournalEntryRow* row : rows) {
            QAccessibleInterface* element = QAccessible::queryAccessibleInterface(row);
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(element->role(), QAccessible::ListItem);
            const QString name = element->text(QAccessible::Name);
            for (const QLabel* shown : {&row->timeLabel(), &row->targetLabel()}) {
                EXPECT_TRUE(name.contains(shown->text())) << name.toStdString() << " / " << shown->text().toStdString();
            }
            ASSERT_NE(element->parent(), nullptr);
            EXPECT_EQ(element->parent()->role(), QAccessible::List);
        }

        std::vector<std::string> settingsButtons;
        for (const auto& element : ulvo::test::visibleAccessibleTree(window)) {
            if (element.role == QAccessible::PushButton && element.name.contains(context->text("설정 열기")))
                settingsButtons.push_back(element.name.toStdString());
        }
        ASSERT_EQ(settingsButtons.size(), 2u) << "the bar's and the page's";
        EXPECT_NE(settingsButtons[0], settingsButtons[1]);
        EXPECT_EQ(std::count(settingsButtons.begin(), settingsButtons.end(),
                             context->text("리포트, 파일, 단축키, 보기 및 초기화 설정 열기").toStdString()),
                  1);
    }
}

} // namespace
} // namespace ulvo
