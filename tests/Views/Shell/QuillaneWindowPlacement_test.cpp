/*
 * Checks how a remembered window frame is put back. The rule test feeds plain rectangles to a
 * function and needs no application; the memory tests attach real widgets to a settings store in a
 * temporary folder. There a value goes in under a key, by hand or through an earlier window, and
 * the test reads the size and position of the window attached to that key.
 */
#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

#include "App/Interface/QuillaneWindowPlacement.h"
#include "Platform/Shared/JSONFileUserDefaults.h"
#include "Support/TempDir.h"

namespace ulvo::test {
namespace {

TEST(QuillaneWindowPlacementRule, KeepsAReachableFrameAndBringsALostOneBack) {
    const QRect laptop(0, 0, 1440, 900);
    const QRect monitorRight(1440, 0, 2560, 1440);
    struct Case {
        const char* what;
        QRect saved;
        QList<QRect> screens;
        // Empty when there is nothing to place: no screen, or a frame without area.
        std::optional<QRect> placed;
    };
    // Centring on the 1440 by 900 laptop gives x = (1440 - 840) / 2 = 300 and y = (900 - 620) / 2
    // = 140. The frame at y = -700 ends 80 above the screen, so it counts as lost, while the one
    // at (1300, 700) still shows its top left corner and stays put.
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

class QuillaneWindowPlacementMemoryTest : public ::testing::Test {
protected:
    // QApplication keeps references to argc and argv, so they are members declared before it and
    // outlive it.
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    TempDir folder;
    std::shared_ptr<platform::UserDefaults> defaults =
        platform::JSONFileUserDefaults::open("org.ulvo.test", folder.path()).defaults;
};

TEST_F(QuillaneWindowPlacementMemoryTest, DamagedOrForeignValuesLeaveTheWindowWhereItWouldOpen) {
    ASSERT_TRUE(defaults);
    using Value = platform::UserDefaultsValue;
    // In order: not a dictionary, no width or height, a negative width, and a fractional x.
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
        // Size and position are set before attaching, so a value wrongly accepted would show as a
        // change.
        window.resize(840, 620);
        window.move(15, 25);
        QuillaneWindowPlacementMemory::attach(window, "windowFrame.main", defaults,
                                              QuillaneWindowPlacementMemory::Sizing::sizeAndPosition);
        EXPECT_EQ(window.size(), QSize(840, 620));
        EXPECT_EQ(window.pos(), QPoint(15, 25));
    }
}

TEST_F(QuillaneWindowPlacementMemoryTest, AFrameLeftOffEveryScreenComesBackOnTheScreen) {
    ASSERT_TRUE(defaults);
    {
        // Destroyed at the end of the block, before the next window attaches under the same key.
        QWidget window;
        QuillaneWindowPlacementMemory::attach(window, "windowFrame.main", defaults,
                                              QuillaneWindowPlacementMemory::Sizing::sizeAndPosition);
        window.resize(300, 200);
        window.show();
        window.move(9000, 9000); // where a monitor that has been unplugged used to be
        window.hide();
    }
    QWidget next;
    QuillaneWindowPlacementMemory::attach(next, "windowFrame.main", defaults,
                                          QuillaneWindowPlacementMemory::Sizing::sizeAndPosition);
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    // The size survives although the position is replaced; the next window is never shown, so
    // attaching alone must have placed it.
    EXPECT_EQ(next.size(), QSize(300, 200));
    EXPECT_TRUE(screen.contains(QRect(next.pos(), next.size()))) << next.pos().x() << "," << next.pos().y();
}

} // namespace
} // namespace ulvo::test
