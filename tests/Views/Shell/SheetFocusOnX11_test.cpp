#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Models/Layout/DisplayLayoutDrift.h"
#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/MonitorControls.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Support/BackgroundProcess.h"
#include "Support/RunCommand.h"
#include "Support/SanitizedBuild.h"
#include "Support/TempDir.h"
#include "Support/XvfbKeyboardServer.h"
#include "Support/XvfbTestCopy.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/FocusRing.h"
#include "Views/Components/AdjustmentNudgeButton.h"
#include "Views/Components/NativeSliderRow.h"
#include "Views/Components/RecentChangeRecoveryPromptView.h"
#include "Views/MainWindow/Adjust/AdjustFineTuningCardBodies.h"
#include "Views/MainWindow/Adjust/AdjustFineTuningCards.h"
#include "Views/MainWindow/Adjust/AdjustPageView.h"
#include "Views/MainWindow/Adjust/AdjustSecondaryControls.h"
#include "Views/MainWindow/Display/DisplayPageView.h"
#include "Views/MainWindow/DisplayReferenceCard.h"
#include "Views/MainWindow/Display/DisplayResolutionSection.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/MainWindowRouteTab.h"
#include "Views/MainWindow/MainWindowTopBar.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/Settings/SettingsDisplayCard.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Support/KeyboardWalk.h"
#include "Views/Support/ReturningUserMainWindow.h"
#include "Views/Support/SimulatedDisplayMove.h"

namespace ulvo {
namespace {

// Set for the copy of this test executable that runs inside the private X server.
constexpr const char* sheetFocusOnX11Variable = "ULVO_SHEET_FOCUS_ON_X11";

// The keys typed, by their X keysyms.
constexpr std::uint32_t sheetFocusSpaceKey = 0x0020;
constexpr std::uint32_t sheetFocusEscapeKey = 0xff1b;
constexpr std::uint32_t sheetFocusTabKey = 0xff09;
constexpr std::uint32_t sheetFocusReturnKey = 0xff0d;
constexpr std::uint32_t sheetFocusDigitOneKey = 0x0031;
// X's modifier bit of the Control keys.
constexpr std::uint32_t sheetFocusControlModifier = 1u << 2;

// The path of `program` on PATH, or empty.
std::string sheetFocusProgramPath(const std::string& program) {
    const auto found = ulvo::test::runCommand({"/bin/sh", "-c", "command -v " + program});
    if (found.exitStatus != 0) return {};
    std::string path = found.standardOutput;
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    return path;
}

// Which control a window's focus is on, as a user tells it: the row it stands in and what it says.
std::string sheetFocusPlace(QWidget& control) {
    QWidget* row = control.parentWidget();
    while (row && row->objectName().isEmpty()) row = row->parentWidget();
    return (row ? row->objectName().toStdString() + " / " : std::string()) + ulvo::test::keyboardStopName(control);
}

// Which of the keys typed last the application has been handed: the server takes a typed key at
// once, but the application reads it later, and a key checked before it arrived (or several that
// arrived at once) would be counted against a window still moving.
class SheetFocusKeyArrivals final : public QObject {
public:
    void expect(std::uint32_t keysym) {
        keysym_ = keysym;
        pressed_ = released_ = false;
    }
    bool pressed() const { return pressed_; }
    bool released() const { return released_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride || type == QEvent::KeyRelease) {
            // The window system's key, by its X keysym.
            if (static_cast<QKeyEvent*>(event)->nativeVirtualKey() == keysym_) {
                if (type == QEvent::KeyRelease) {
                    released_ = true;
                } else {
                    pressed_ = true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::uint32_t keysym_ = 0;
    bool pressed_ = false;
    bool released_ = false;
};

// What a typed key is waited for: its press and its release (Space presses a button when it is
// let go), or its press alone where the press closes the window and its release goes elsewhere.
enum class SheetFocusKeyWait { pressAndRelease, pressOnly };

// The main window's sheets and dialogs under a real window manager (openbox on Xvfb), driven by
// keys typed on the X server's keyboard: the window manager, not the test, activates each window
// as it opens and closes, so the main window gets the keyboard back when its answer has already
// rebuilt the row of the button that opened it.
class SheetFocusOnX11 : public ulvo::test::ComponentViewFixture {
protected:
    void SetUp() override {
        if (!ulvo::test::runsInsideXvfbCopy(sheetFocusOnX11Variable)) {
            GTEST_SKIP() << "runs only inside the X server that SheetFocusOnX11Server starts";
        }
        ComponentViewFixture::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_TRUE(queue().runUntil([this] { return state().displays.value().size() == 3; }));
        store().storedSettings().setLanguage(Language::english);
        std::filesystem::create_directories(folder_ / "openbox");
        windowManager_ = std::make_unique<ulvo::test::BackgroundProcess>(
            std::vector<std::string>{sheetFocusProgramPath("openbox")},
            std::map<std::string, std::string>{{"DISPLAY", display()}, {"HOME", folder_.path().string()}},
            folder_ / "openbox");
        // openbox names itself on the root window once it manages the screen.
        xprop_ = sheetFocusProgramPath("xprop");
        std::string rootSays;
        ASSERT_TRUE(pumpUntil([&] {
            const auto asked =
                ulvo::test::runCommand({xprop_, "-root", "_NET_SUPPORTING_WM_CHECK"}, {{"DISPLAY", display()}});
            rootSays = asked.standardOutput + asked.standardError;
            // A window manager that ended will never say so: the wait ends with the reason.
            return rootSays.find("window id") != std::string::npos || !windowManager_->running();
        }));
        ASSERT_TRUE(windowManager_->running()) << "openbox ended: " << windowManager_->standardError();
        ASSERT_NE(rootSays.find("window id"), std::string::npos)
            << "openbox never managed the screen: " << rootSays << windowManager_->standardError();
        keyboard_ = std::make_unique<ulvo::test::OtherX11KeyboardClient>(display());
        ASSERT_TRUE(keyboard_->connected());
        std::string why;
        ASSERT_TRUE(keyboard_->canType(&why)) << why;
        QApplication::instance()->installEventFilter(&arrivals_);
    }
    void TearDown() override {
        QApplication::instance()->removeEventFilter(&arrivals_);
        keyboard_.reset();
        if (windowManager_) {
            EXPECT_TRUE(windowManager_->running()) << windowManager_->standardError();
        }
        windowManager_.reset();
        ComponentViewFixture::TearDown();
    }

    static std::string display() { return qEnvironmentVariable("DISPLAY").toStdString(); }

    // Runs the store's tasks and the window system's events, as the interface's one event loop
    // does, until `done` holds; false when it still does not after a generous bound.
    bool pumpUntil(const std::function<bool()>& done) {
        return queue().runUntil(
            [&] {
                QApplication::processEvents(QEventLoop::AllEvents, 10);
                return done();
            },
            ulvo::test::boundForThisBuild(std::chrono::milliseconds(15000)), std::chrono::milliseconds(10));
    }
    // A few more turns of both, for what the last event started.
    void settle() {
        for (int turn = 0; turn < 6; ++turn) {
            queue().runUntilIdle();
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    // Types `keysym` on the server's keyboard, and waits until the application has been handed it
    // and has acted on it: the key goes where the window manager put the focus.
    void type(std::uint32_t keysym, std::uint32_t modifiers = 0,
              SheetFocusKeyWait wait = SheetFocusKeyWait::pressAndRelease) {
        arrivals_.expect(keysym);
        ASSERT_TRUE(keyboard_->type(keysym, modifiers));
        ASSERT_TRUE(pumpUntil([&] {
            return arrivals_.pressed() && (wait == SheetFocusKeyWait::pressOnly || arrivals_.released());
        })) << "the key 0x"
            << std::hex << keysym << " never reached the application";
    }
    // Asks the window manager to activate `window` as a click in a taskbar does, once it has taken
    // the window in, and waits until it says the window is active and the window has the focus.
    // False when that does not happen within the bound.
    bool activate(QWidget& window) {
        const auto id = static_cast<unsigned long>(window.winId());
        if (!pumpUntil([&] { return keyboard_->isManaged(id); })) return false;
        if (!keyboard_->askToActivate(id)) return false;
        return pumpUntil(
            [&] { return keyboard_->activeWindow() == id && QApplication::activeWindow() == &window; });
    }

    const ulvo::test::TempDir folder_;
    std::string xprop_;
    std::unique_ptr<ulvo::test::BackgroundProcess> windowManager_;
    std::unique_ptr<ulvo::test::OtherX11KeyboardClient> keyboard_;
    SheetFocusKeyArrivals arrivals_;
};

// The shown top-level window that hangs from `window`.
QWidget* sheetOpenedOver(QWidget& window) {
    for (QWidget* candidate : QApplication::topLevelWidgets()) {
        if (candidate != &window && candidate->isVisible() && candidate->parentWidget() &&
            candidate->parentWidget()->window() == &window)
            return candidate;
    }
    return nullptr;
}

// Space on a control that opens a sheet or a confirmation, then the sheet closed by Escape or by
// its focused Cancel: the ring is back on that control once the window manager has activated the
// main window again. How soon it does so against the render the sheet's answer asked for varies
// from run to run; the order that lost the focus to the Adjust tab (activated before the rebuilt
// row was shown) is held step by step by KeyboardDialogWalkTest.
TEST_F(SheetFocusOnX11, ClosingASheetPutsTheFocusBackOnTheControlThatOpenedIt) {
    store().deskArrangement().saveSetupPreset("Home desk");
    store().deskArrangement().saveDisplayGroup("Desk pair");
    queue().runUntilIdle();
    ASSERT_EQ(state().customSetupPresets.value().size(), 1u);
    ASSERT_EQ(state().customDisplayGroups.value().size(), 1u);
    const std::string setup = "setup-preset-row-" + state().customSetupPresets.value().front().id;
    const std::string group = "display-group-" + state().customDisplayGroups.value().front().id;
    struct Case {
        const char* name;
        MainWindowTaskRoute route;
        int displayIndex;
        // The control that opens the sheet, by its row's name and what it says.
        std::string row;
        std::string says;
        std::uint32_t closingKey;
        // The monitor's functions are read before the page opens (its input controls need them).
        bool probesMonitor = false;
    };
    const Case cases[] = {
        {"desk setup review, Escape", mainWindowTaskRouteAllCases[1], 0, setup, "Show Changes", sheetFocusEscapeKey},
        {"desk setup review, Cancel", mainWindowTaskRouteAllCases[1], 0, setup, "Show Changes", sheetFocusSpaceKey},
        {"desk setup deletion, Escape", mainWindowTaskRouteAllCases[1], 0, setup, "Delete", sheetFocusEscapeKey},
        {"display group deletion, Cancel", mainWindowTaskRouteAllCases[1], 0, group, "Delete", sheetFocusSpaceKey},
        {"custom input sources, Escape", mainWindowTaskRouteAllCases[2], 1, "", "Manage Custom Inputs",
         sheetFocusEscapeKey, true},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const DisplayID displayID = state().displays.value()[entry.displayIndex].id;
        if (entry.probesMonitor) {
            store().monitorControls().probeDDC(displayID);
            ASSERT_TRUE(queue().runUntil([&] {
                return state().ddcSnapshots.value().count(displayID) == 1 &&
                       !store().monitorControls().isDDCBusy(displayID);
            }));
        }
        store().setSelectedDisplayID(displayID);
        MainWindowView window;
        ulvo::test::showMainWindowForReturningUser(window, *context);
        // Wide enough for a desk setup's row to show every button beside its name, whatever fonts
        // the machine draws with (the compact row keeps Delete in its menu).
        window.resize(1200, 800);
        ASSERT_TRUE(activate(window))
            << "the window manager never activated the main window";
        window.topBar()->tab(entry.route).click();
        settle();
        ulvo::test::openEveryDisclosure(window, [this] { settle(); });

        QWidget* opener = nullptr;
        for (QWidget* control : window.findChildren<QWidget*>()) {
            if (!control->isVisible() || !control->isEnabled() || control->focusPolicy() == Qt::NoFocus) continue;
            const std::string place = sheetFocusPlace(*control);
            if (place.find(entry.row) != std::string::npos && place.find(entry.says) != std::string::npos)
                opener = control;
        }
        ASSERT_NE(opener, nullptr) << "no control of " << entry.row << " says " << entry.says;
        const std::string openerPlace = sheetFocusPlace(*opener);
        window.detailForm()->scrollArea().ensureWidgetVisible(opener);
        opener->setFocus(Qt::TabFocusReason);
        settle();

        type(sheetFocusSpaceKey);
        QPointer<QWidget> sheet;
        ASSERT_TRUE(pumpUntil([&] {
            sheet = sheetOpenedOver(window);
            return sheet && QApplication::activeWindow() == sheet;
        })) << "Space on " << openerPlace << " opened no window that became active";
        settle();
        // Escape closes the sheet as it is pressed, and its release goes to whatever has the
        // keyboard next; Space on Cancel closes it when let go.
        type(entry.closingKey, 0,
             entry.closingKey == sheetFocusEscapeKey ? SheetFocusKeyWait::pressOnly
                                                     : SheetFocusKeyWait::pressAndRelease);
        ASSERT_TRUE(pumpUntil([&] {
            return (!sheet || !sheet->isVisible()) && QApplication::activeWindow() == &window &&
                   QApplication::focusWidget() != nullptr;
        })) << "the sheet did not close, or the main window was not activated again";
        settle();

        QWidget* back = QApplication::focusWidget();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->window(), &window);
        EXPECT_TRUE(back->isVisible());
        EXPECT_EQ(sheetFocusPlace(*back), openerPlace) << "the focus went elsewhere";
    }
}

// Whether `control` is wholly inside the visible part of the window's page.
bool sheetFocusInView(MainWindowView& window, QWidget& control) {
    QWidget* viewport = window.detailForm()->scrollArea().viewport();
    return control.isVisible() &&
           viewport->rect().contains(QRect(control.mapTo(viewport, QPoint(0, 0)), control.size()));
}

// Every page opens at its top, whether its tab is clicked or Ctrl+1..4 is typed, in both
// languages: the Display page of a monitor had opened scrolled to "Monitor Controls", with the
// monitor's feature card above it ("Features Available on This Monitor", "Check Availability")
// out of view.
TEST_F(SheetFocusOnX11, EveryPageOpensAtItsTop) {
    store().setSelectedDisplayID(state().displays.value()[1].id);
    for (const Language language : {Language::english, Language::korean}) {
        SCOPED_TRACE(language == Language::english ? "English" : "Korean");
        store().storedSettings().setLanguage(language);
        queue().runUntilIdle();
        MainWindowView window;
        ulvo::test::showMainWindowForReturningUser(window, *context);
        // Short enough that every page scrolls.
        window.resize(900, 560);
        ASSERT_TRUE(activate(window))
            << "the window manager never activated the main window";
        settle();
        // Each page in turn, by its tab and by its key, the Display page from every other page.
        const int routes[] = {2, 0, 2, 1, 2, 3, 2};
        for (int step = 0; step < static_cast<int>(std::size(routes)); ++step) {
            const int route = routes[step];
            const bool byKey = step % 2 == 0;
            SCOPED_TRACE("page " + std::to_string(route + 1) + (byKey ? " by Ctrl+number" : " by its tab"));
            if (byKey) {
                type(sheetFocusDigitOneKey + static_cast<std::uint32_t>(route), sheetFocusControlModifier);
            } else {
                window.topBar()->tab(mainWindowTaskRouteAllCases[static_cast<std::size_t>(route)]).click();
            }
            ASSERT_TRUE(pumpUntil([&] {
                return window.detailForm() && window.detailForm()->currentRoute() == mainWindowTaskRouteAllCases[route];
            })) << "the page did not open";
            // As the interface's one event loop runs them: what Qt posted (the new page's showing)
            // before the tasks posted after it (the scroll to the section the tab asked for).
            for (int turn = 0; turn < 6; ++turn) {
                QApplication::processEvents(QEventLoop::AllEvents, 10);
                queue().runUntilIdle();
            }
            QScrollArea& page = window.detailForm()->scrollArea();
            EXPECT_EQ(page.verticalScrollBar()->value(), 0) << "opened scrolled down";
            if (mainWindowTaskRouteAllCases[route] != MainWindowTaskRoute::display) continue;
            // A page longer than the window, so that opening it scrolled would show.
            QWidget* header = window.detailForm()->sectionAnchor(MainWindowTarget::displayMonitorControls);
            ASSERT_NE(header, nullptr);
            ASSERT_GT(page.verticalScrollBar()->maximum(), header->mapTo(page.widget(), QPoint(0, 0)).y())
                << "the page does not scroll as far as its monitor controls";
            // On screen: the monitor's feature card's title and its button, at the top of the page.
            const QString title = context->text("이 모니터에서 쓸 수 있는 기능");
            const QString check = context->text("가능 여부 확인");
            QWidget* titleLabel = nullptr;
            QWidget* checkButton = nullptr;
            for (QWidget* shown : window.detailForm()->currentPage()->findChildren<QWidget*>()) {
                if (auto* label = qobject_cast<QLabel*>(shown); label && label->text() == title) titleLabel = label;
                if (auto* button = qobject_cast<QAbstractButton*>(shown); button && button->text() == check)
                    checkButton = button;
            }
            ASSERT_NE(titleLabel, nullptr) << title.toStdString() << " is not on the page";
            EXPECT_TRUE(sheetFocusInView(window, *titleLabel)) << title.toStdString() << " is out of view";
            if (checkButton) {
                EXPECT_TRUE(sheetFocusInView(window, *checkButton)) << check.toStdString();
            }
        }
    }
}

// A resolution switched by keys alone on the Display page (Space on a resolution, Preview, Tab to
// the confirmation's Change, Return), then kept or undone from the offer under the page by Tab
// and Space: kept, the ring goes back to the resolution chosen; undone, to the resolution given
// back, which the display shows again; in view either way. It had gone to "Advanced Display
// Details", the control drawn last before the offer, and after Undo to the resolution undone.
TEST_F(SheetFocusOnX11, KeepingOrUndoingAResolutionPutsTheRingOnTheResolutionShown) {
    const DisplayID displayID = state().displays.value()[1].id;
    store().setSelectedDisplayID(displayID);
    const auto currentModeID = [&] {
        for (const auto& display : state().displays.value())
            if (display.id == displayID && display.currentMode) return display.currentMode->id;
        return std::string();
    };
    ASSERT_TRUE(pumpUntil([&] { return !currentModeID().empty(); }));
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "Keep This Setting" : "Undo");
        const std::string before = currentModeID();
        MainWindowView window;
        ulvo::test::showMainWindowForReturningUser(window, *context);
        window.resize(1000, 700);
        ASSERT_TRUE(activate(window))
            << "the window manager never activated the main window";
        window.topBar()->tab(mainWindowTaskRouteAllCases[2]).click();
        settle();
        auto* page = dynamic_cast<DisplayPageView*>(window.detailForm()->currentPage());
        ASSERT_NE(page, nullptr);
        DisplayResolutionSection& resolution = page->resolution();
        const std::string current = resolution.currentValueLabel().text().toStdString();
        ChipButton* chip = nullptr;
        for (ChipButton* candidate : resolution.chips()) {
            if (!chip && candidate->isEnabled() && candidate->text().toStdString() != current) chip = candidate;
        }
        ASSERT_NE(chip, nullptr) << "no other resolution to choose";
        const std::string chosen = chip->text().toStdString();
        window.detailForm()->scrollArea().ensureWidgetVisible(chip);
        chip->setFocus(Qt::TabFocusReason);
        settle();
        type(sheetFocusSpaceKey);
        ASSERT_TRUE(pumpUntil([&] { return resolution.previewButton().isEnabled(); })) << "Space picked nothing";
        window.detailForm()->scrollArea().ensureWidgetVisible(&resolution.previewButton());
        resolution.previewButton().setFocus(Qt::TabFocusReason);
        settle();
        type(sheetFocusSpaceKey);
        QPointer<QWidget> dialog;
        ASSERT_TRUE(pumpUntil([&] {
            dialog = sheetOpenedOver(window);
            return dialog && QApplication::activeWindow() == dialog;
        })) << "Preview opened no confirmation that became active";
        settle();
        type(sheetFocusTabKey);
        ASSERT_TRUE(QApplication::focusWidget() && QApplication::focusWidget()->window() == dialog.data())
            << "Tab left the confirmation";
        // Return confirms as it is pressed and closes the confirmation; its release goes elsewhere.
        type(sheetFocusReturnKey, 0, SheetFocusKeyWait::pressOnly);
        RecentChangeRecoveryPromptView& offer = window.detailForm()->recoveryPromptOverlay();
        // The switch: the display read again, the offer under the page shrinking it, the ring back
        // on the chosen resolution, in view, once the page has been laid out again. No key is
        // counted against the page before it stands still.
        const auto ringOn = [&](const std::string& label) {
            QWidget* focused = QApplication::focusWidget();
            return focused && focused->window() == &window && sheetFocusPlace(*focused).find(label) != std::string::npos &&
                   sheetFocusInView(window, *focused);
        };
        ASSERT_TRUE(pumpUntil([&] {
            return currentModeID() != before && offer.isVisible() && QApplication::activeWindow() == &window &&
                   ringOn(chosen);
        })) << "the mode did not switch, no offer to undo it appeared, or the ring is not on "
            << chosen << " in view";

        // Tab on to the offer's button, as a keyboard user reaches it: one key at a time, each
        // handled before the next.
        QPushButton& answer = keep ? offer.keepButton() : offer.undoButton();
        std::string passed;
        for (int press = 0; press < 60 && QApplication::focusWidget() != &answer; ++press) {
            type(sheetFocusTabKey);
            if (QWidget* stop = QApplication::focusWidget()) passed += "\n  " + sheetFocusPlace(*stop);
        }
        ASSERT_EQ(QApplication::focusWidget(), &answer)
            << "Tab never reached " << answer.text().toStdString() << "; it passed:" << passed;
        type(sheetFocusSpaceKey);
        ASSERT_TRUE(pumpUntil([&] { return !offer.isVisible(); })) << "the offer stayed";
        if (!keep) {
            ASSERT_TRUE(pumpUntil([&] { return currentModeID() == before; })) << "Undo did not switch back";
        }
        // Kept, the ring is on the resolution chosen; undone, on the one given back, which the
        // display shows again. The display is read again and the page laid out anew before the
        // ring settles.
        const std::string expected = keep ? chosen : current;
        (void)pumpUntil([&] { return ringOn(expected); });
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the focus";
        EXPECT_NE(sheetFocusPlace(*focused).find(expected), std::string::npos)
            << "the ring went to " << sheetFocusPlace(*focused) << ", not to " << expected;
        EXPECT_TRUE(sheetFocusInView(window, *focused)) << sheetFocusPlace(*focused) << " is out of view";
        window.close();
        settle();
    }
}

// Restore Layout in the settings window pressed by keys and confirmed, then undone from the
// window's recovery card by Tab and Space: the ring goes back to Restore Layout, in view, once the
// displays have moved back and it can be pressed again. It had jumped to "Reset All" at the foot
// of the window, where Space opens the reset confirmation.
TEST_F(SheetFocusOnX11, UndoingARestoreInTheSettingsWindowPutsTheRingBackOnRestoreLayout) {
    store().deskArrangement().saveProtectedDisplayLayout();
    queue().runUntilIdle();
    ASSERT_TRUE(state().protectedDisplayLayout.value().has_value());
    const auto drifted = [this] { return !store().deskArrangement().protectedDisplayLayoutDrift().empty(); };
    ASSERT_TRUE(ulvo::test::moveSimulatedDisplayFromOutside(state().displays.value().at(1)));
    store().refresh(RefreshIntent::explicitUserRefresh);
    ASSERT_TRUE(pumpUntil(drifted)) << "the store never saw the display moved";

    SettingsView settings(*context, [] {});
    settings.resize(780, 640);
    settings.show();
    ASSERT_TRUE(activate(settings)) << "the window manager never activated the settings window";
    settle();
    QPushButton& restore = settings.displayCard().restoreLayoutButton();
    ASSERT_TRUE(pumpUntil([&] { return restore.isVisible() && restore.isEnabled(); })) << "Restore Layout is off";
    settings.scrollArea().ensureWidgetVisible(&restore);
    restore.setFocus(Qt::TabFocusReason);
    settle();
    type(sheetFocusSpaceKey);
    QPointer<QWidget> dialog;
    ASSERT_TRUE(pumpUntil([&] {
        dialog = sheetOpenedOver(settings);
        return dialog && QApplication::activeWindow() == dialog;
    })) << "Restore Layout opened no confirmation that became active";
    type(sheetFocusTabKey);
    ASSERT_TRUE(QApplication::focusWidget() && QApplication::focusWidget()->window() == dialog.data())
        << "Tab left the confirmation";
    type(sheetFocusReturnKey, 0, SheetFocusKeyWait::pressOnly);
    RecentChangeRecoveryPromptView& offer = settings.recoveryPrompt();
    ASSERT_TRUE(pumpUntil([&] {
        return !drifted() && offer.isVisible() && QApplication::activeWindow() == &settings &&
               QApplication::focusWidget() != nullptr;
    })) << "the layout was not restored, or no offer to undo it appeared";

    std::string passed;
    for (int press = 0; press < 150 && QApplication::focusWidget() != &offer.undoButton(); ++press) {
        type(sheetFocusTabKey);
        if (QWidget* stop = QApplication::focusWidget()) passed += "\n  " + sheetFocusPlace(*stop);
    }
    ASSERT_EQ(QApplication::focusWidget(), &offer.undoButton()) << "Tab never reached Undo; it passed:" << passed;
    type(sheetFocusSpaceKey);
    ASSERT_TRUE(pumpUntil([&] { return !offer.isVisible() && drifted() && restore.isEnabled(); }))
        << "Undo did not move the display back";
    QWidget* viewport = settings.scrollArea().viewport();
    const auto inView = [viewport](QWidget& control) {
        return control.isVisible() &&
               viewport->rect().contains(QRect(control.mapTo(viewport, QPoint(0, 0)), control.size()));
    };
    (void)pumpUntil([&] { return QApplication::focusWidget() == &restore && inView(restore); });
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "nothing has the focus";
    EXPECT_EQ(focused, &restore) << "the ring went to " << sheetFocusPlace(*focused);
    EXPECT_TRUE(inView(*focused)) << sheetFocusPlace(*focused) << " is out of view";
    EXPECT_EQ(sheetOpenedOver(settings), nullptr) << "a confirmation opened";
}

// Reset Tone pressed by keys (contrast raised by its "+", then Tab on to "Reset Tone" and Space)
// resets the tone and disables itself: the ring stays in the tone card, on the control before the
// button, and the next Tab goes on in the page, in Korean and English. Nothing had the focus after
// the press, and the next Tab went to the first page tab.
TEST_F(SheetFocusOnX11, ResetTonePressedByKeysKeepsTheRingInItsCard) {
    const DisplayID displayID = state().displays.value()[0].id;
    store().setSelectedDisplayID(displayID);
    const auto contrast = [&] { return store().softwareColor().colorAdjustment(displayID).contrast; };
    for (const Language language : {Language::korean, Language::english}) {
        SCOPED_TRACE(language == Language::english ? "English" : "Korean");
        store().storedSettings().setLanguage(language);
        queue().runUntilIdle();
        ASSERT_EQ(contrast(), 1);
        MainWindowView window;
        ulvo::test::showMainWindowForReturningUser(window, *context);
        window.resize(1000, 760);
        ASSERT_TRUE(activate(window)) << "the window manager never activated the main window";
        window.topBar()->tab(MainWindowTaskRoute::adjust).click();
        settle();
        auto* page = dynamic_cast<AdjustPageView*>(window.detailForm()->currentPage());
        ASSERT_NE(page, nullptr);
        // Opened as the user opens it, so that the page's renders keep it open.
        DisclosureGroup& fineTuning = page->fineTuningDisclosure();
        fineTuning.setAnimationDuration(0);
        if (!fineTuning.isExpanded()) fineTuning.titleButton()->click();
        ASSERT_TRUE(pumpUntil([&] { return fineTuning.isExpanded() && fineTuning.content()->isVisible(); }));
        settle();
        QWidget& plus = page->secondaryControls().contrastRow().incrementButton();
        QWidget& card = page->fineTuningCards().card(0);
        QAbstractButton& reset = page->fineTuningCards().levelsTone().resetButton();
        window.detailForm()->scrollArea().ensureWidgetVisible(&plus);
        plus.setFocus(Qt::TabFocusReason);
        settle();
        type(sheetFocusSpaceKey);
        ASSERT_TRUE(pumpUntil([&] { return contrast() != 1 && reset.isEnabled(); }))
            << "the contrast's \"+\" raised nothing that Reset Tone resets";

        std::string passed;
        for (int press = 0; press < 40 && QApplication::focusWidget() != &reset; ++press) {
            type(sheetFocusTabKey);
            if (QWidget* stop = QApplication::focusWidget()) passed += "\n  " + sheetFocusPlace(*stop);
        }
        ASSERT_EQ(QApplication::focusWidget(), &reset) << "Tab never reached Reset Tone; it passed:" << passed;
        type(sheetFocusSpaceKey);
        ASSERT_TRUE(pumpUntil([&] { return contrast() == 1 && !reset.isEnabled(); })) << "Reset Tone reset nothing";
        settle();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the focus";
        EXPECT_TRUE(card.isAncestorOf(focused)) << "the ring went to " << sheetFocusPlace(*focused);
        EXPECT_TRUE(focusArrivedByKeyboard(*focused)) << sheetFocusPlace(*focused) << " shows no ring";
        EXPECT_TRUE(sheetFocusInView(window, *focused)) << sheetFocusPlace(*focused) << " is out of view";

        type(sheetFocusTabKey);
        QWidget* next = QApplication::focusWidget();
        ASSERT_NE(next, nullptr) << "Tab left nothing with the focus";
        EXPECT_TRUE(window.detailForm()->currentPage()->isAncestorOf(next))
            << "the next Tab went out of the page, to " << sheetFocusPlace(*next);
        window.close();
        settle();
    }
}

// Starts a private Xvfb server and runs one of the tests above inside it, in a copy of this
// executable (the interface's platform is chosen once per process).
void runUnderOpenboxInXvfbCopy(const char* testName) {
    if (sheetFocusProgramPath("openbox").empty() || sheetFocusProgramPath("xprop").empty())
        GTEST_SKIP() << "openbox or xprop (x11-utils) is not installed";
    const auto copy = ulvo::test::runTestInsideXvfbCopy(sheetFocusOnX11Variable, testName, "1280x1024x24");
    if (copy.skipReason) GTEST_SKIP() << *copy.skipReason;
    ulvo::test::expectXvfbCopyPassedItsTest(copy.result);
}

TEST(SheetFocusOnX11Server, SheetsGiveTheFocusBackUnderAWindowManager) {
    runUnderOpenboxInXvfbCopy("SheetFocusOnX11.ClosingASheetPutsTheFocusBackOnTheControlThatOpenedIt");
}

TEST(SheetFocusOnX11Server, PagesOpenAtTheirTopUnderAWindowManager) {
    runUnderOpenboxInXvfbCopy("SheetFocusOnX11.EveryPageOpensAtItsTop");
}

TEST(SheetFocusOnX11Server, TheRingStaysOnTheResolutionShownAfterKeepOrUndoUnderAWindowManager) {
    runUnderOpenboxInXvfbCopy("SheetFocusOnX11.KeepingOrUndoingAResolutionPutsTheRingOnTheResolutionShown");
}

TEST(SheetFocusOnX11Server, ResetToneKeepsTheRingInItsCardUnderAWindowManager) {
    runUnderOpenboxInXvfbCopy("SheetFocusOnX11.ResetTonePressedByKeysKeepsTheRingInItsCard");
}

TEST(SheetFocusOnX11Server, TheRingGoesBackToRestoreLayoutAfterUndoUnderAWindowManager) {
    runUnderOpenboxInXvfbCopy("SheetFocusOnX11.UndoingARestoreInTheSettingsWindowPutsTheRingBackOnRestoreLayout");
}

} // namespace
} // namespace ulvo
