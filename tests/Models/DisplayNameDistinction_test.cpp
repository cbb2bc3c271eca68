/*
 * Checks how displays with the same name are made distinguishable in the interface, in English and
 * Korean. A name of its own stays bare; a repeated one gets its connector in brackets, or the
 * display number when the connector is empty or does not settle it.
 */
#include "Models/DisplayNameDistinction.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

DisplaySnapshot distinctionSnapshot(DisplayID id, std::string name, std::string connector, bool isBuiltin = false) {
    DisplaySnapshot snapshot;
    snapshot.id = id;
    snapshot.name = std::move(name);
    snapshot.connector = std::move(connector);
    snapshot.isBuiltin = isBuiltin;
    return snapshot;
}

TEST(DisplayNameDistinctionTest, DisplaysOfOneNameCarryTheirConnectorElseTheirNumber) {
    struct DistinctionCase {
        const char* name;
        std::vector<DisplaySnapshot> displays;
        std::vector<std::string> english;
        std::vector<std::string> korean;
    };
    // In the Twin case numbers 2 and 3 both report DP-1 and fall back to their ids, while number 5
    // keeps its own connector. Office also reports DP-1 but needs no addition, its name being
    // unique. The last case shows that a display does not count as its own double.
    const std::vector<DistinctionCase> cases{
        {"names of their own",
         {distinctionSnapshot(1, "Built-in Display", "eDP-1", true), distinctionSnapshot(2, "Studio", "DP-1")},
         {"Built-in Display", "Studio"},
         {"내장 디스플레이", "Studio"}},
        {"two built-in panels of a nested compositor",
         {distinctionSnapshot(1, "Built-in Display", "WL-1", true),
          distinctionSnapshot(2, "Built-in Display", "WL-2", true)},
         {"Built-in Display (WL-1)", "Built-in Display (WL-2)"},
         {"내장 디스플레이 (WL-1)", "내장 디스플레이 (WL-2)"}},
        {"outputs that name no connector",
         {distinctionSnapshot(4, "HEADLESS", ""), distinctionSnapshot(7, "HEADLESS", "")},
         {"HEADLESS (#4)", "HEADLESS (#7)"},
         {"HEADLESS (#4)", "HEADLESS (#7)"}},
        {"a connector two of them report tells neither apart",
         {distinctionSnapshot(2, "Twin", "DP-1"), distinctionSnapshot(3, "Twin", "DP-1"),
          distinctionSnapshot(5, "Twin", "HDMI-A-1"), distinctionSnapshot(6, "Office", "DP-1")},
         {"Twin (#2)", "Twin (#3)", "Twin (HDMI-A-1)", "Office"},
         {"Twin (#2)", "Twin (#3)", "Twin (HDMI-A-1)", "Office"}},
        {"one of a pair left", {distinctionSnapshot(3, "Twin", "DP-1")}, {"Twin"}, {"Twin"}},
    };
    for (const auto& distinctionCase : cases) {
        SCOPED_TRACE(distinctionCase.name);
        std::vector<std::string> english;
        std::vector<std::string> korean;
        for (const auto& display : distinctionCase.displays) {
            // The whole list is passed, including the display itself, as a name can only be judged
            // against the others. Without a language argument the result is English.
            english.push_back(DisplayNameDistinction::distinctName(display, distinctionCase.displays));
            korean.push_back(DisplayNameDistinction::distinctName(display, distinctionCase.displays, Language::korean));
        }
        // Comparing whole lists also checks that each display got its own text, in order.
        EXPECT_EQ(english, distinctionCase.english);
        EXPECT_EQ(korean, distinctionCase.korean);
    }
}

} // namespace
} // namespace ulvo
