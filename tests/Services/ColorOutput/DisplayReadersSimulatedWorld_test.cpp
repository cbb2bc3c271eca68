/*
 * Runs the dynamic range and colour space readers over a simulated display platform whose state
 * lives in a world file in a temporary directory. Tests edit the JSON document of that file and
 * then ask readers that were built before the edit, so a reader that kept an earlier answer would
 * fail. A missing answer is a result of its own: for a display that is not there, or without a
 * platform, the readers give nullopt.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedDisplayPlatform.h"
#include "Platform/Simulated/SimulatedWorldChanges.h"
#include "Platform/Simulated/SimulatedWorldFields.h"
#include "Services/ColorOutput/DisplayPlatformColorSpaceReader.h"
#include "Services/ColorOutput/DisplayPlatformDynamicRangeReader.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using platform::sim::SimulatedDisplayPlatform;
using platform::sim::SimulatedWorldFile;

// The default world: the built-in panel (1), the HDR-capable reference monitor (2, headroom 4)
// and the office monitor (3), all showing standard range at first.
constexpr DisplayID builtIn = 1;
constexpr DisplayID reference = 2;
constexpr DisplayID office = 3;

// The members depend on their order of declaration: the directory must exist before the world file
// in it, the world before the platform, and the platform before the two readers that share it.
class DisplayReadersSimulatedWorldTest : public ::testing::Test {
protected:
    test::TempDir dir;
    SimulatedWorldFile world{dir / "world.json"};
    std::shared_ptr<SimulatedDisplayPlatform> displays = std::make_shared<SimulatedDisplayPlatform>(world);
    DisplayPlatformDynamicRangeReader dynamicRange{displays};
    DisplayPlatformColorSpaceReader colorSpace{displays};

    // ASSERT_NE returns from the inner lambda only. For a display the world does not hold, the
    // change is skipped and the failure recorded, but the calling test goes on.
    void changeDisplay(DisplayID display, const std::function<void(nlohmann::json&)>& change) {
        world.modify([&](nlohmann::json& document) {
            auto* entry = platform::sim::findDisplay(document, display);
            ASSERT_NE(entry, nullptr);
            change(*entry);
        });
    }
};

TEST_F(DisplayReadersSimulatedWorldTest, DynamicRangeFollowsTheScreensHDRState) {
    EXPECT_EQ(dynamicRange.dynamicRange(builtIn), DisplayDynamicRange::sdr);
    EXPECT_EQ(dynamicRange.dynamicRange(reference), DisplayDynamicRange::sdr);

    // Switched by another process: the reader asks the world afresh.
    world.modify([](nlohmann::json& document) { platform::sim::setHDR(document, reference, true); });
    EXPECT_EQ(dynamicRange.dynamicRange(reference), DisplayDynamicRange::hdr);
    EXPECT_EQ(dynamicRange.dynamicRange(office), DisplayDynamicRange::sdr);

    world.modify([](nlohmann::json& document) { platform::sim::setHDR(document, reference, false); });
    EXPECT_EQ(dynamicRange.dynamicRange(reference), DisplayDynamicRange::sdr);
}

// HDR is switched on in every row, so the headroom alone decides: 1.01 still reads as standard
// range and 1.02 as HDR. Each row writes both fields, so nothing is left over from the row before.
TEST_F(DisplayReadersSimulatedWorldTest, HDRNeedsHeadroomAboveTheThreshold) {
    struct Case {
        double headroom;
        DisplayDynamicRange expected;
    };
    const Case cases[] = {
        {1.0, DisplayDynamicRange::sdr},
        {1.01, DisplayDynamicRange::sdr},
        {1.02, DisplayDynamicRange::hdr},
        {4.0, DisplayDynamicRange::hdr},
    };
    for (const auto& c : cases) {
        changeDisplay(reference, [&](nlohmann::json& entry) {
            entry["hdr"] = true;
            entry["edrHeadroom"] = c.headroom;
        });
        EXPECT_EQ(dynamicRange.dynamicRange(reference), c.expected) << c.headroom;
    }
}

// No answer differs from standard range: 42 was never in the world and the reference monitor
// leaves it, while the office monitor still reads as sdr.
TEST_F(DisplayReadersSimulatedWorldTest, DisplayWithoutScreenHasNoDynamicRange) {
    EXPECT_EQ(dynamicRange.dynamicRange(42), std::nullopt);
    world.modify([](nlohmann::json& document) { platform::sim::disconnectDisplay(document, reference); });
    EXPECT_EQ(dynamicRange.dynamicRange(reference), std::nullopt);
    EXPECT_EQ(dynamicRange.dynamicRange(office), DisplayDynamicRange::sdr);

    EXPECT_EQ(DisplayPlatformDynamicRangeReader(nullptr).dynamicRange(builtIn), std::nullopt);
}

TEST_F(DisplayReadersSimulatedWorldTest, ColorSpaceNamesAreTrimmedAndBlankNamesAreNone) {
    EXPECT_EQ(colorSpace.colorSpaceName(builtIn), "Display P3");
    EXPECT_EQ(colorSpace.colorSpaceName(reference), "sRGB IEC61966-2.1");

    struct Case {
        nlohmann::json stored;
        std::optional<std::string> expected;
    };
    // Trimming has to know Unicode white space, since U+3000 and U+2028 take several bytes in
    // UTF-8. Spaces inside a name stay, as in "Adobe RGB (1998)". The stored value is JSON, so
    // that a row can also hold null.
    const Case cases[] = {
        {" \tAdobe RGB (1998)\n", std::string("Adobe RGB (1998)")},
        {"\u3000Display P3\u2028", std::string("Display P3")}, // ideographic space, line separator
        {"  \n\t ", std::nullopt},
        {"", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        changeDisplay(office, [&](nlohmann::json& entry) { entry["colorSpace"] = c.stored; });
        EXPECT_EQ(colorSpace.colorSpaceName(office), c.expected) << c.stored.dump();
    }
}

TEST_F(DisplayReadersSimulatedWorldTest, DisplayThatIsNotOnlineHasNoColorSpace) {
    world.modify([](nlohmann::json& document) { platform::sim::disconnectDisplay(document, office); });
    EXPECT_EQ(colorSpace.colorSpaceName(office), std::nullopt);
    EXPECT_EQ(colorSpace.colorSpaceName(42), std::nullopt);
    EXPECT_EQ(DisplayPlatformColorSpaceReader(nullptr).colorSpaceName(builtIn), std::nullopt);
}

} // namespace
} // namespace ulvo
