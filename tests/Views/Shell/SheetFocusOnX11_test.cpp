#include <QApplication>
#include <QDialog>
#include <QEventLoop>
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

#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/MonitorControls.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Support/BackgroundProcess.h"
#include "Support/RunCommand.h"
#include "Support/SanitizedBuild.h"
#include "Support/TempDir.h"
#include "Support/XvfbKeyboardServer.h"
#include "Support/XvfbTestCopy.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/RecentChangeRecoveryPromptView.h"
#include "Views/MainWindow/Display/DisplayPageView.h"
#include "Views/MainWindow/Display/DisplayResolutionSection.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/MainWindowRouteTab.h"
#include "Views/MainWindow/MainWindowTopBar.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/Support/KeyboardWalk.h"
#include "Views/Support/ReturningUserMainWindow.h"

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
    }
    void TearDown() override {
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
    // Types `keysym` on the server's keyboard: the key goes where the window manager put the focus.
    void type(std::uint32_t keysym, std::uint32_t modifiers = 0) { ASSERT_TRUE(keyboard_->type(keysym, modifiers)); }

    const ulvo::test::TempDir folder_;
    std::string xprop_;
    std::unique_ptr<ulvo::test::BackgroundProcess> windowManager_;
    std::unique_ptr<ulvo::test::OtherX11KeyboardClient> keyboard_;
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
        window.activateWindow();
        ASSERT_TRUE(pumpUntil([&] { return QApplication::activeWindow() == &window; }))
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
        type(entry.closingKey);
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
        window.activateWindow();
        ASSERT_TRUE(pumpUntil([&] { return QApplication::activeWindow() == &window; }))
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
// and Space: the ring goes back to the resolution chosen, in view. It had gone to "Advanced
// Display Details", the control drawn last before the offer.
TEST_F(SheetFocusOnX11, KeepingOrUndoingAResolutionPutsTheRingBackOnTheResolutionChosen) {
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
        window.activateWindow();
        ASSERT_TRUE(pumpUntil([&] { return QApplication::activeWindow() == &window; }))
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
        type(sheetFocusReturnKey);
        RecentChangeRecoveryPromptView& offer = window.detailForm()->recoveryPromptOverlay();
        ASSERT_TRUE(pumpUntil([&] {
            return currentModeID() != before && offer.isVisible() && QApplication::activeWindow() == &window;
        })) << "the mode did not switch, or no offer to undo it appeared";
        settle();

        // Tab on to the offer's button, as a keyboard user reaches it.
        QPushButton& answer = keep ? offer.keepButton() : offer.undoButton();
        for (int press = 0; press < 60 && QApplication::focusWidget() != &answer; ++press) {
            type(sheetFocusTabKey);
            settle();
        }
        ASSERT_EQ(QApplication::focusWidget(), &answer) << "Tab never reached " << answer.text().toStdString();
        type(sheetFocusSpaceKey);
        ASSERT_TRUE(pumpUntil([&] { return !offer.isVisible(); })) << "the offer stayed";
        if (!keep) {
            ASSERT_TRUE(pumpUntil([&] { return currentModeID() == before; })) << "Undo did not switch back";
        }
        // The display is read again and the page laid out anew before the ring settles.
        (void)pumpUntil([&] {
            QWidget* focused = QApplication::focusWidget();
            return focused && focused->window() == &window &&
                   sheetFocusPlace(*focused).find(chosen) != std::string::npos && sheetFocusInView(window, *focused);
        });
        settle();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the focus";
        EXPECT_NE(sheetFocusPlace(*focused).find(chosen), std::string::npos)
            << "the ring went to " << sheetFocusPlace(*focused) << ", not to " << chosen;
        EXPECT_TRUE(sheetFocusInView(window, *focused)) << sheetFocusPlace(*focused) << " is out of view";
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

TEST(SheetFocusOnX11Server, TheRingStaysOnTheChosenResolutionAfterKeepOrUndoUnderAWindowManager) {
    runUnderOpenboxInXvfbCopy("SheetFocusOnX11.KeepingOrUndoingAResolutionPutsTheRingBackOnTheResolutionChosen");
}

} // namespace
} // namespace ulvo
