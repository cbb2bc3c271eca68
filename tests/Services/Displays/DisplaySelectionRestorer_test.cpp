/*
 * Checks which display is selected after the list of displays changes, and whether that choice is
 * to be saved. The restorer tries the current selection, then the saved identity, then the main
 * display and at last the first in the list. Its result is a display id, empty when there is no
 * display, and a flag for saving.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayIdentity.h"
#include "Services/Displays/DisplaySelectionRestorer.h"

namespace ulvo::test {
namespace {

// Vendor and model are the same for all, so the serial is what separates the identities. Two
// displays with one serial count as the same, even with different ids and names.
DisplaySnapshot display(DisplayID id, std::uint32_t serial, bool isMain) {
    DisplaySnapshot snapshot;
    snapshot.id = id;
    snapshot.name = "Display " + std::to_string(id);
    snapshot.vendorNumber = 1234;
    snapshot.modelNumber = 5678;
    snapshot.serialNumber = serial;
    snapshot.isMain = isMain;
    return snapshot;
}

TEST(DisplaySelectionRestorerTest, PicksTheSelectionAndPersistsOnlyAFallbackWithoutSavedIdentity) {
    const std::vector<DisplaySnapshot> displays{display(4, 11, false), display(5, 22, true), display(6, 33, false)};
    // Taken from the display itself, so these cases do not depend on how an identity is written.
    const auto savedSix = DisplayIdentity::of(displays[2]).rawValue;
    const std::vector<DisplaySnapshot> noMain{display(4, 11, false), display(6, 33, false)};
    // Display 7 stands first and shares the identity of display 6, which shows that list order
    // settles a tie.
    const std::vector<DisplaySnapshot> twoLikeSix{display(7, 33, false), display(6, 33, false)};
    using Result = DisplaySelectionRestorer::Result;

    struct Case {
        std::string name;
        std::optional<DisplayID> current;
        std::vector<DisplaySnapshot> displays;
        std::optional<std::string> saved;
        Result expected;
    };
    // The flag is true just where nothing was saved and the current selection is gone. A saved
    // identity that matches nothing keeps it false, so a monitor that is unplugged for a while is
    // selected again when it returns, instead of being overwritten by the fallback.
    const std::vector<Case> cases{
        {"current selection still there", 4, displays, savedSix, {4, false}},
        {"current gone, saved identity found", 9, displays, savedSix, {6, false}},
        {"no current, saved identity found", std::nullopt, displays, savedSix, {6, false}},
        {"first of two with the saved identity", std::nullopt, twoLikeSix, savedSix, {7, false}},
        {"saved identity matches nothing: main, not persisted",
         9,
         displays,
         std::string("vendor-1-model-2-serial-3-external"),
         {5, false}},
        {"no saved identity: main, persisted", 9, displays, std::nullopt, {5, true}},
        {"no main: the first display", std::nullopt, noMain, std::nullopt, {4, true}},
        {"no display: no selection", 4, {}, std::nullopt, {std::nullopt, true}},
        {"no display with a saved identity", 4, {}, savedSix, {std::nullopt, false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DisplaySelectionRestorer::restore(c.current, c.displays, c.saved), c.expected) << c.name;
    }
}

} // namespace
} // namespace ulvo::test
