#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/MonitorControls.h"
#include "Services/DisplayStore/PresetsAndScenes.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/SupportChipButton.h"
#include "Views/MainWindow/MainWindowRouteTab.h"
#include "Views/MainWindow/MainWindowTopBar.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/MainWindow/Support/HealthCheckWizardView.h"
#include "Views/Settings/SettingsActionCard.h"
#include "Views/Settings/SettingsFilesCard.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Settings/SettingsFileFakes.h"
#include "Views/Settings/SettingsFilePanels.h"
#include "Views/Support/KeyboardWalk.h"
#include "Views/Support/ReturningUserMainWindow.h"
#include "Support/SanitizedBuild.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using ulvo::test::keyboardStopName;
using ulvo::test::pressKeyOnFocus;
using ulvo::test::keyboardWalkReport;
using ulvo::test::walkByKeyboard;

// Chooses `item` in the pop-up menu a press is about to open, by keys: Down until it is the menu's
// active entry, then Return. The menu runs its own event loop inside the press, so the choice is
// made from a timer that fires in that loop; it reports when no menu opened or the entry was not in it.
void chooseInMenuOpenedNext(const std::string& item, std::shared_ptr<std::string>& outcome) {
    outcome = std::make_shared<std::string>("no menu opened");
    auto tries = std::make_shared<int>(0);
    auto attempt = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> self = attempt;
    *attempt = [item, outcome, tries, self] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            if (++*tries < 50) {
                if (auto again = self.lock()) QTimer::singleShot(0, [again] { (*again)(); });
            }
            return;
        }
        auto press = [menu](int key) {
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(menu, &down);
            QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(menu, &up);
        };
        std::string entries;
        for (QAction* action : menu->actions()) entries += " '" + action->text().toStdString() + "'";
        for (int step = 0; step < menu->actions().size() + 1; ++step) {
            press(Qt::Key_Down);
            if (menu->activeAction() && menu->activeAction()->text().toStdString() == item) {
                *outcome = "";
                press(Qt::Key_Return);
                return;
            }
        }
        *outcome = "the menu has no '" + item + "' among" + entries;
        press(Qt::Key_Escape);
    };
    QTimer::singleShot(0, [keep = attempt] { (*keep)(); });
}

// The window a press opened over `window`: a shown top-level window that hangs from it.
QWidget* dialogOpenedOver(QWidget& window) {
    QWidget* opened = nullptr;
    for (QWidget* candidate : QApplication::topLevelWidgets()) {
        if (candidate == &window || !candidate->isVisible() || !candidate->parentWidget()) continue;
        if (candidate->parentWidget()->window() == &window || window.isAncestorOf(candidate)) opened = candidate;
    }
    return opened;
}

// A stop Tab goes to without pressing it: the one before a control that several rows share the
// name of.
const std::string passedStop = "past:";

class KeyboardDialogWalkTest : public ulvo::test::ComponentViewFixture {
protected:
    void SetUp() override {
        ComponentViewFixture::SetUp();
        ASSERT_TRUE(queue().runUntil([this] { return state().displays.value().size() == 3; }));
        store().storedSettings().setLanguage(Language::english);
        settle();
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

    // Tabs on from the focused control until one whose name holds `name`, and returns it.
    QWidget* tabTo(QWidget& first, const std::string& name) {
        std::vector<std::string> passed;
        std::set<QWidget*> visited;
        for (int step = 0; step < 400; ++step) {
            QWidget* focused = QApplication::focusWidget();
            if (!focused) {
                ADD_FAILURE() << "Tab left no control with the focus";
                return nullptr;
            }
            if (keyboardStopName(*focused).find(name) != std::string::npos) return focused;
            // Around the window once: a control with parts of its own (a time's hours and minutes)
            // keeps the focus for a Tab or two.
            if (step > 0 && focused == &first) break;
            if (visited.insert(focused).second) passed.push_back(keyboardStopName(*focused));
            pressKeyOnFocus(Qt::Key_Tab);
            settle();
        }
        std::string walked;
        for (const auto& stop : passed) walked += "  " + stop + "\n";
        ADD_FAILURE() << "Tab never reached '" << name << "'; it passed:\n" << walked;
        return nullptr;
    }

    // Tabs from `first` to each of `presses` in turn and presses Space on it; the last opens a
    // window, checked the way the pages are checked: the focus is in it, every control is reached
    // by Tab and draws its focus. Escape then closes it and gives the focus back to the control
    // that opened it.
    // With `menuItem`, the last press opens a pop-up menu, in which that entry is chosen by keys.
    void walkDialogOpenedBy(QWidget& window, QWidget& first, const std::vector<std::string>& presses,
                            const std::string& menuItem = {}) {
        first.setFocus(Qt::TabFocusReason);
        settle();
        QWidget* found = nullptr;
        for (const auto& press : presses) {
            const bool passed = press.starts_with(passedStop);
            found = tabTo(first, passed ? press.substr(passedStop.size()) : press);
            if (!found) return;
            if (!passed && &press != &presses.back()) {
                pressKeyOnFocus(Qt::Key_Space);
                settle();
            }
        }
        const std::string openerName = keyboardStopName(*found);

        std::shared_ptr<std::string> menuOutcome;
        if (!menuItem.empty()) chooseInMenuOpenedNext(menuItem, menuOutcome);
        pressKeyOnFocus(Qt::Key_Space);
        settle();
        if (menuOutcome) {
            ASSERT_EQ(*menuOutcome, "") << "Space on " << openerName;
        }
        // A sheet may delete itself once closed: the pointer goes null rather than dangling.
        QPointer<QWidget> dialog = dialogOpenedOver(window);
        ASSERT_NE(dialog, nullptr) << "Space on " << openerName << " opened no window";
        QApplication::setActiveWindow(dialog);
        settle();
        QWidget* inside = QApplication::focusWidget();
        ASSERT_NE(inside, nullptr);
        EXPECT_EQ(inside->window(), dialog)
            << "the focus is in " << keyboardStopName(*inside) << ", not in the window that opened";
        if (inside->window() == dialog) {
            const auto walk = walkByKeyboard(*dialog, *inside, [this] { settle(); });
            EXPECT_TRUE(walk.faults.empty()) << keyboardWalkReport(walk);
            EXPECT_GE(walk.stops.size(), 1u) << keyboardWalkReport(walk);
        }

        pressKeyOnFocus(Qt::Key_Escape);
        settle();
        EXPECT_TRUE(!dialog || !dialog->isVisible()) << "Escape left the window open";
        QApplication::setActiveWindow(&window);
        settle();
        QWidget* back = QApplication::focusWidget();
        ASSERT_NE(back, nullptr) << "no control has the focus after the window closed";
        EXPECT_EQ(keyboardStopName(*back), openerName) << "the focus went elsewhere";
        EXPECT_EQ(back->window(), &window);
    }
};

// Whether `window` shows a control whose name holds `name`.
bool showsStopNamed(QWidget& window, const std::string& name) {
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (control->isVisible() && keyboardStopName(*control).find(name) != std::string::npos) return true;
    }
    return false;
}

// What a first stop of a window is: the first control Tab reaches.
QWidget* firstKeyboardStop(QWidget& window) {
    QWidget* first = window.nextInFocusChain();
    while (first && first != &window && (first->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
        first = first->nextInFocusChain();
    return first;
}

// Every sheet and dialog the main window's pages open, reached and walked by keys alone.
TEST_F(KeyboardDialogWalkTest, TheMainWindowsSheetsAndDialogsAreUsedByKeysAlone) {
    struct Case {
        const char* name;
        MainWindowTaskRoute route;
        int displayIndex;
        std::vector<std::string> presses;
        std::string menuItem = {};
        // The monitor's functions are read before the page opens (its input controls need them).
        bool probesMonitor = false;
        // Where the first press's control is not shown (a row that shows its compact buttons with
        // wider fonts, as a stock Debian's), the same action through the row's menu.
        std::vector<std::string> compactPresses = {};
        std::string compactMenuItem = {};
    };
    store().deskArrangement().saveSetupPreset("Home desk");
    store().presetsAndScenes().saveCustomPreset("Evening", firstDisplayID());
    settle();
    const Case cases[] = {
        {"desk setup review", mainWindowTaskRouteAllCases[1], 0, {"Show Changes"}},
        {"desk setup deletion",
         mainWindowTaskRouteAllCases[1],
         0,
         {"Delete…"},
         {},
         false,
         {passedStop + "Show Changes", "More"},
         "Delete…"},
        {"mode switch confirmation", mainWindowTaskRouteAllCases[2], 1, {"1920 × 1080", "Preview"}},
        {"saved values deletion", mainWindowTaskRouteAllCases[3], 0, {"Delete This Screen"}},
        {"custom preset deletion", mainWindowTaskRouteAllCases[1], 0, {passedStop + "Evening", "More"}, "Delete…"},
        {"custom input sources", mainWindowTaskRouteAllCases[2], 1, {"Manage Custom Inputs…"}, {}, true},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const auto displays = state().displays.value();
        ASSERT_GT(displays.size(), static_cast<size_t>(entry.displayIndex));
        const DisplayID displayID = displays[entry.displayIndex].id;
        if (entry.probesMonitor) {
            store().monitorControls().probeDDC(displayID);
            ASSERT_TRUE(queue().runUntil([&] {
                return state().ddcSnapshots.value().count(displayID) == 1 &&
                       !store().monitorControls().isDDCBusy(displayID);
            }));
        }
        store().setSelectedDisplayID(displayID);
        settle();
        MainWindowView window;
        ulvo::test::showMainWindowForReturningUser(window, *context);
        QApplication::setActiveWindow(&window);
        settle();
        window.topBar()->tab(entry.route).click();
        settle();
        openEverySection(window);
        const bool compact = !entry.compactPresses.empty() && !showsStopNamed(window, entry.presses.front());
        walkDialogOpenedBy(window, window.topBar()->tab(mainWindowTaskRouteAllCases[0]),
                           compact ? entry.compactPresses : entry.presses,
                           compact ? entry.compactMenuItem : entry.menuItem);
    }
}

// A sheet's answer rebuilds the row of the button that opened it while the main window is not
// active, and the window manager may activate the window again before the event loop has shown the
// rebuilt row (so it went on X11 with openbox). The window then passed over its focus control, not
// yet shown, and gave the ring to its first control, the Adjust tab: the ring is back on the
// control that opened the sheet.
TEST_F(KeyboardDialogWalkTest, AWindowActivatedBeforeItsRebuiltRowIsShownGivesTheRingBackToTheOpener) {
    store().deskArrangement().saveSetupPreset("Home desk");
    settle();
    ASSERT_EQ(state().customSetupPresets.value().size(), 1u);
    const QString row = QString::fromStdString("setup-preset-row-" + state().customSetupPresets.value().front().id);
    struct Case {
        const char* name;
        std::string opener;
        int closingKey;
    };
    const Case cases[] = {
        {"review sheet, Escape", "Show Changes", Qt::Key_Escape},
        {"review sheet, Cancel", "Show Changes", Qt::Key_Space},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        MainWindowView window;
        ulvo::test::showMainWindowForReturningUser(window, *context);
        QApplication::setActiveWindow(&window);
        settle();
        window.topBar()->tab(mainWindowTaskRouteAllCases[1]).click();
        settle();
        openEverySection(window);
        QWidget* opener = nullptr;
        for (QWidget* control : window.findChildren<QWidget*>()) {
            QWidget* holder = control->parentWidget() ? control->parentWidget()->parentWidget() : nullptr;
            if (holder && holder->objectName() == row && control->isVisible() &&
                keyboardStopName(*control).find(entry.opener) != std::string::npos)
                opener = control;
        }
        ASSERT_NE(opener, nullptr);
        const std::string openerName = keyboardStopName(*opener);
        window.detailForm()->scrollArea().ensureWidgetVisible(opener);
        opener->setFocus(Qt::TabFocusReason);
        settle();
        pressKeyOnFocus(Qt::Key_Space);
        settle();
        QPointer<QWidget> sheet = dialogOpenedOver(window);
        ASSERT_NE(sheet, nullptr);
        QApplication::setActiveWindow(sheet);
        settle();
        pressKeyOnFocus(entry.closingKey);
        // The answer's render, then the window manager's activation, then the event loop.
        queue().runUntilIdle();
        ASSERT_TRUE(!sheet || !sheet->isVisible());
        QApplication::setActiveWindow(&window);
        settle();
        QWidget* back = QApplication::focusWidget();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(keyboardStopName(*back), openerName) << "the ring went elsewhere";
        EXPECT_TRUE(back->isVisible());
    }
}

// A mode switch confirmed by keys alone: Return on the focused confirm button switches (it had
// cancelled, silently), and the keyboard stays in the page where the user acted (it had jumped to
// the Adjust tab); Return at once on the opened dialog cancels.
TEST_F(KeyboardDialogWalkTest, ReturnOnTheFocusedConfirmButtonSwitchesTheModeAndTheFocusStaysInThePage) {
    const auto displays = state().displays.value();
    ASSERT_GT(displays.size(), 1u);
    const DisplayID displayID = displays[1].id;
    store().setSelectedDisplayID(displayID);
    settle();
    const auto currentModeID = [this, displayID] {
        for (const auto& display : state().displays.value()) {
            if (display.id == displayID && display.currentMode) return display.currentMode->id;
        }
        return std::string();
    };
    // The display's current mode arrives with a refresh; compared before it, any later read differs.
    ASSERT_TRUE(queue().runUntil([&] { return !currentModeID().empty(); }));
    for (const bool confirmWithTab : {false, true}) {
        SCOPED_TRACE(confirmWithTab ? "Tab to the confirm button, Return" : "Return at once");
        const std::string before = currentModeID();
        MainWindowView window;
        ulvo::test::showMainWindowForReturningUser(window, *context);
        QApplication::setActiveWindow(&window);
        settle();
        window.topBar()->tab(mainWindowTaskRouteAllCases[2]).click();
        settle();
        QWidget& first = window.topBar()->tab(mainWindowTaskRouteAllCases[0]);
        first.setFocus(Qt::TabFocusReason);
        settle();
        const std::string chosen = before.find("1920") == std::string::npos ? "1920 × 1080" : "1280";
        QWidget* chip = tabTo(first, chosen);
        ASSERT_NE(chip, nullptr);
        pressKeyOnFocus(Qt::Key_Space);
        settle();
        QWidget* preview = tabTo(first, "Preview");
        ASSERT_NE(preview, nullptr);
        pressKeyOnFocus(Qt::Key_Space);
        settle();
        QPointer<QWidget> dialog = dialogOpenedOver(window);
        ASSERT_NE(dialog, nullptr);
        QApplication::setActiveWindow(dialog);
        settle();
        if (confirmWithTab) pressKeyOnFocus(Qt::Key_Tab);
        pressKeyOnFocus(Qt::Key_Return);
        settle();
        EXPECT_TRUE(!dialog || !dialog->isVisible()) << "Return left the dialog open";
        if (confirmWithTab) {
            EXPECT_TRUE(queue().runUntil([&] { return currentModeID() != before; })) << "the mode did not switch";
        } else {
            for (int round = 0; round < 4; ++round) settle();
            EXPECT_EQ(currentModeID(), before) << "Return at once switched";
        }
        QApplication::setActiveWindow(&window);
        // Switched, the ring is back on the resolution the user chose; cancelled, on Preview.
        const std::string where = confirmWithTab ? chosen : "Preview";
        QWidget* viewport = window.detailForm()->scrollArea().viewport();
        const auto inView = [viewport](QWidget& control) {
            return viewport->rect().contains(QRect(control.mapTo(viewport, QPoint(0, 0)), control.size()));
        };
        // The display is read again after the switch on a worker thread, the page is laid out anew
        // and the row is brought into view after that: waited for rather than counted in turns of
        // the event loop, which a slower build (the sanitized one) needs more of. A row that never
        // comes into view fails below once the bound has passed.
        (void)queue().runUntil(
            [&] {
                settle();
                QWidget* focused = QApplication::focusWidget();
                return focused && keyboardStopName(*focused).find(where) != std::string::npos && inView(*focused);
            },
            ulvo::test::boundForThisBuild(std::chrono::milliseconds(10000)), std::chrono::milliseconds(20));
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the focus";
        EXPECT_TRUE(window.detailForm()->scrollArea().isAncestorOf(focused))
            << "the focus went to " << keyboardStopName(*focused);
        EXPECT_NE(keyboardStopName(*focused).find(where), std::string::npos)
            << "the focus went to " << keyboardStopName(*focused) << ", not to " << where;
        // In view: inside the page's visible part.
        EXPECT_TRUE(inView(*focused)) << keyboardStopName(*focused) << " is out of view";
    }
}

// The health check opens inside the Support page, under its details: reached by Tab, opened with
// Space, and every control in it is a Tab stop that is on screen and draws its focus; Space on the
// details closes it again, and the focus stays there.
TEST_F(KeyboardDialogWalkTest, TheHealthCheckIsOpenedAndWalkedByKeysAlone) {
    MainWindowView window;
    ulvo::test::showMainWindowForReturningUser(window, *context);
    QApplication::setActiveWindow(&window);
    settle();
    window.topBar()->tab(mainWindowTaskRouteAllCases[3]).click();
    settle();
    QWidget& first = window.topBar()->tab(mainWindowTaskRouteAllCases[0]);
    first.setFocus(Qt::TabFocusReason);
    settle();
    QWidget* details = tabTo(first, "Support status details");
    ASSERT_NE(details, nullptr);
    HealthCheckWizardView* wizard = nullptr;
    for (auto* widget : window.findChildren<QWidget*>()) {
        if (auto* found = dynamic_cast<HealthCheckWizardView*>(widget)) wizard = found;
    }
    ASSERT_NE(wizard, nullptr);
    ASSERT_FALSE(wizard->isVisible()) << "the health check starts closed";
    // The opening and closing are drawn at once rather than over the animation's real time.
    for (auto* widget : window.findChildren<QWidget*>()) {
        if (auto* group = dynamic_cast<DisclosureGroup*>(widget); group && group->isAncestorOf(wizard))
            group->setAnimationDuration(0);
    }
    pressKeyOnFocus(Qt::Key_Space);
    settle();
    ASSERT_TRUE(wizard->isVisible()) << "Space on the details did not open the health check";
    ASSERT_FALSE(wizard->actionButtons().empty());

    const auto walk = walkByKeyboard(window, *details, [this] { settle(); });
    EXPECT_TRUE(walk.faults.empty()) << keyboardWalkReport(walk);
    std::vector<QWidget*> inWizard;
    for (QWidget* control : wizard->findChildren<QWidget*>()) {
        if (control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            inWizard.push_back(control);
    }
    for (QWidget* control : inWizard) {
        const std::string name = keyboardStopName(*control);
        EXPECT_NE(std::find(walk.stops.begin(), walk.stops.end(), name), walk.stops.end())
            << name << " is not a Tab stop\n"
            << keyboardWalkReport(walk);
    }
    const auto enabledActions = std::count_if(wizard->actionButtons().begin(), wizard->actionButtons().end(),
                                              [](const QAbstractButton* action) { return action->isEnabled(); });
    EXPECT_GT(enabledActions, 0) << "the health check offers nothing to press";

    details->setFocus(Qt::TabFocusReason);
    settle();
    pressKeyOnFocus(Qt::Key_Space);
    settle();
    EXPECT_FALSE(wizard->isVisible()) << "Space on the details left the health check open";
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(keyboardStopName(*QApplication::focusWidget()), keyboardStopName(*details));
}

// The settings window's sheets (the report previews, the import preview) and its confirmations.
TEST_F(KeyboardDialogWalkTest, TheSettingsWindowsSheetsAndDialogsAreUsedByKeysAlone) {
    ulvo::test::TempDir files;
    const std::filesystem::path exported = files / "Ulvo-Settings.json";
    struct Case {
        const char* opener;
        // What the window needs before the opener is there or does something: a protected layout
        // for its confirmations, a settings file the open panel answers with for the import.
        std::function<void(SettingsView&)> prepare;
    };
    const auto withProtectedLayout = [this](SettingsView&) {
        store().deskArrangement().saveProtectedDisplayLayout();
        settle();
    };
    const Case cases[] = {
        {"Preview Report", {}},
        {"Reset All", {}},
        {"Preview Monitor Compatibility Table", {}},
        {"Save Baseline Again", withProtectedLayout},
        {"Delete Protected Layout", withProtectedLayout},
        {"Import",
         [&](SettingsView& settings) {
             SettingsFilesCard* card = nullptr;
             for (auto* widget : settings.findChildren<QWidget*>()) {
                 if (auto* found = dynamic_cast<SettingsFilesCard*>(widget)) card = found;
             }
             ASSERT_NE(card, nullptr);
             auto panels = std::make_unique<ulvo::test::FakeSettingsFilePanels>();
             panels->saveAnswers.push_back(exported);
             panels->openAnswers.push_back(exported);
             card->setFilePanels(std::move(panels));
             card->exportAction().button().click();
             settle();
             ASSERT_TRUE(std::filesystem::exists(exported));
         }},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.opener);
        SettingsView settings(*context, [] {});
        settings.resize(780, 640);
        settings.show();
        QApplication::setActiveWindow(&settings);
        settle();
        if (entry.prepare) entry.prepare(settings);
        openEverySection(settings);
        QWidget* first = firstKeyboardStop(settings);
        ASSERT_NE(first, nullptr);
        walkDialogOpenedBy(settings, *first, {entry.opener});
        store().deskArrangement().clearProtectedDisplayLayout();
        settle();
    }
}

} // namespace
} // namespace ulvo
