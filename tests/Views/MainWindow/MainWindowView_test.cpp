#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAction>
#include <QKeySequence>
#include <QApplication>
#include <QScrollBar>
#include <QScrollArea>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QEnterEvent>
#include <QImage>
#include <QToolTip>
#include <QTest>
#include <QAbstractButton>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/DeskSetups/DisplaySetupPresetApplyResult.h"
#include "Models/MainWindow/Support/SupportWindowRequests.h"
#include "Models/Navigation/MainWindowNavigation.h"
#include "Models/Navigation/MainWindowNavigationRequests.h"
#include "Models/ColorAdjustment.h"
#include "Models/DDC/StoreRules/DDCStoreStatusText.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Platform/Simulated/SimulatedWorldCommands.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Services/DisplayStore/CustomInputSources.h"
#include "Support/EnvironmentOverrides.h"
#include "Views/Support/SimulatedDisplayRename.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/MainWindow/DisplayDetailColumns.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/GettingStartedGuideView.h"
#include "Models/MainWindow/DisplayDetailFormLayout.h"
#include "Views/MainWindow/Display/CustomDDCInputSourceManagementSheet.h"
#include "Views/MainWindow/Display/DisplayMonitorControlsSection.h"
#include "Views/MainWindow/Display/DisplayPageView.h"
#include "Views/MainWindow/Display/DisplayResolutionSection.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/DestructiveConfirmationPresenter.h"
#include "Views/Components/RecentChangeRecoveryPromptView.h"
#include "Views/MainWindow/Modes/ColorPresetsSectionView.h"
#include "Views/MainWindow/Modes/DisplayGroupsSectionView.h"
#include "Views/MainWindow/Modes/ModesPageView.h"
#include "Views/MainWindow/Modes/SetupPresetPreviewSheet.h"
#include "Views/MainWindow/Modes/SetupPresetsSectionView.h"
#include "Views/Components/NativeSliderRow.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Panel/MenuPanelHeaderView.h"
#include "Views/Panel/MenuPanelView.h"
#include "Views/Support/InertMenuPanelActions.h"
#include "Views/MainWindow/MainWindowRouteTab.h"
#include "Views/MainWindow/MainWindowTopBar.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/SettingsStatusBar.h"
#include "Services/DDC/CapabilityCache/SettingsSuiteDDCCapabilityCacheStore.h"
#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Services/DisplayStore/ColorRecovery.h"
#include "Services/DisplayStore/MonitorControls.h"

namespace ulvo {
namespace {

// The main window on the simulated world (three displays), with the guide's flag kept in memory.
class MainWindowViewTest : public ulvo::test::ComponentViewFixture {
protected:
    MainWindowViewTest() = default;
    explicit MainWindowViewTest(const ulvo::test::SimulatedViewStore::DefaultsPreparation& prepareDefaults)
        : ComponentViewFixture(prepareDefaults) {}

    bool onboardingCompleted = true;
    int flagWrites = 0;
    int settingsOpened = 0;
    std::unique_ptr<MainWindowView> window;

    void SetUp() override {
        ComponentViewFixture::SetUp();
        MainWindowNavigationRequests::setPendingTarget(std::nullopt);
        ASSERT_TRUE(queue().runUntil([this] { return state().displays.value().size() == 3; }));
    }
    void TearDown() override {
        window.reset();
        MainWindowNavigationRequests::setPendingTarget(std::nullopt);
        ComponentViewFixture::TearDown();
    }
    void openWindow() {
        window = std::make_unique<MainWindowView>();
        MainWindowPlatformActions actions;
        actions.openSettings = [this] { ++settingsOpened; };
        actions.readOnboardingCompleted = [this] { return onboardingCompleted; };
        actions.storeOnboardingCompleted = [this] {
            ++flagWrites;
            onboardingCompleted = true;
        };
        window->install(*context, std::move(actions));
        window->show();
        settle();
    }
    void settle() {
        queue().runUntilIdle();
        for (int pass = 0; pass < 3; ++pass) QApplication::processEvents();
    }
    MainWindowTopBar& bar() { return *window->topBar(); }
    // The sheet or alert the window shows now, if any.
    QDialog* shownSheet() const {
        for (auto* sheet : window->findChildren<QDialog*>()) {
            if (sheet->isVisible()) return sheet;
        }
        return nullptr;
    }
    // Another program switches the second display to `mode`; the store reads the desk again.
    void switchSecondDisplayOutside(const DisplayModeSnapshot& mode) {
        const auto switched = platform::sim::runSimulatedWorldCommand({"mode", "2", std::to_string(mode.modeNumber)});
        ASSERT_EQ(switched.exitStatus, 0) << switched.standardError;
        // The store hears of it as of any change the window system announces.
        ASSERT_TRUE(queue().runUntil([&] {
            queue().advance(1);
            const auto& now = state().displays.value();
            return now.size() == 3 && now[1].currentMode && now[1].currentMode->id == mode.id;
        }));
        settle();
    }
    // Mode switches of the second display fail with `code` (0: they work).
    void setSecondDisplayModeSwitchFault(std::int64_t code) {
        platform::sim::SimulatedWorldFile(world.folder() / "world.json").modify([code](nlohmann::json& desk) {
            for (auto& display : desk.at("displays")) {
                if (display.value("number", 0) == 2) display["faults"]["setModeError"] = code;
            }
        });
    }
    // Opens the review sheet of the saved desk setup `setupID` as the user does: the Modes page,
    // the saved setups opened, the row's review button.
    SetupPresetPreviewSheet* reviewDeskSetup(const std::string& setupID) {
        pressShortcut(2);
        auto* modes = dynamic_cast<ModesPageView*>(window->detailForm()->currentPage());
        if (!modes) return nullptr;
        if (!modes->setupPresetsDisclosure().isExpanded()) modes->setupPresetsDisclosure().titleButton()->click();
        settle();
        QPushButton* review = nullptr;
        for (auto* button : modes->setupPresetsSection().findChildren<QPushButton*>()) {
            QWidget* row = button->parentWidget();
            while (row && !row->objectName().startsWith(QStringLiteral("setup-preset-row-"))) row = row->parentWidget();
            if (button->isVisible() && button->property("actionTitle").toString() == QStringLiteral("바뀔 내용 보기") &&
                row && row->objectName().toStdString() == "setup-preset-row-" + setupID)
                review = button;
        }
        if (!review) return nullptr;
        review->click();
        settle();
        return dynamic_cast<SetupPresetPreviewSheet*>(shownSheet());
    }
    // Types `text` into `field` key by key, as the keyboard does.
    static void typeInto(QLineEdit& field, const QString& text) {
        for (const QChar character : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QApplication::sendEvent(&field, &press);
        }
    }
    void pressShortcut(int digit) {
        QShortcut& shortcut = bar().shortcut(mainWindowTaskRouteAllCases[static_cast<std::size_t>(digit - 1)]);
        ASSERT_EQ(shortcut.key(), QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + digit)));
        if (shortcut.isEnabled()) emit shortcut.activated();
        settle();
    }
    void disconnectEveryDisplay() {
        for (const char* number : {"2", "3", "1"}) {
            const auto result = platform::sim::runSimulatedWorldCommand({"disconnect", number});
            ASSERT_EQ(result.exitStatus, 0) << result.standardError;
        }
        store().refresh(RefreshIntent::explicitUserRefresh);
        ASSERT_TRUE(queue().runUntil([&] {
            queue().advance(1);
            return state().displays.value().empty();
        }));
        settle();
    }
};

TEST_F(MainWindowViewTest, AFirstRunOpensTheGuideAndClosingItStoresTheFlagAndShowsTheAdjustPage) {
    onboardingCompleted = false;
    openWindow();
    EXPECT_EQ(window->currentContent(), MainWindowContent::onboarding);
    EXPECT_TRUE(bar().tab(MainWindowTaskRoute::adjust).content().isCurrent);
    EXPECT_EQ(window->viewState().navigationRequestID, 0);

    window->finishOnboarding();
    settle();
    EXPECT_EQ(flagWrites, 1);
    EXPECT_EQ(window->currentContent(), MainWindowContent::displayPages);
    ASSERT_NE(window->detailForm(), nullptr);
    EXPECT_EQ(window->detailForm()->currentRoute(), MainWindowTaskRoute::adjust);
    EXPECT_EQ(window->viewState().navigationRequestID, 1);

    // A guide asked for again and closed leaves the flag alone.
    SupportWindowRequests::postShowGettingStarted();
    settle();
    EXPECT_EQ(window->currentContent(), MainWindowContent::onboarding);
    window->finishOnboarding();
    EXPECT_EQ(flagWrites, 1);
}

// The guide's button has the focus when it goes; the Adjust page that takes its place opens at its
// beginning, and no control of that page takes the focus in the button's place.
// The display chooser by keys: its menu lists the displays with no mark (the chooser's own label
// names the display shown), and choosing another leaves the keyboard focus on the chooser (it had
// jumped to the Adjust tab). Ctrl+, opens the settings window and Ctrl+Shift+P the tray panel.
TEST_F(MainWindowViewTest, TheDisplayChooserMarksNoEntryAndKeepsTheFocusAndTheWindowsShortcutsOpenTheOthers) {
    int panelsOpened = 0;
    window = std::make_unique<MainWindowView>();
    MainWindowPlatformActions actions;
    actions.openSettings = [this] { ++settingsOpened; };
    actions.openPanel = [&panelsOpened] { ++panelsOpened; };
    actions.readOnboardingCompleted = [] { return true; };
    actions.storeOnboardingCompleted = [] {};
    window->install(*context, std::move(actions));
    window->show();
    QApplication::setActiveWindow(window.get());
    settle();
    const auto markedEntries = [&] {
        int marked = 0;
        for (QAction* action : bar().displayMenu().actions()) marked += action->isCheckable() || action->isChecked();
        return marked;
    };
    const auto& displays = state().displays.value();
    ASSERT_EQ(bar().displayMenu().actions().size(), static_cast<qsizetype>(displays.size()));
    EXPECT_EQ(markedEntries(), 0);

    QToolButton& picker = bar().displayPicker();
    picker.setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), &picker);
    bar().displayMenu().actions().at(2)->trigger();
    for (int round = 0; round < 3; ++round) settle();
    ASSERT_EQ(state().selectedDisplayID.value(), displays.at(2).id);
    EXPECT_EQ(markedEntries(), 0);
    EXPECT_TRUE(picker.text().contains(QString::fromStdString(store().displayLabel(displays.at(2)))))
        << picker.text().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), &picker) << "the focus stays on the chooser";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(settingsOpened, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(panelsOpened, 1);
}

// A display named with an "&" is shown by that name in the chooser and its menu, read out with it,
// and binds no Alt key (Qt would have taken "& " as a mnemonic and drawn "Office _Lab 24").
TEST_F(MainWindowViewTest, ANameWithAnAmpersandIsShownAndReadAsItStandsInTheDisplayChooser) {
    ASSERT_TRUE(ulvo::test::renameSimulatedDisplay(queue(), store(), 3, "Office & Lab 24"));
    openWindow();
    store().setSelectedDisplayID(3);
    settle();
    QToolButton& picker = bar().displayPicker();
    EXPECT_TRUE(QKeySequence::mnemonic(picker.text()).isEmpty()) << picker.text().toStdString();
    // What the button draws: its text with Qt's mnemonic markers taken out.
    QString drawn = picker.text();
    drawn.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(u'&')
        .replace(QStringLiteral("\x01"), QStringLiteral("&"));
    EXPECT_TRUE(drawn.contains(QStringLiteral("Office & Lab 24"))) << drawn.toStdString();

    QMenu& menu = bar().displayMenu();
    QAccessibleInterface* menuAccess = QAccessible::queryAccessibleInterface(&menu);
    ASSERT_NE(menuAccess, nullptr);
    QStringList names;
    for (int index = 0; index < menuAccess->childCount(); ++index)
        names << menuAccess->child(index)->text(QAccessible::Name);
    EXPECT_TRUE(names.contains(QString::fromStdString(store().displayLabel(3)))) << names.join(u'|').toStdString();
    EXPECT_TRUE(names.join(u'|').contains(QStringLiteral("Office & Lab 24"))) << names.join(u'|').toStdString();
    for (QAction* action : menu.actions())
        EXPECT_TRUE(QKeySequence::mnemonic(action->text()).isEmpty()) << action->text().toStdString();
}

TEST_F(MainWindowViewTest, TheAdjustPageAfterTheGuideOpensAtItsBeginning) {
    onboardingCompleted = false;
    openWindow();
    window->resize(840, 620);
    QApplication::setActiveWindow(window.get());
    settle();
    auto* guide = dynamic_cast<GettingStartedGuideView*>(window->contentWidget());
    ASSERT_NE(guide, nullptr);
    // As a click does: the button takes the focus, then finishes the guide (which deletes it, so
    // a synthesized mouse release would have nothing to go to).
    guide->finishButton().setFocus(Qt::MouseFocusReason);
    settle();
    ASSERT_TRUE(guide->finishButton().hasFocus());
    guide->finishButton().click();
    settle();
    ASSERT_EQ(window->currentContent(), MainWindowContent::displayPages);
    QScrollArea& page = window->detailForm()->scrollArea();
    ASSERT_GT(page.verticalScrollBar()->maximum(), 0) << "the page scrolls at this size";
    // Going to the page's first section leaves at most the page's top padding above the view.
    EXPECT_LE(page.verticalScrollBar()->value(), static_cast<int>(DisplayDetailFormLayout::verticalPadding));
    // The button went with the guide; the keyboard goes on at the page's first control, at its top
    // (not at a control that took the button's place further down).
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "the focus went nowhere";
    EXPECT_TRUE(page.isAncestorOf(focused)) << focused->objectName().toStdString();
    EXPECT_FALSE(focused->visibleRegion().isEmpty()) << "the focused control is in view";
    EXPECT_LE(page.verticalScrollBar()->value(), static_cast<int>(DisplayDetailFormLayout::verticalPadding));
}

// While the guide is shown, Escape and Return close it as Skip and Finish do, wherever the focus is
// in the window: on the guide's first button, which has the focus when the guide appears, or on the
// bar's first tab (where Return had opened the page behind the guide without closing it, and the
// guide came back at every start). Closing stores that it was seen, and the keyboard goes on in the
// page.
TEST_F(MainWindowViewTest, EscapeAndReturnCloseTheGuideWhereverTheFocusIs) {
    struct GuideKeyCase {
        const char* name;
        int key;
        bool focusOnTab;
    };
    const GuideKeyCase cases[] = {
        {"Escape on the guide", Qt::Key_Escape, false},
        {"Return on the guide", Qt::Key_Return, false},
        {"Escape on the first tab", Qt::Key_Escape, true},
        {"Return on the first tab", Qt::Key_Return, true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        window.reset();
        onboardingCompleted = false;
        flagWrites = 0;
        openWindow();
        QApplication::setActiveWindow(window.get());
        settle();
        auto* guide = dynamic_cast<GettingStartedGuideView*>(window->contentWidget());
        ASSERT_NE(guide, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), &guide->firstButton()) << "the guide appears with the focus";
        if (item.focusOnTab) bar().tab(MainWindowTaskRoute::adjust).setFocus(Qt::TabFocusReason);
        settle();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(item.key));
        settle();
        EXPECT_EQ(window->currentContent(), MainWindowContent::displayPages);
        EXPECT_EQ(flagWrites, 1) << "closing the guide stores that it was seen";
        ASSERT_NE(window->detailForm(), nullptr);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(window->detailForm()->isAncestorOf(focused))
            << "the focus is on " << focused->objectName().toStdString();
    }
}

// Ctrl+1 to Ctrl+4 with the ring on a tab move the ring to the tab of the page they show.
TEST_F(MainWindowViewTest, ThePageShortcutsTakeTheRingToTheirTab) {
    openWindow();
    QApplication::setActiveWindow(window.get());
    settle();
    bar().tab(MainWindowTaskRoute::adjust).setFocus(Qt::TabFocusReason);
    settle();
    for (const int digit : {2, 4, 3, 1}) {
        SCOPED_TRACE(digit);
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(Qt::Key_0 + digit), Qt::ControlModifier);
        settle();
        const auto route = mainWindowTaskRouteAllCases[static_cast<std::size_t>(digit - 1)];
        EXPECT_EQ(window->detailForm()->currentRoute(), route);
        EXPECT_EQ(QApplication::focusWidget(), &bar().tab(route));
    }

    // With the focus in the page that goes, the ring does not end on the tab of that page.
    QWidget* inPage = nullptr;
    for (QWidget* control : window->detailForm()->findChildren<QWidget*>()) {
        if (control->isVisible() && (control->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
            !qobject_cast<QAbstractScrollArea*>(control)) {
            inPage = control;
            break;
        }
    }
    ASSERT_NE(inPage, nullptr);
    inPage->setFocus(Qt::TabFocusReason);
    settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::ControlModifier);
    settle();
    ASSERT_EQ(window->detailForm()->currentRoute(), MainWindowTaskRoute::modes);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_NE(focused, &bar().tab(MainWindowTaskRoute::adjust)) << "the ring stayed on the tab of the page that went";
    EXPECT_TRUE(focused == &bar().tab(MainWindowTaskRoute::modes) || window->detailForm()->isAncestorOf(focused))
        << focused->metaObject()->className();

    // From the bar's other controls the ring goes to the tab too: left on the control, it showed
    // nothing of the page that changed.
    struct FromControl {
        const char* name;
        QWidget* control;
        int digit;
    };
    for (const FromControl& from : {FromControl{"display picker", &bar().displayPicker(), 3},
                                    FromControl{"display mode", &bar().appearanceButton(), 1},
                                    FromControl{"settings", &bar().settingsButton(), 4}}) {
        SCOPED_TRACE(from.name);
        from.control->setFocus(Qt::TabFocusReason);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), from.control);
        QTest::keyClick(from.control, static_cast<Qt::Key>(Qt::Key_0 + from.digit), Qt::ControlModifier);
        settle();
        const auto route = mainWindowTaskRouteAllCases[static_cast<std::size_t>(from.digit - 1)];
        EXPECT_EQ(window->detailForm()->currentRoute(), route);
        EXPECT_EQ(QApplication::focusWidget(), &bar().tab(route));
    }
}

TEST_F(MainWindowViewTest, EveryTabAndItsShortcutShowItsPageAndTheCurrentTabNavigatesAgain) {
    openWindow();
    ASSERT_EQ(window->currentContent(), MainWindowContent::displayPages);
    struct Case {
        int digit;
        MainWindowTaskRoute route;
        MainWindowTarget target;
    };
    const std::vector<Case> cases{
        {2, MainWindowTaskRoute::modes, MainWindowTarget::modesPresets},
        {3, MainWindowTaskRoute::display, MainWindowTarget::displayMonitorControls},
        {4, MainWindowTaskRoute::support, MainWindowTarget::supportLiveHealth},
        {1, MainWindowTaskRoute::adjust, MainWindowTarget::adjustEssentials},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.digit);
        const auto requests = window->viewState().navigationRequestID;
        pressShortcut(testCase.digit);
        EXPECT_EQ(window->viewState().selectedTarget, testCase.target);
        EXPECT_EQ(window->viewState().navigationRequestID, requests + 1);
        EXPECT_EQ(window->detailForm()->currentRoute(), testCase.route);
        EXPECT_TRUE(bar().tab(testCase.route).content().isCurrent);
        EXPECT_TRUE(bar().tab(testCase.route).isChecked());
    }
    // The current tab again: back to its first section, one more request.
    const auto requests = window->viewState().navigationRequestID;
    bar().tab(MainWindowTaskRoute::adjust).click();
    settle();
    EXPECT_EQ(window->viewState().navigationRequestID, requests + 1);
    bar().settingsButton().click();
    EXPECT_EQ(settingsOpened, 1);
}

// Tab from the keyboard walks the top bar first: each of its stops (the four page tabs, the display
// picker, the appearance menu, the settings button) shows that it has the focus, drawn in the
// window's pixels, in light and in dark, and shows nothing once the focus has moved on.
TEST_F(MainWindowViewTest, EveryStopOfTheTopBarShowsTheFocusThatTabGaveIt) {
    for (const auto appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        store().storedSettings().setAppearance(appearance);
        openWindow();
        QApplication::setActiveWindow(window.get());
        settle();
        ASSERT_TRUE(window->isActiveWindow());
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        settle();
        const auto shownAt = [&](const QRect& area) { return window->grab(area).toImage(); };
        // Tab as the window system hands it over: to the focused control, else to the window.
        const auto pressTab = [&] {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target, &release);
            settle();
        };
        const auto areaOf = [&](QWidget& stop) {
            return QRect(stop.mapTo(window.get(), QPoint(0, 0)), stop.size()).adjusted(-4, -4, 4, 4);
        };
        // Each stop as shown right after Tab gave it the focus, and after the next Tab took it away.
        std::vector<QWidget*> stops;
        std::vector<QImage> focused, unfocused;
        for (int press = 0; press < 8; ++press) {
            pressTab();
            QWidget* now = QApplication::focusWidget();
            ASSERT_NE(now, nullptr);
            if (press > 0) {
                ASSERT_FALSE(stops.back()->hasFocus());
                unfocused.push_back(shownAt(areaOf(*stops.back())));
            }
            if (press == 7) break;
            ASSERT_TRUE(bar().isAncestorOf(now)) << "stop " << press << " is outside the top bar";
            stops.push_back(now);
            focused.push_back(shownAt(areaOf(*now)));
        }
        const std::vector<QWidget*> expected{&bar().tab(MainWindowTaskRoute::adjust),
                                             &bar().tab(MainWindowTaskRoute::modes),
                                             &bar().tab(MainWindowTaskRoute::display),
                                             &bar().tab(MainWindowTaskRoute::support),
                                             &bar().displayPicker(),
                                             &bar().appearanceButton(),
                                             &bar().settingsButton()};
        ASSERT_EQ(stops, expected);
        for (std::size_t index = 0; index < stops.size(); ++index) {
            SCOPED_TRACE(stops[index]->accessibleName().toStdString());
            ASSERT_EQ(focused[index].size(), unfocused[index].size());
            int changed = 0;
            for (int y = 0; y < focused[index].height(); ++y) {
                for (int x = 0; x < focused[index].width(); ++x) {
                    const QColor a = focused[index].pixelColor(x, y), b = unfocused[index].pixelColor(x, y);
                    if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) >
                        60)
                        ++changed;
                }
            }
            // A ring round even the smallest stop changes more than a few stray pixels.
            EXPECT_GE(changed, stops[index]->width() + stops[index]->height()) << "no visible focus";
        }
        window.reset();
        settle();
    }
}

TEST_F(MainWindowViewTest, WithoutDisplaysOnlyModesAndSupportWorkAndDisplaysComingBackMoveNothing) {
    openWindow();
    pressShortcut(3);
    ASSERT_EQ(window->viewState().selectedTarget, MainWindowTarget::displayMonitorControls);
    disconnectEveryDisplay();
    EXPECT_EQ(window->viewState().selectedTarget, MainWindowTarget::supportLiveHealth);
    EXPECT_EQ(window->currentContent(), MainWindowContent::noDisplaySupport);
    EXPECT_EQ(window->detailForm(), nullptr);
    for (const auto route : {MainWindowTaskRoute::adjust, MainWindowTaskRoute::display}) {
        EXPECT_FALSE(bar().tab(route).isEnabled());
        EXPECT_EQ(bar().tab(route).toolTip(), "디스플레이를 연결하거나 다시 검색하세요.");
    }
    EXPECT_EQ(bar().displayPicker().text(), "디스플레이 없음");
    EXPECT_TRUE(bar().displayMenu().actions().isEmpty());
    const auto requests = window->viewState().navigationRequestID;
    pressShortcut(1);
    EXPECT_EQ(window->viewState().navigationRequestID, requests) << "a disabled tab's shortcut does nothing";
    pressShortcut(2);
    EXPECT_EQ(window->currentContent(), MainWindowContent::noDisplayModes);

    const auto back = platform::sim::runSimulatedWorldCommand({"connect", "1"});
    ASSERT_EQ(back.exitStatus, 0) << back.standardError;
    store().refresh(RefreshIntent::explicitUserRefresh);
    ASSERT_TRUE(queue().runUntil([&] {
        queue().advance(1);
        return !state().displays.value().empty();
    }));
    settle();
    EXPECT_EQ(window->viewState().selectedTarget, MainWindowTarget::modesPresets);
    EXPECT_EQ(window->currentContent(), MainWindowContent::displayPages);
    EXPECT_TRUE(bar().tab(MainWindowTaskRoute::adjust).isEnabled());
}

// The window is named after the display whose pages it shows: the chosen display, its alias once it
// has one, its name in the interface language; while the guide or a no-display state fills it, the
// window is "Ulvo".
TEST_F(MainWindowViewTest, TheWindowIsTitledWithTheDisplayItShows) {
    onboardingCompleted = false;
    openWindow();
    ASSERT_EQ(window->currentContent(), MainWindowContent::onboarding);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ulvo")) << "the guide shows no display";
    window->finishOnboarding();
    settle();
    ASSERT_EQ(window->currentContent(), MainWindowContent::displayPages);
    const auto& displays = state().displays.value();
    ASSERT_EQ(displays.size(), 3u);
    const auto builtIn = std::find_if(displays.begin(), displays.end(), [](const auto& d) { return d.isBuiltin; });
    ASSERT_NE(builtIn, displays.end());
    const DisplayID builtInID = builtIn->id;
    store().setSelectedDisplayID(builtInID);
    settle();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("내장 디스플레이"));
    store().storedSettings().setLanguage(Language::english);
    settle();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Built-in Display")) << "the label in the interface language";
    store().storedSettings().setLanguage(Language::korean);
    settle();

    for (const auto& display : state().displays.value()) {
        if (display.id == builtInID) continue;
        store().setSelectedDisplayID(display.id);
        settle();
        EXPECT_EQ(window->windowTitle().toStdString(), store().displayLabel(display));
        EXPECT_NE(window->windowTitle(), QStringLiteral("Ulvo"));
    }
    disconnectEveryDisplay();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ulvo")) << "no display shown";
}

// The window's view lives from its opening to its closing. Opened again, it starts afresh: the
// guide whose flag was taken back ("Show Getting Started Again") opens, and a first run without
// displays offers the guide once displays have come and the window is opened again. Minimized and
// restored, it is the same view.
TEST_F(MainWindowViewTest, AWindowOpenedAgainStartsAfreshAndOffersTheGuideAgain) {
    openWindow();
    ASSERT_EQ(window->currentContent(), MainWindowContent::displayPages);
    pressShortcut(2);
    ASSERT_EQ(window->viewState().selectedTarget, MainWindowTarget::modesPresets);
    QPointer<QWidget> oldPages(window->detailForm());
    ASSERT_FALSE(oldPages.isNull());

    window->showMinimized();
    settle();
    window->showNormal();
    settle();
    EXPECT_EQ(window->viewState().selectedTarget, MainWindowTarget::modesPresets) << "restored, not opened afresh";
    EXPECT_FALSE(oldPages.isNull());

    // The settings window takes the flag back while the main window is open: the open window is
    // left as it is; the guide comes when the window is next opened.
    onboardingCompleted = false;
    window->close();
    settle();
    EXPECT_TRUE(oldPages.isNull()) << "the closed window's pages went with its view";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ulvo"));
    window->show();
    settle();
    EXPECT_EQ(window->currentContent(), MainWindowContent::onboarding);
    EXPECT_EQ(window->viewState().navigationRequestID, 0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ulvo"));
    window->finishOnboarding();
    settle();
    EXPECT_EQ(flagWrites, 1);
    EXPECT_EQ(window->windowTitle().toStdString(), store().displayLabel(*store().selectedDisplay()));

    // A first run without displays: no guide, nor when the displays come while the window is open.
    onboardingCompleted = false;
    window->close();
    disconnectEveryDisplay();
    window->show();
    settle();
    EXPECT_EQ(window->currentContent(), MainWindowContent::noDisplaySupport);
    for (const char* number : {"1", "2", "3"}) {
        const auto back = platform::sim::runSimulatedWorldCommand({"connect", number});
        ASSERT_EQ(back.exitStatus, 0) << back.standardError;
    }
    store().refresh(RefreshIntent::explicitUserRefresh);
    ASSERT_TRUE(queue().runUntil([&] {
        queue().advance(1);
        return state().displays.value().size() == 3;
    }));
    settle();
    EXPECT_EQ(window->viewState().selectedTarget, MainWindowTarget::supportLiveHealth);
    EXPECT_NE(window->currentContent(), MainWindowContent::onboarding);
    window->close();
    settle();
    window->show();
    settle();
    EXPECT_EQ(window->currentContent(), MainWindowContent::onboarding) << "opened again with a display";
}

// A confirmation waiting for an answer in a closed window is dropped, unanswered: the window opened
// again asks nothing, and the action never runs.
TEST_F(MainWindowViewTest, ClosingTheWindowDropsItsWaitingConfirmation) {
    openWindow();
    pressShortcut(2);
    bool deleted = false;
    ASSERT_TRUE(window->confirmations()->request(DestructiveActionKind::deletePreset, std::string("밤"),
                                                 DestructiveConfirmationStyle::destructive, [&] { deleted = true; }));
    settle();
    window->close();
    settle();
    EXPECT_FALSE(window->confirmations()->pending().value().has_value());
    EXPECT_EQ(shownSheet(), nullptr);
    window->show();
    settle();
    EXPECT_EQ(shownSheet(), nullptr) << "nothing is asked in the window opened again";
    EXPECT_FALSE(deleted);
}

TEST_F(MainWindowViewTest, APanelRequestOutlinesItsSectionAndAPendingTargetIsTakenOnFirstAppearance) {
    // Set before the window exists: honoured on first appearance, without outline and without guide.
    onboardingCompleted = false;
    MainWindowNavigationRequests::setPendingTarget(MainWindowTarget::supportRecovery);
    openWindow();
    EXPECT_EQ(window->viewState().selectedTarget, MainWindowTarget::supportRecovery);
    EXPECT_EQ(window->currentContent(), MainWindowContent::displayPages);
    EXPECT_FALSE(window->viewState().requestedHighlightTarget);
    EXPECT_FALSE(MainWindowNavigationRequests::pendingTarget());

    // The panel's way: the slot, then the notice.
    MainWindowNavigationRequests::setPendingTarget(MainWindowTarget::modesWorkModes);
    MainWindowNavigationRequests::postTargetRequested(MainWindowTarget::modesWorkModes);
    EXPECT_FALSE(MainWindowNavigationRequests::pendingTarget()) << "an open window empties the slot";
    EXPECT_EQ(window->viewState().requestedHighlightTarget, MainWindowTarget::modesWorkModes);
    settle();
    EXPECT_EQ(window->detailForm()->currentRoute(), MainWindowTaskRoute::modes);
    EXPECT_TRUE(bar().tab(MainWindowTaskRoute::modes).content().isCurrent);
}

TEST_F(MainWindowViewTest, ThePickerSelectsTheDisplayAndTheAppearanceMenuSetsTheAppearanceOnce) {
    openWindow();
    const auto& displays = state().displays.value();
    QMenu& menu = bar().displayMenu();
    ASSERT_EQ(menu.actions().size(), static_cast<int>(displays.size()));
    menu.actions()[2]->trigger();
    settle();
    EXPECT_EQ(state().selectedDisplayID.value(), displays[2].id);
    EXPECT_EQ(window->detailForm()->displayID(), displays[2].id);
    EXPECT_EQ(bar().displayPicker().text().toStdString(), store().displayLabel(displays[2]));
    EXPECT_EQ(window->windowTitle().toStdString(), store().displayLabel(displays[2])) << "named after its display";

    int appearanceChanges = 0;
    auto subscription = state().appearance.subscribe([&](const Appearance&) { ++appearanceChanges; });
    appearanceChanges = 0;
    QMenu& appearance = bar().appearanceMenu();
    ASSERT_GE(appearance.actions().size(), 3);
    appearance.actions()[2]->trigger();
    settle();
    EXPECT_EQ(appearanceChanges, 1);
    EXPECT_EQ(state().appearance.value(), Appearance::dark);
    EXPECT_EQ(bar().appearanceButton().text(), "다크");
}

// Installed and shown in one turn, as the application starts it, the window is drawn once, bar
// and page together, and what the first paint shows is complete: the guide, the tabs, and the
// display picker's title fitted to the bar. A window installed and left hidden draws its bar on
// the next turn.
TEST_F(MainWindowViewTest, InstalledAndShownAtOnceTheWindowIsDrawnOnceAndWhole) {
    window = std::make_unique<MainWindowView>();
    window->install(*context, {});
    window->show();
    EXPECT_EQ(window->renderCount(), 1);
    EXPECT_EQ(window->currentContent(), MainWindowContent::onboarding) << "a first start opens on the guide";
    EXPECT_TRUE(bar().tab(MainWindowTaskRoute::adjust).content().isCurrent);
    QApplication::processEvents();
    EXPECT_EQ(bar().displayPicker().text().toStdString(), store().displayLabel(*store().selectedDisplay()));

    MainWindowView hidden;
    hidden.install(*context, {});
    EXPECT_EQ(hidden.renderCount(), 0);
    settle();
    EXPECT_EQ(hidden.renderCount(), 1);
    EXPECT_FALSE(hidden.topBar()->tab(MainWindowTaskRoute::adjust).content().title.empty());
}

// The bar's menus are filled when they open: what the user sees on opening the picker or the
// appearance button is every display and every appearance, and a display that goes away is gone
// from the picker the next time it opens.
TEST_F(MainWindowViewTest, TheBarsMenusShowTheirEntriesWhenOpened) {
    openWindow();
    const auto openedTexts = [this](QToolButton& button) {
        QMenu* menu = button.menu();
        EXPECT_NE(menu, nullptr);
        if (!menu) return std::vector<std::string>{};
        menu->popup(button.mapToGlobal(QPoint(0, button.height())));
        settle();
        std::vector<std::string> texts;
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) texts.push_back(action->text().toStdString());
        menu->hide();
        settle();
        return texts;
    };
    const auto labels = [this] {
        std::vector<std::string> names;
        for (const auto& display : state().displays.value()) names.push_back(store().displayLabel(display));
        return names;
    };
    EXPECT_EQ(openedTexts(bar().displayPicker()), labels());
    EXPECT_EQ(openedTexts(bar().appearanceButton()).size(), 4u) << "three appearances and what the choice means";

    const auto gone = platform::sim::runSimulatedWorldCommand({"disconnect", "3"});
    ASSERT_EQ(gone.exitStatus, 0) << gone.standardError;
    store().refresh(RefreshIntent::explicitUserRefresh);
    ASSERT_TRUE(queue().runUntil([&] {
        queue().advance(1);
        return state().displays.value().size() == 2;
    }));
    settle();
    EXPECT_EQ(openedTexts(bar().displayPicker()), labels());
}

// A sheet open over the pages stays open, with what was typed into it, when another display is
// chosen, from the window's picker or from the tray panel's: the custom input sheet then manages the
// display the page shows (its name under the title, where a save goes); the desk setup under review
// is the same setup, and confirming applies it.
TEST_F(MainWindowViewTest, ASheetAndWhatWasTypedIntoItSurviveChoosingAnotherDisplay) {
    openWindow();
    const auto displays = state().displays.value();
    ASSERT_EQ(displays.size(), 3u);
    const DisplayID monitor = displays[1].id;
    const DisplayID otherMonitor = displays[2].id;
    MenuPanelView panel(*context, ulvo::test::inertMenuPanelActions());
    panel.show();
    settle();
    struct DisplayPickerCase {
        const char* name;
        std::function<QMenu&()> menu;
    };
    const std::vector<DisplayPickerCase> pickers{
        {"the window's picker", [this]() -> QMenu& { return bar().displayMenu(); }},
        {"the panel's picker", [&panel]() -> QMenu& { return panel.header().displayMenu(); }},
    };
    const auto choose = [this, &displays](QMenu& menu, DisplayID id) {
        for (std::size_t index = 0; index < displays.size(); ++index) {
            if (displays[index].id == id && static_cast<int>(index) < menu.actions().size())
                menu.actions()[static_cast<int>(index)]->trigger();
        }
        settle();
        ASSERT_EQ(state().selectedDisplayID.value(), id);
        ASSERT_EQ(window->detailForm()->displayID(), id);
    };

    for (const auto& picker : pickers) {
        SCOPED_TRACE(picker.name);
        // The custom input sheet of the first monitor, a source typed but not yet added.
        choose(picker.menu(), monitor);
        pressShortcut(3);
        store().monitorControls().probeDDC(monitor);
        ASSERT_TRUE(queue().runUntil([&] { return state().ddcSnapshots.value().count(monitor) == 1; }));
        settle();
        auto* page = dynamic_cast<DisplayPageView*>(window->detailForm()->currentPage());
        ASSERT_NE(page, nullptr);
        page->monitorControls().manageButton().click();
        settle();
        QPointer<QWidget> shown = shownSheet();
        auto* inputSheet = dynamic_cast<CustomDDCInputSourceManagementSheet*>(shown.data());
        ASSERT_NE(inputSheet, nullptr);
        typeInto(inputSheet->nameField(), QStringLiteral("Console"));
        typeInto(inputSheet->valueField(), QStringLiteral("0x40"));

        choose(picker.menu(), otherMonitor);
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(shown->isVisible()) << "the sheet is still on screen";
        EXPECT_EQ(inputSheet->nameField().text(), QStringLiteral("Console"));
        EXPECT_EQ(inputSheet->valueField().text(), QStringLiteral("0x40"));
        // It names the display it now manages, and a save goes there.
        bool namesOther = false;
        for (QLabel* label : inputSheet->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text().toStdString() == store().displayLabel(otherMonitor))
                namesOther = true;
        }
        EXPECT_TRUE(namesOther);
        inputSheet->saveButton().click();
        settle();
        ASSERT_EQ(store().customInputSources().customDDCInputSources(otherMonitor).size(), 1u);
        EXPECT_EQ(store().customInputSources().customDDCInputSources(otherMonitor)[0].name, "Console");
        EXPECT_TRUE(store().customInputSources().customDDCInputSources(monitor).empty());
        EXPECT_TRUE(window->viewState().form.showsCustomDDCInputSourceSheet);
        inputSheet->doneButton().click();
        settle();
        EXPECT_TRUE(shown.isNull() || !shown->isVisible());
        EXPECT_FALSE(window->viewState().form.showsCustomDDCInputSourceSheet);
        store().customInputSources().deleteCustomDDCInputSource(
            store().customInputSources().customDDCInputSources(otherMonitor)[0], otherMonitor);
        settle();

        // A desk setup under review: saved with the first monitor in another mode than now.
        const auto& savedMonitor = state().displays.value()[1];
        ASSERT_TRUE(savedMonitor.currentMode);
        ASSERT_GE(savedMonitor.modes.size(), 2u);
        const auto savedMode = *savedMonitor.currentMode;
        const auto otherMode = savedMonitor.modes[0].id == savedMode.id ? savedMonitor.modes[1] : savedMonitor.modes[0];
        store().deskArrangement().saveSetupPreset(std::string("책상 ") + picker.name);
        settle();
        const auto setup = state().customSetupPresets.value().back();
        switchSecondDisplayOutside(otherMode);
        auto* reviewSheet = reviewDeskSetup(setup.id);
        ASSERT_NE(reviewSheet, nullptr);
        shown = reviewSheet;
        const QString title = reviewSheet->titleLabel().text();
        ASSERT_TRUE(reviewSheet->applyButton().isVisible());

        choose(picker.menu(), monitor);
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(shown->isVisible()) << "the review is still on screen";
        EXPECT_EQ(reviewSheet->titleLabel().text(), title);
        EXPECT_EQ(reviewSheet->preset().id, setup.id);
        ASSERT_TRUE(reviewSheet->applyButton().isVisible());
        reviewSheet->applyButton().click();
        ASSERT_TRUE(queue().runUntil([&] {
            queue().advance(1);
            const auto& now = state().displays.value();
            return now.size() == 3 && now[1].currentMode && now[1].currentMode->id == savedMode.id;
        }));
        settle();
        EXPECT_TRUE(shown.isNull() || !shown->isVisible());
        EXPECT_FALSE(window->viewState().form.setupPresetPreview);
        choose(picker.menu(), monitor);
    }
}

// A name typed for a new preset or group belongs to the display it was typed on ("save current
// values" saves the shown display's colours): choosing another display closes the naming row and
// empties it, and it opens empty again.
TEST_F(MainWindowViewTest, ChoosingAnotherDisplayClosesTheNamingOfANewPresetOrGroup) {
    openWindow();
    const auto displays = state().displays.value();
    ASSERT_EQ(displays.size(), 3u);
    pressShortcut(2);
    const auto modes = [this] { return dynamic_cast<ModesPageView*>(window->detailForm()->currentPage()); };
    const auto choose = [this](int index) {
        bar().displayMenu().actions()[index]->trigger();
        settle();
    };
    struct NamingCase {
        const char* name;
        MainWindowTarget header;
        std::function<QLineEdit*(ModesPageView&)> field;
    };
    const NamingCase cases[] = {
        {"new preset", MainWindowTarget::modesPresets,
         [](ModesPageView& page) { return page.presetsSection().namingField(); }},
        {"new group", MainWindowTarget::modesDisplayGroups,
         [](ModesPageView& page) { return page.groupsSection().namingField(); }},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        choose(1);
        ASSERT_NE(modes(), nullptr);
        const auto openNaming = [&]() -> QLineEdit* {
            QWidget* header = window->detailForm()->sectionAnchor(item.header);
            if (!header) return nullptr;
            QAbstractButton* add = nullptr;
            for (auto* button : header->findChildren<QAbstractButton*>()) {
                if (button->isVisibleTo(header)) add = button;
            }
            if (!add) return nullptr;
            const QPointF centre(add->width() / 2.0, add->height() / 2.0);
            sendMouse(*add, QEvent::MouseButtonPress, centre);
            sendMouse(*add, QEvent::MouseButtonRelease, centre);
            settle();
            return item.field(*modes());
        };
        QLineEdit* field = openNaming();
        ASSERT_NE(field, nullptr);
        typeInto(*field, QStringLiteral("Reading"));
        settle();
        ASSERT_EQ(item.field(*modes())->text(), QStringLiteral("Reading"));

        choose(2);
        ASSERT_EQ(window->detailForm()->displayID(), displays[2].id);
        ASSERT_NE(modes(), nullptr);
        EXPECT_EQ(item.field(*modes()), nullptr) << "the naming row is closed";
        field = openNaming();
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->text().isEmpty()) << field->text().toStdString();
    }
    EXPECT_TRUE(state().customPresets.value().empty());
    EXPECT_TRUE(state().customDisplayGroups.value().empty());
}

// Every apply the user asks for from the review sheet says how it went along the bottom of the
// window, also when it reads the same as the apply before: a setup applied again after another
// program changed the mode back, and a setup whose switch fails each time.
TEST_F(MainWindowViewTest, ApplyingADeskSetupAgainShowsItsOutcomeAgain) {
    openWindow();
    const auto& monitor = state().displays.value()[1];
    ASSERT_TRUE(monitor.currentMode);
    ASSERT_GE(monitor.modes.size(), 2u);
    const auto savedMode = *monitor.currentMode;
    const auto otherMode = monitor.modes[0].id == savedMode.id ? monitor.modes[1] : monitor.modes[0];
    store().deskArrangement().saveSetupPreset("책상");
    settle();
    const auto setup = state().customSetupPresets.value().back();

    struct RepeatedApplyCase {
        const char* name;
        bool switchFails;
    };
    for (const RepeatedApplyCase& repeated :
         {RepeatedApplyCase{"the switch is made", false}, RepeatedApplyCase{"the switch fails", true}}) {
        SCOPED_TRACE(repeated.name);
        setSecondDisplayModeSwitchFault(repeated.switchFails ? 1000 : 0);
        std::string firstOutcome;
        for (int apply = 1; apply <= 2; ++apply) {
            SCOPED_TRACE("apply " + std::to_string(apply));
            switchSecondDisplayOutside(otherMode);
            // The earlier result has gone from the bar.
            queue().advance(4.1);
            settle();
            ASSERT_FALSE(window->statusBar()->isVisible());
            auto* sheet = reviewDeskSetup(setup.id);
            ASSERT_NE(sheet, nullptr);
            ASSERT_TRUE(sheet->applyButton().isVisible());
            sheet->applyButton().click();
            settle();
            const std::string said = state().statusMessage.value();
            if (apply == 1) firstOutcome = said;
            EXPECT_EQ(said, firstOutcome) << "the same words both times";
            EXPECT_TRUE(window->statusBar()->isVisible());
            EXPECT_EQ(window->statusBar()->messageLabel().text(), context->text(said));
            EXPECT_TRUE(window->statusBar()->messageLabel().isVisible());
            EXPECT_FALSE(window->statusBar()->messageLabel().text().isEmpty());
        }
        if (repeated.switchFails) {
            EXPECT_EQ(state().displays.value()[1].currentMode->id, otherMode.id) << "nothing switched";
            setSecondDisplayModeSwitchFault(0);
        }
    }
}

// The appearance button in dark mode stays drawn on the dark bar after it was used: its menu
// opened by a click, a choice made, the pointer still over it. Compared by pixels with the
// button as it was drawn before.
TEST_F(MainWindowViewTest, TheAppearanceButtonStaysDarkAfterItWasUsedInDarkMode) {
    store().storedSettings().setAppearance(Appearance::dark);
    openWindow();
    QToolButton& button = bar().appearanceButton();
    const auto meanLightness = [](const QImage& image) {
        double sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) sum += QColor(image.pixel(x, y)).lightnessF();
        }
        return sum / std::max(1, image.width() * image.height());
    };
    // What the window shows where the button is (the button draws over the bar's background).
    const auto shownButton = [&] {
        return window->grab(QRect(button.mapTo(window.get(), QPoint(0, 0)), button.size())).toImage();
    };
    const double before = meanLightness(shownButton());
    ASSERT_LT(before, 0.5) << "drawn dark before any use";

    // A click opens the menu; the choice is made in it, and the pointer stays on the button.
    QTimer::singleShot(0, &button, [this] {
        QMenu& menu = bar().appearanceMenu();
        menu.actions()[2]->trigger();
        menu.close();
    });
    const QPoint centre = button.rect().center();
    QEnterEvent enter(centre, button.mapTo(window.get(), centre), button.mapToGlobal(centre));
    QApplication::sendEvent(&button, &enter);
    sendMouse(button, QEvent::MouseButtonPress, centre);
    sendMouse(button, QEvent::MouseButtonRelease, centre);
    settle();
    ASSERT_EQ(state().appearance.value(), Appearance::dark);
    ASSERT_TRUE(button.underMouse());

    const double after = meanLightness(shownButton());
    EXPECT_LT(after, 0.5) << "a light box on the dark bar (before: " << before << ")";
    EXPECT_NEAR(after, before, 0.1);
}

TEST_F(MainWindowViewTest, LeavingTheForegroundEndsEveryHoldToCompare) {
    openWindow();
    store().storedSettings().setSoftwareColorCorrectionEnabled(true);
    store().softwareColor().updateColorAdjustment(
        firstDisplayID(), [](ColorAdjustment& adjustment) { adjustment.softwareBrightness = 0.7; });
    settle();
    const auto worldFile = world.folder() / "world.json";
    const auto redTop = [&] {
        const auto tables =
            platform::sim::SimulatedWorldFile(worldFile).read().at("displays").at(0).at("gamma").at("tables");
        return tables.is_null() ? 1.0 : tables.at("red").back().get<double>();
    };
    ASSERT_NEAR(redTop(), 0.7, 0.01);
    const auto token = store().colorRecovery().beginTemporaryNeutralComparison(firstDisplayID());
    ASSERT_TRUE(token);
    settle();
    ASSERT_NEAR(redTop(), 1.0, 0.01) << "held: neutral";
    window->applicationWillResignActive();
    settle();
    EXPECT_NEAR(redTop(), 0.7, 0.01) << "the comparison ended with the application leaving the foreground";
}

TEST_F(MainWindowViewTest, TheModesAndDisplayPagesStartWithTheirContentAndRepeatNoPageTitle) {
    openWindow();
    for (const int digit : {2, 3}) {
        pressShortcut(digit);
        const auto route = mainWindowTaskRouteAllCases[static_cast<std::size_t>(digit - 1)];
        ASSERT_EQ(window->detailForm()->currentRoute(), route);
        QWidget* page = window->detailForm()->currentPage();
        ASSERT_NE(page, nullptr);
        auto* columns = page->findChild<DisplayDetailColumns*>();
        ASSERT_NE(columns, nullptr);
        EXPECT_EQ(columns->mapTo(page, QPoint(0, 0)).y(), 0) << "the columns open page " << digit;
        const auto pageTitle = QString::fromStdString(title(route, store().language()));
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(page) || columns->isAncestorOf(label)) continue;
            EXPECT_NE(label->text(), pageTitle) << "a page title on page " << digit;
        }
    }
}

// A page or a display the user turns to shows what the window asked for, never the place the page
// before had reached: the Display tab opens its page at the top, with the capability card of an
// external monitor (which stands above the monitor controls' header) in view; another display's
// page goes to the same section; the other pages' first sections start at their top. A
// store change that draws the same page for the same display again leaves the page where the user
// scrolled it. Checked through the real tabs and picker, with the keyboard focus on a control of
// the page as a user who worked there leaves it.
TEST_F(MainWindowViewTest, AnotherPageOrDisplayOpensAtItsTopAndAStoreChangeKeepsThePlace) {
    openWindow();
    window->activateWindow();
    settle();
    const auto displays = state().displays.value();
    ASSERT_EQ(displays.size(), 3u);
    ASSERT_FALSE(displays[1].isBuiltin);
    QScrollBar& scrollBar = *window->detailForm()->scrollArea().verticalScrollBar();
    QWidget& viewport = *window->detailForm()->scrollArea().viewport();
    // The new page's controls were not where the user worked: none of them has taken the focus.
    const auto expectNoFocusOnThePage = [&] {
        QWidget* focused = QApplication::focusWidget();
        EXPECT_FALSE(focused && window->detailForm()->currentPage()->isAncestorOf(focused))
            << focused->accessibleName().toStdString();
    };
    // As the window's event loop runs them: what Qt posted (a new page's showing) before the
    // main queue's tasks posted after it (the scroll to a requested section).
    const auto settleInOrder = [&] {
        for (int pass = 0; pass < 3; ++pass) {
            QApplication::processEvents();
            queue().runUntilIdle();
        }
    };
    const auto clickTab = [&](MainWindowTaskRoute route) {
        QTest::mouseClick(&bar().tab(route), Qt::LeftButton);
        settleInOrder();
        ASSERT_EQ(window->detailForm()->currentRoute(), route);
        expectNoFocusOnThePage();
    };
    const auto chooseDisplay = [&](int index) {
        bar().displayMenu().actions()[index]->trigger();
        settleInOrder();
        ASSERT_EQ(window->detailForm()->displayID(), displays[static_cast<std::size_t>(index)].id);
        expectNoFocusOnThePage();
    };
    // Scrolls the page down and puts the focus on a control shown there, as working on it does.
    const auto workFurtherDown = [&] {
        ASSERT_GT(scrollBar.maximum(), 60) << "the page scrolls";
        scrollBar.setValue(scrollBar.maximum() / 2 + 40);
        settle();
        QWidget* control = nullptr;
        for (auto* candidate : window->detailForm()->currentPage()->findChildren<QAbstractButton*>()) {
            const QRect place(candidate->mapTo(&viewport, QPoint(0, 0)), candidate->size());
            if (candidate->isVisible() && candidate->isEnabled() && candidate->focusPolicy() != Qt::NoFocus &&
                !candidate->accessibleName().isEmpty() && viewport.rect().contains(place)) {
                control = candidate;
                break;
            }
        }
        ASSERT_NE(control, nullptr) << "a control in view";
        control->setFocus(Qt::MouseFocusReason);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), control);
    };
    // The Display page opens at its top: the capability card that stands above the monitor
    // controls' header is in view, and the header below it.
    const auto expectDisplayPageAtItsTop = [&](const char* after) {
        SCOPED_TRACE(after);

        auto* page = dynamic_cast<DisplayPageView*>(window->detailForm()->currentPage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(scrollBar.value(), 0);
        QWidget* header = window->detailForm()->sectionAnchor(MainWindowTarget::displayMonitorControls);
        ASSERT_NE(header, nullptr);
        const int headerTop = header->mapTo(&viewport, QPoint(0, 0)).y();
        EXPECT_GT(headerTop, 12) << "the capability card stands above the header, in view";
        EXPECT_LT(headerTop, viewport.height());
    };
    chooseDisplay(1);
    clickTab(MainWindowTaskRoute::adjust);
    workFurtherDown();
    clickTab(MainWindowTaskRoute::display);
    expectDisplayPageAtItsTop("the Display tab after work further down the Adjust page");

    // Another display's page goes to the section the window is on (the reading position chose it)
    // where that page shows it, else it stays at its top; never where the other display's was.
    workFurtherDown();
    const int otherDisplaysPlace = scrollBar.value();
    chooseDisplay(2);
    {
        SCOPED_TRACE("another monitor chosen in the picker");
        EXPECT_NE(scrollBar.value(), otherDisplaysPlace);
        QWidget* header = window->detailForm()->sectionAnchor(window->detailForm()->navigationTarget());
        if (scrollBar.value() > 0) {
            ASSERT_NE(header, nullptr);
            EXPECT_LE(header->mapTo(&viewport, QPoint(0, 0)).y(), 12);
        } else {
            EXPECT_TRUE(header == nullptr || !header->isVisible() || header->mapTo(&viewport, QPoint(0, 0)).y() >= 12);
        }
    }

    // Every other tab asks for its page's first section, whose header is near the page's top: the
    // page opens there, whatever the page before had scrolled to (the place the keeper used to put
    // back was more than 60 points down).
    for (const auto route : {MainWindowTaskRoute::modes, MainWindowTaskRoute::support, MainWindowTaskRoute::adjust}) {
        SCOPED_TRACE(static_cast<int>(route));
        workFurtherDown();
        clickTab(route);
        EXPECT_LT(scrollBar.value(), 40);
    }

    // The same page of the same display drawn again for a store change stays where it was.
    clickTab(MainWindowTaskRoute::display);
    workFurtherDown();
    const int place = scrollBar.value();
    const QString focusedName = QApplication::focusWidget()->accessibleName();
    const int rendersBefore = window->renderCount();
    const auto disconnected = platform::sim::runSimulatedWorldCommand({"disconnect", "1"});
    ASSERT_EQ(disconnected.exitStatus, 0) << disconnected.standardError;
    store().refresh(RefreshIntent::explicitUserRefresh);
    ASSERT_TRUE(queue().runUntil([&] {
        queue().advance(1);
        return state().displays.value().size() == 2;
    }));
    settle();
    ASSERT_EQ(window->detailForm()->displayID(), displays[2].id);
    ASSERT_GT(window->renderCount(), rendersBefore) << "the window was drawn again";
    EXPECT_EQ(scrollBar.value(), place);
    // The control, or the one the render built in its place.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->accessibleName(), focusedName);
    EXPECT_TRUE(window->detailForm()->currentPage()->isAncestorOf(QApplication::focusWidget()));
}

// The first tab's title is drawn from the 84-point inset, the titles stand 22 points apart, and
// the appearance symbol is drawn 13 points square whatever the text size.
TEST_F(MainWindowViewTest, TheTabTitlesStartAtTheInsetAndStandApartByTheirSpacing) {
    openWindow();
    // No focus ring round the first title.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    settle();
    const QImage image = bar().grab().toImage();
    const QRect first = bar().tab(MainWindowTaskRoute::adjust).geometry();
    const QColor background = image.pixelColor(first.left() - 2, first.center().y());
    // The first column of the first tab that the title inks (above its underline).
    int inked = -1;
    for (int x = first.left(); x <= first.right() && inked < 0; ++x) {
        for (int y = first.top(); y < first.bottom() - 4; ++y) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.lightness() - background.lightness()) > 60) {
                inked = x;
                break;
            }
        }
    }
    EXPECT_NEAR(inked, 84, 2) << "the first title's ink starts there";
    for (std::size_t index = 0; index + 1 < mainWindowTaskRouteAllCases.size(); ++index) {
        const QRect left = bar().tab(mainWindowTaskRouteAllCases[index]).geometry();
        const QRect right = bar().tab(mainWindowTaskRouteAllCases[index + 1]).geometry();
        const int room = MainWindowRouteTab::titleSideRoom();
        EXPECT_EQ((right.left() + room) - (left.right() + 1 - room), 22) << index;
    }
    // The button draws its symbol at its icon size.
    EXPECT_EQ(bar().appearanceButton().iconSize(), QSize(13, 13));
}

TEST_F(MainWindowViewTest, TheLeadingInsetStartsOrdinaryAndFollowsThisWindowEnteringAndLeavingFullScreen) {
    window = std::make_unique<MainWindowView>();
    window->install(*context, {});
    // Already full screen when the bar first shows: the bar starts at its ordinary inset and
    // follows the next entering or leaving of full screen.
    window->setWindowState(Qt::WindowFullScreen);
    window->show();
    settle();
    EXPECT_EQ(bar().leadingInset(), 84);
    window->setWindowState(Qt::WindowNoState);
    settle();
    EXPECT_EQ(bar().leadingInset(), 84);
    window->setWindowState(Qt::WindowFullScreen);
    settle();
    EXPECT_EQ(bar().leadingInset(), 26);
    window->setWindowState(Qt::WindowNoState);
    settle();
    EXPECT_EQ(bar().leadingInset(), 84);
    // Another window going full screen is not this window's business.
    QWidget other;
    other.setWindowState(Qt::WindowFullScreen);
    other.show();
    settle();
    EXPECT_EQ(bar().leadingInset(), 84);
}

TEST_F(MainWindowViewTest, AResultOfTheStoreShowsAlongTheBottomForAFewSecondsWithoutCoveringThePage) {
    openWindow();
    // What the store said before the window first opened (here the language the fixture set) is
    // shown as it opens, for its few seconds.
    queue().advance(4.1);
    settle();
    pressShortcut(2);
    ASSERT_NE(window->statusBar(), nullptr);
    EXPECT_FALSE(window->statusBar()->isVisible()) << "nothing is said before anything happened";

    // Applying a saved desk setup (what the review sheet's button does) answers in the window.
    store().deskArrangement().saveSetupPreset("책상");
    settle();
    ASSERT_FALSE(state().customSetupPresets.value().empty());
    queue().advance(4.1);
    settle();
    ASSERT_FALSE(window->statusBar()->isVisible()) << "the saving's own message has gone";
    // The page scrolled to its end, where a shorter or taller page area shows at once.
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("main-window-route-scroll"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(window->contentWidget(), nullptr);
    const auto pageArea = [&] {
        return QRect(window->contentWidget()->mapTo(window.get(), QPoint(0, 0)), window->contentWidget()->size());
    };
    const auto pageContentTop = [&] { return scroll->widget()->mapTo(window.get(), QPoint(0, 0)).y(); };
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle();
    ASSERT_GT(scroll->verticalScrollBar()->value(), 0) << "the page scrolls";
    const QRect quietPage = pageArea();
    const int quietTop = pageContentTop();

    store().deskArrangement().applySetupPreset(state().customSetupPresets.value().front());
    settle();
    const std::string said = state().statusMessage.value();
    ASSERT_TRUE(window->statusBar()->isVisible());
    EXPECT_EQ(window->statusBar()->messageLabel().text(), context->text(said));
    // Along the bottom edge, below the page, covering none of it.
    const QRect bar = window->statusBar()->geometry();
    EXPECT_EQ(bar.bottom(), window->rect().bottom());
    EXPECT_EQ(bar.width(), window->width());
    const QRect page = pageArea();
    EXPECT_LE(page.bottom(), bar.top());
    // It takes a place of its own: the page keeps its size, and nothing on it moves.
    EXPECT_EQ(page, quietPage);
    EXPECT_EQ(pageContentTop(), quietTop);

    queue().advance(4.1);
    settle();
    EXPECT_FALSE(window->statusBar()->isVisible()) << "it goes after a few seconds";
    EXPECT_EQ(pageArea(), quietPage);
    EXPECT_EQ(pageContentTop(), quietTop) << "nothing on the page moves when it goes";
}

// The monitor checks saved by an earlier run could not be read: the store starts them afresh while it
// is built, before any window, and says so with where the unreadable copy is kept. The window that
// opens then shows that message on its status line; a later opening does not show it again.
class MainWindowViewWithDamagedChecksTest : public MainWindowViewTest {
protected:
    MainWindowViewWithDamagedChecksTest()
        : MainWindowViewTest(ulvo::test::SimulatedViewStore::DefaultsPreparation(
              [](const std::filesystem::path& folder) {
                  auto opened = platform::JSONFileSettingsSuite::open(
                      std::string(platform::JSONFileSettingsSuite::standardSuiteName), folder);
                  ASSERT_TRUE(opened.defaults);
                  ASSERT_FALSE(opened.defaults
                                   ->setValue(std::string(SettingsSuiteDDCCapabilityCacheStore::primaryStorageKey),
                                              platform::SettingsData{"{not json"})
                                   .error);
              })) {}
    void SetUp() override {
        // As the application starts: the window opens on what the store said while it was built.
        MainWindowNavigationRequests::setPendingTarget(std::nullopt);
        ASSERT_TRUE(world.isReady());
        context = std::make_unique<ViewContext>(world.queue(), world.store(), world.fileWriter());
        context->setSystemColorScheme(ColorScheme::light);
    }
};

TEST_F(MainWindowViewWithDamagedChecksTest, TheStatusLineShowsTheResetOfTheChecksWhenTheWindowFirstOpens) {
    const std::string reset(SettingsSuiteDDCCapabilityCacheStore::unreadableMessage);
    ASSERT_EQ(state().statusMessage.value(), localizedString(state().language.value(), reset));
    openWindow();
    ASSERT_TRUE(window->statusBar()->isVisible());
    const QString shown = window->statusBar()->messageLabel().text();
    EXPECT_EQ(shown, context->text(reset));
    EXPECT_TRUE(shown.contains(QStringLiteral(".damaged-"))) << "it says where the unreadable copy is kept";

    queue().advance(4.1);
    settle();
    EXPECT_FALSE(window->statusBar()->isVisible()) << "shown for its few seconds, as every result";
    window->close();
    settle();
    window->show();
    settle();
    EXPECT_FALSE(window->statusBar()->isVisible()) << "opened again, the window does not say it again";
}

// The top bar's appearance menu and the tool tips are windows of their own: they are drawn in
// the window's appearance, not in the desktop's light palette. Checked by the pixels of the
// open menu, of its checked item's icon frame (left of the label) and of a shown tool tip.
TEST_F(MainWindowViewTest, MenusAndToolTipsAreDrawnInTheWindowsAppearance) {
    const auto meanLightnessIn = [](const QImage& image, const QRect& area) {
        double sum = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) sum += QColor(image.pixel(x, y)).lightnessF();
        }
        return sum / std::max(1, area.width() * area.height());
    };
    struct AppearanceLookCase {
        Appearance appearance;
        bool dark;
    };
    for (const auto& look :
         {AppearanceLookCase{Appearance::dark, true}, AppearanceLookCase{Appearance::light, false}}) {
        SCOPED_TRACE(look.dark ? "dark" : "light");
        store().storedSettings().setAppearance(look.appearance);
        if (!window) openWindow();
        settle();
        const auto isDrawnDark = [&](double lightness) { return lightness < 0.5; };

        QMenu& menu = bar().appearanceMenu();
        menu.popup(bar().appearanceButton().mapToGlobal(QPoint(0, bar().appearanceButton().height())));
        settle();
        ASSERT_TRUE(menu.isVisible());
        const QImage shownMenu = menu.grab().toImage();
        const double wholeMenu = meanLightnessIn(shownMenu, shownMenu.rect());
        EXPECT_EQ(isDrawnDark(wholeMenu), look.dark) << "the menu's mean lightness " << wholeMenu;
        QAction* checked = nullptr;
        for (QAction* action : menu.actions()) {
            if (action->isChecked()) checked = action;
        }
        ASSERT_NE(checked, nullptr);
        const QRect item = menu.actionGeometry(checked);
        // The frame around the checked item's icon, at the item's leading side.
        const QRect iconFrame(item.left(), item.top(), item.height(), item.height());
        const double frame = meanLightnessIn(shownMenu, iconFrame.intersected(shownMenu.rect()));
        EXPECT_EQ(isDrawnDark(frame), look.dark) << "the checked item's icon frame: " << frame;
        menu.close();
        settle();

        QToolButton& button = bar().appearanceButton();
        const QPoint centre = button.rect().center();
        QHelpEvent hover(QEvent::ToolTip, centre, button.mapToGlobal(centre));
        QApplication::sendEvent(&button, &hover);
        settle();
        QWidget* tip = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("QTipLabel") && widget->isVisible()) tip = widget;
        }
        ASSERT_NE(tip, nullptr) << "the button's tool tip is shown";
        const QImage shownTip = tip->grab().toImage();
        const double tipLightness = meanLightnessIn(shownTip, shownTip.rect());
        EXPECT_EQ(isDrawnDark(tipLightness), look.dark) << "the tool tip's mean lightness " << tipLightness;
        EXPECT_EQ(tip->palette().color(QPalette::ToolTipBase), window->palette().color(QPalette::ToolTipBase));
        EXPECT_EQ(tip->palette().color(QPalette::ToolTipText), window->palette().color(QPalette::ToolTipText));
        QToolTip::hideText();
        settle();
    }
}

// The main window over the application's store on a simulated world of its own, with the store's
// clock on the queue's virtual time: what the store spaces by its own clock (the minimum interval
// between two reads of the displays for a window shown) runs without waiting.
class MainWindowOnVirtualTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ulvo::test::useOwnSimulatedWorld(environment, folder.path());
        auto platform = platform::PlatformServices::production();
        ASSERT_TRUE(platform.services) << platform.error.value_or("");
        auto dependencies = ApplicationDependencies::productionStoreDependencies(queue, *platform.services);
        // The queue outlives the store: the store only borrows its clock.
        const std::shared_ptr<Clock> virtualClock(&queue->clock(), [](Clock*) {});
        dependencies.clock = virtualClock;
        dependencies.flightRecorderClock = virtualClock;
        store = DisplayStore::make(std::move(dependencies));
        ASSERT_TRUE(queue->runUntil([this] { return store->state().displays.value().size() == 3; }));
        store->storedSettings().setLanguage(Language::korean);
        queue->runUntilIdle();
        context = std::make_unique<ViewContext>(*queue, *store, platform.services->fileWriter);
        window = std::make_unique<MainWindowView>();
        MainWindowPlatformActions actions;
        actions.readOnboardingCompleted = [] { return true; };
        window->install(*context, std::move(actions));
    }
    void TearDown() override {
        window.reset();
        ulvo::test::processDeferredDeletes();
        context.reset();
        store.reset();
        queue->runUntilIdle();
        environment.restore();
    }
    void settle() {
        queue->runUntilIdle();
        for (int pass = 0; pass < 3; ++pass) QApplication::processEvents();
    }

    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    ulvo::test::TempDir folder;
    std::shared_ptr<ManualMainQueue> queue = std::make_shared<ManualMainQueue>();
    std::shared_ptr<DisplayStore> store;
    std::unique_ptr<ViewContext> context;
    std::unique_ptr<MainWindowView> window;

private:
    ulvo::test::EnvironmentOverrides environment;
};

// A brightness another program (or the keyboard's keys) changed shows in the main window when the
// window is brought to the front again: its activation reads the displays as its opening does,
// no sooner than the store's minimum interval after the last such read.
TEST_F(MainWindowOnVirtualTimeTest, BringingTheWindowToTheFrontShowsABrightnessChangedOutside) {
    window->show();
    window->activateWindow();
    settle();
    ASSERT_TRUE(window->isActiveWindow());
    const auto& displays = store->state().displays.value();
    ASSERT_EQ(store->state().selectedDisplayID.value(), displays[0].id);
    QShortcut& displayPage = window->topBar()->shortcut(mainWindowTaskRouteAllCases[2]);
    emit displayPage.activated();
    settle();
    const auto brightnessShown = [this]() -> std::string {
        auto* page = dynamic_cast<DisplayPageView*>(window->detailForm()->currentPage());
        if (!page || !page->monitorControls().builtInBrightnessRow()) return "";
        return page->monitorControls().builtInBrightnessRow()->displayedValueText().toStdString();
    };
    ASSERT_EQ(brightnessShown(), "75%");
    // The read the opening asked for, and time enough after it.
    queue->advance(5);
    settle();

    const auto changed = platform::sim::runSimulatedWorldCommand({"brightness", "0.2"});
    ASSERT_EQ(changed.exitStatus, 0) << changed.standardError;
    QWidget other;
    other.show();
    other.activateWindow();
    settle();
    ASSERT_FALSE(window->isActiveWindow());
    queue->advance(1);
    settle();
    ASSERT_EQ(brightnessShown(), "75%") << "nothing has read the displays again yet";

    window->activateWindow();
    settle();
    ASSERT_TRUE(window->isActiveWindow());
    // At once, or, when the window's own reading while shown came just before, at the next one
    // the store allows.
    for (int step = 0; step < 10 && brightnessShown() != "20%"; ++step) {
        queue->advance(0.5);
        settle();
    }
    EXPECT_EQ(brightnessShown(), "20%");
}

// A brightness changed outside while the window stays in front shows within a few seconds: the
// shown window reads the displays again by itself, as often as the store lets a view read them.
TEST_F(MainWindowOnVirtualTimeTest, ABrightnessChangedOutsideShowsWhileTheWindowStaysInFront) {
    window->show();
    window->activateWindow();
    settle();
    ASSERT_TRUE(window->isActiveWindow());
    QShortcut& displayPage = window->topBar()->shortcut(mainWindowTaskRouteAllCases[2]);
    emit displayPage.activated();
    settle();
    const auto brightnessShown = [this]() -> std::string {
        auto* page = dynamic_cast<DisplayPageView*>(window->detailForm()->currentPage());
        if (!page || !page->monitorControls().builtInBrightnessRow()) return "";
        return page->monitorControls().builtInBrightnessRow()->displayedValueText().toStdString();
    };
    ASSERT_EQ(brightnessShown(), "75%");
    queue->advance(1);
    settle();

    const auto changed = platform::sim::runSimulatedWorldCommand({"brightness", "0.4"});
    ASSERT_EQ(changed.exitStatus, 0) << changed.standardError;
    for (int second = 0; second < 6 && brightnessShown() != "40%"; ++second) {
        queue->advance(1);
        settle();
        ASSERT_TRUE(window->isActiveWindow());
    }
    EXPECT_EQ(brightnessShown(), "40%");

    // Closed, the window reads nothing more: the store keeps what it last read.
    window->hide();
    settle();
    const auto builtInBrightness = [this]() -> std::optional<double> {
        for (const auto& display : store->state().displays.value()) {
            if (display.isBuiltin) return display.hardwareBrightness;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(builtInBrightness().has_value());
    EXPECT_NEAR(*builtInBrightness(), 0.4, 0.005);
    ASSERT_EQ(platform::sim::runSimulatedWorldCommand({"brightness", "0.6"}).exitStatus, 0);
    queue->advance(12);
    settle();
    ASSERT_TRUE(builtInBrightness().has_value());
    EXPECT_NEAR(*builtInBrightness(), 0.4, 0.005);
}

} // namespace
} // namespace ulvo

namespace ulvo {
namespace {

// A resolution picked, previewed, confirmed and kept on the Display page: the status bar says the
// display mode changed, to what, for its few seconds. The display is read again after the switch
// and the saved colour values are applied once more; that aftermath had taken the bar over
// ("Color values of connected displays reapplied") before the user could read what they did.
TEST_F(MainWindowViewTest, AKeptResolutionChangeIsWhatTheStatusBarSaysNotTheColourReappliedAfterIt) {
    store().storedSettings().setLanguage(Language::english);
    // A saved colour value on every display, so reading the displays again writes them again.
    for (const auto& display : state().displays.value()) {
        store().softwareColor().updateColorAdjustment(display.id,
                                                      [](ColorAdjustment& adjustment) { adjustment.contrast = 1.2; });
    }
    const DisplayID displayID = state().displays.value()[1].id;
    store().setSelectedDisplayID(displayID);
    openWindow();
    pressShortcut(3);
    queue().advance(4.1);
    settle();
    auto* page = dynamic_cast<DisplayPageView*>(window->detailForm()->currentPage());
    ASSERT_NE(page, nullptr);
    const auto currentMode = [&] { return state().displays.value()[1].currentMode; };
    ASSERT_TRUE(currentMode().has_value());
    ChipButton* other = nullptr;
    for (auto* chip : page->resolution().chips()) {
        if (!chip->isChecked() && chip->isEnabled()) other = chip;
    }
    ASSERT_NE(other, nullptr);
    other->click();
    settle();
    page->resolution().previewButton().click();
    settle();
    auto* confirmation = dynamic_cast<DestructiveConfirmationPresenter*>(shownSheet());
    ASSERT_NE(confirmation, nullptr);
    const std::string before = currentMode()->id;
    confirmation->confirmButton().click();
    // The switch, then the full read of the displays and the colour written again after it.
    ASSERT_TRUE(queue().runUntil([&] {
        return currentMode() && currentMode()->id != before &&
               state().statusMessage.value() == "Color values of connected displays reapplied";
    })) << state().statusMessage.value();
    settle();
    window->detailForm()->recoveryPromptOverlay().keepButton().click();
    settle();

    const std::string changed =
        localizedString(Language::english, DDCStoreStatusText::displayModeChanged(currentMode()->label()));
    ASSERT_TRUE(window->statusBar()->isVisible());
    EXPECT_EQ(window->statusBar()->messageLabel().text().toStdString(), changed);
    EXPECT_EQ(changed, "Display mode changed: " + currentMode()->label()) << "in English throughout";
    queue().advance(4.1);
    settle();
    EXPECT_FALSE(window->statusBar()->isVisible()) << "it goes after its few seconds, and the aftermath with it";
}

} // namespace
} // namespace ulvo
