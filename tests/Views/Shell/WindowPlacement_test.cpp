/*
 * Checks where windows are placed, first as plain rectangle arithmetic and then with real widgets.
 * The rule tests feed frames and screen lists to three placement functions and compare the
 * results. The memory tests attach a settings-backed memory to a widget, let it store a frame and
 * attach another widget under the same key to see what is restored. The last test shrinks the
 * screen under several open windows and checks which of them are moved. The first screen in a list
 * acts as the primary.
 */
#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

#include "App/Interface/WindowPlacement.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Support/Fakes/FakeSettingsSuite.h"
#include "Support/TempDir.h"

namespace ulvo::test {
namespace {

// A remembered frame needs to be reachable, not wholly visible: the one at (1300, 700) runs far
// past the right and bottom edges yet stays put, because part of its top edge is on the screen. A
// lost frame is centred on the primary screen: (1440 - 840) / 2 = 300 and (900 - 620) / 2 = 140.
// Without a screen, or with an empty frame, there is no placement at all.
TEST(WindowPlacementRule, KeepsAReachableFrameAndBringsALostOneBack) {
    const QRect laptop(0, 0, 1440, 900);
    const QRect monitorRight(1440, 0, 2560, 1440);
    struct Case {
        const char* what;
        QRect saved;
        QList<QRect> screens;
        std::optional<QRect> placed;
    };
    const Case cases[] = {
        {"on the primary screen", QRect(100, 80, 840, 620), {laptop}, QRect(100, 80, 840, 620)},
        {"on a second screen that is still there",
         QRect(2000, 200, 840, 620),
         {laptop, monitorRight},
         QRect(2000, 200, 840, 620)},
        {"on a second screen that is gone: centred on the primary",
         QRect(2000, 200, 840, 620),
         {laptop},
         QRect(300, 140, 840, 620)},
        {"hanging off the bottom right with its top edge on screen",
         QRect(1300, 700, 840, 620),
         {laptop},
         QRect(1300, 700, 840, 620)},
        {"title bar above every screen", QRect(100, -700, 840, 620), {laptop}, QRect(300, 140, 840, 620)},
        {"larger than the screen it is on: shrunk", QRect(0, 0, 3000, 2000), {laptop}, QRect(0, 0, 1440, 900)},
        {"larger than the primary, lost: shrunk and placed on it",
         QRect(5000, 0, 3000, 2000),
         {laptop},
         QRect(0, 0, 1440, 900)},
        {"no screen at all", QRect(100, 80, 840, 620), {}, std::nullopt},
        {"an empty frame", QRect(100, 80, 0, 0), {laptop}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(placeRememberedWindowFrame(c.saved, c.screens), c.placed);
    }
}

// A window that opens or grows lies wholly on a screen's available area (above a bottom panel), and
// one that has no place yet opens over the window it belongs with, on that window's screen.
TEST(WindowPlacementRule, ANewOrGrownWindowLiesWhollyOnItsScreen) {
    // A 1600 × 1000 screen with a 40-point taskbar along the bottom, and a monitor to its right.
    const QRect desk(0, 0, 1600, 960);
    const QRect monitorRight(1600, 0, 1920, 1080);
    // The new window is centred on its owner and then pushed inside the screen. For the owner at
    // (380, 162) sized 842 by 644, the offsets are (842 - 802) / 2 = 20 and (644 - 624) / 2 = 10,
    // giving (400, 172).
    const QSize settings(802, 624);
    struct NewWindowCase {
        const char* what;
        std::optional<QRect> owner;
        QList<QRect> screens;
        std::optional<QRect> placed;
    };
    // Clamping explains the shifted results. With the owner at y = 500 the centred top would be
    // 510, but the lowest top that fits is 960 - 624 = 336. The owner across both screens has 300
    // of its 842 columns on the desk and 542 on the monitor, so the monitor wins and the centred x
    // of 1320 moves to its left edge at 1600.
    const NewWindowCase opened[] = {
        {"centred on the main window", QRect(380, 162, 842, 644), {desk}, QRect(400, 172, 802, 624)},
        {"main window low on the screen: lifted off the taskbar",
         QRect(380, 500, 842, 644),
         {desk},
         QRect(400, 336, 802, 624)},
        {"main window at the left edge: not off it", QRect(-200, 100, 842, 644), {desk}, QRect(0, 110, 802, 624)},
        {"main window on the second screen: there too",
         QRect(2000, 100, 842, 644),
         {desk, monitorRight},
         QRect(2020, 110, 802, 624)},
        {"main window across both screens: on the one holding most of it",
         QRect(1300, 100, 842, 644),
         {desk, monitorRight},
         QRect(1600, 110, 802, 624)},
        {"no main window: centred on the primary screen",
         std::nullopt,
         {desk, monitorRight},
         QRect(399, 168, 802, 624)},
        {"no screen", QRect(380, 162, 842, 644), {}, std::nullopt},
    };
    for (const auto& c : opened) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(placeNewWindowFrame(settings, c.owner, c.screens), c.placed);
    }

    // Unlike a remembered frame, a kept frame must fit entirely, and it moves just as far as that
    // takes.
    struct KeptFrameCase {
        const char* what;
        QRect frame;
        QList<QRect> screens;
        QRect kept;
    };
    // The grown window ends at the corner: 1600 - 982 = 618 and 960 - 744 = 216. The frame at x =
    // 4000 goes to the nearer monitor, whose right edge is at 1600 + 1920 = 3520, so x becomes
    // 3520 - 802 = 2718 while y stays 100.
    const KeptFrameCase kept[] = {
        {"already wholly on the screen", QRect(100, 80, 802, 624), {desk}, QRect(100, 80, 802, 624)},
        {"grown under the taskbar and off the right edge",
         QRect(900, 500, 982, 744),
         {desk},
         QRect(618, 216, 982, 744)},
        {"larger than the screen: shrunk to it", QRect(-50, -50, 1700, 1100), {desk}, desk},
        {"on no screen: brought to the nearest",
         QRect(4000, 100, 802, 624),
         {desk, monitorRight},
         QRect(2718, 100, 802, 624)},
        {"no screen: left alone", QRect(4000, 100, 802, 624), {}, QRect(4000, 100, 802, 624)},
    };
    for (const auto& c : kept) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(keepWindowFrameOnScreen(c.frame, c.screens), c.kept);
    }
}

// Widgets need a QApplication rather than a QGuiApplication. The folder is declared before the
// settings because their file is opened inside it.
class WindowPlacementMemoryTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    TempDir folder;
    std::shared_ptr<platform::SettingsSuite> defaults =
        platform::JSONFileSettingsSuite::open("org.ulvo.test", folder.path()).defaults;
};

TEST_F(WindowPlacementMemoryTest, DamagedOrForeignValuesLeaveTheWindowWhereItWouldOpen) {
    ASSERT_TRUE(defaults);
    using Value = platform::SettingsValue;
    // In turn: text instead of a dictionary, a dictionary without width and height, a negative
    // width, and an x that isn't a whole number. Each must be rejected as a whole, with no valid
    // part of it applied.
    const Value values[] = {
        Value("100 80 840 620"),
        Value(Value::Dictionary{{"x", Value(std::int64_t{10})}, {"y", Value(std::int64_t{10})}}),
        Value(Value::Dictionary{{"x", Value(std::int64_t{10})},
                                {"y", Value(std::int64_t{10})},
                                {"width", Value(std::int64_t{-5})},
                                {"height", Value(std::int64_t{300})}}),
        Value(Value::Dictionary{{"x", Value(1.5)},
                                {"y", Value(std::int64_t{10})},
                                {"width", Value(std::int64_t{300})},
                                {"height", Value(std::int64_t{300})}}),
    };
    for (const auto& value : values) {
        ASSERT_TRUE(defaults->setValue("windowFrame.main", value).succeeded());
        QWidget window;
        // Size and position are set before attaching, since attaching is the step that would apply
        // a stored frame. Any change afterwards means that the damaged value was used.
        window.resize(840, 620);
        window.move(15, 25);
        WindowPlacementMemory::attach(window, "windowFrame.main", defaults,
                                      WindowPlacementMemory::Sizing::sizeAndPosition);
        EXPECT_EQ(window.size(), QSize(840, 620));
        EXPECT_EQ(window.pos(), QPoint(15, 25));
    }
}

TEST_F(WindowPlacementMemoryTest, AFrameLeftOffEveryScreenComesBackOnTheScreen) {
    ASSERT_TRUE(defaults);
    {
        // The inner scope destroys this window before the next one attaches, so the frame can
        // reach the next one through the settings alone.
        QWidget window;
        WindowPlacementMemory::attach(window, "windowFrame.main", defaults,
                                      WindowPlacementMemory::Sizing::sizeAndPosition);
        window.resize(300, 200);
        window.show();
        window.move(9000, 9000); // where a monitor that has been unplugged used to be
        window.hide();
    }
    QWidget next;
    WindowPlacementMemory::attach(next, "windowFrame.main", defaults, WindowPlacementMemory::Sizing::sizeAndPosition);
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    // The size fits on the screen and must survive; the position is all that changes.
    EXPECT_EQ(next.size(), QSize(300, 200));
    EXPECT_TRUE(screen.contains(QRect(next.pos(), next.size()))) << next.pos().x() << "," << next.pos().y();
}

TEST_F(WindowPlacementMemoryTest, AFrameAlreadyStoredIsNotWrittenAgainAndAChangedOneIs) {
    ASSERT_TRUE(defaults);
    {
        QWidget window;
        WindowPlacementMemory::attach(window, "windowFrame.main", defaults,
                                      WindowPlacementMemory::Sizing::sizeAndPosition);
        window.resize(320, 240);
        window.show();
        window.move(60, 70);
        window.hide();
    }

    // The next run opens where it was left and is hidden again without a move: nothing to write.
    const auto watched = std::make_shared<FakeSettingsSuite>(defaults);
    int writes = 0;
    watched->beforeNextUpdate = [&writes] { ++writes; };
    QWidget next;
    auto* memory = WindowPlacementMemory::attach(next, "windowFrame.main", watched,
                                                 WindowPlacementMemory::Sizing::sizeAndPosition);
    // If nothing had been restored, the count of zero writes below would say nothing about
    // skipping an unchanged frame.
    ASSERT_TRUE(memory->restoredFrame());
    next.show();
    next.hide();
    // An explicit store must also notice that the frame is unchanged, not just the one that goes
    // with hiding.
    memory->store();
    EXPECT_EQ(writes, 0);

    next.show();
    next.move(80, 90);
    next.hide();
    EXPECT_EQ(writes, 1);
    QWidget third;
    // Reads from the underlying settings instead of the wrapper, which shows that the counted
    // write really arrived there.
    WindowPlacementMemory::attach(third, "windowFrame.main", defaults, WindowPlacementMemory::Sizing::sizeAndPosition);
    EXPECT_EQ(third.pos(), QPoint(80, 90));
    EXPECT_EQ(third.size(), QSize(320, 240));
}

// A mode switch shrinks the screen from 1600x1000 to 1280x800: the windows hanging off it come
// back whole (the large one shrunk to it), one wholly on the smaller screen and a hidden one stay.
TEST_F(WindowPlacementMemoryTest, WindowsLeftOffAScreenThatShrankComeBackOntoIt) {
    WindowsOnScreenKeeper keeper(nullptr);
    QWidget main, panel, settings, hidden;
    main.setGeometry(700, 350, 840, 620);
    panel.setGeometry(1200, 40, 360, 460);
    settings.setGeometry(100, 100, 400, 300);
    hidden.setGeometry(1300, 900, 300, 200);
    for (QWidget* window : {&main, &panel, &settings}) window->show();
    // The hidden window is tracked too, so leaving it alone is the keeper's decision and not a
    // result of it being unknown.
    for (QWidget* window : {&main, &panel, &settings, &hidden}) keeper.track(*window);
    QApplication::processEvents();
    const QRect settingsBefore = settings.frameGeometry();
    // Sizes are read back as frames once the windows are shown, because a platform may add
    // decorations around the 840 by 620 that was asked for.
    const QSize mainSize = main.frameGeometry().size(), panelSize = panel.frameGeometry().size();

    const QRect smaller(0, 0, 1280, 800);
    // The result is the number of windows changed. The main window reaches x = 1540 and y = 970
    // and the panel reaches x = 1560, so both leave the 1280 by 800 area.
    EXPECT_EQ(keeper.keepInside({smaller}), 2);
    // Moved as little as needed: against the right and bottom edges, their size kept.
    EXPECT_EQ(main.frameGeometry(), QRect(QPoint(1280 - mainSize.width(), 800 - mainSize.height()), mainSize));
    // A QRect's right edge is its last column, so a window flush with a 1280-wide screen ends at
    // 1279.
    EXPECT_EQ(panel.frameGeometry().topRight().x(), 1279);
    EXPECT_EQ(panel.frameGeometry().size(), panelSize);
    EXPECT_EQ(settings.frameGeometry(), settingsBefore) << "wholly on the screen: left alone";
    EXPECT_EQ(hidden.geometry(), QRect(1300, 900, 300, 200)) << "not shown: left alone";

    // Smaller still than the main window: it is shrunk to the screen.
    const QRect tiny(0, 0, 800, 600);
    EXPECT_EQ(keeper.keepInside({tiny}), 2);
    EXPECT_TRUE(tiny.contains(main.frameGeometry())) << main.frameGeometry().width();
    EXPECT_TRUE(tiny.contains(panel.frameGeometry()));
    // A repeated call must change nothing, or windows would keep shifting each time the screens
    // are checked.
    EXPECT_EQ(keeper.keepInside({tiny}), 0) << "nothing left to move";
}

} // namespace
} // namespace ulvo::test
