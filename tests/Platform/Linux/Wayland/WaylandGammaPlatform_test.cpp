// Colour tables through a compositor of the tests' own that offers the wlroots gamma control: the
// tables that reach it, outputs without gamma, bad input, and who gives the tables back when.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/Linux/Wayland/WaylandDisplayBackend.h"
#include "Platform/Linux/Wayland/WaylandGammaPlatform.h"
#include "Platform/Linux/Wayland/WaylandLayout.h"
#include "Platform/Linux/Wayland/WaylandTestCompositor.h"
#include "Platform/PlatformErrors.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

using GammaCompositor = ulvo::test::WaylandTestCompositor;
using GammaEventKind = GammaCompositor::GammaEvent::Kind;

GammaCompositor::Head gammaTestHead(const std::string& name, std::uint32_t gammaSize, std::int32_t x) {
    GammaCompositor::Head head;
    head.name = name;
    head.modes = {{1920, 1080, 60000, true}};
    head.x = x;
    head.gammaSize = gammaSize;
    return head;
}

// A straight line from `start` to `end` over `count` entries.
std::vector<float> gammaTestLine(std::size_t count, double start, double end) {
    std::vector<float> table(count);
    for (std::size_t i = 0; i < count; ++i)
        table[i] = static_cast<float>(start + (end - start) * static_cast<double>(i) / static_cast<double>(count - 1));
    return table;
}

// Three lines, one per channel, that fall on whole 16-bit steps at every entry of an output of
// `outputSize` entries: entry j of a channel is `first + step * j` steps. Resampling keeps a line
// a line, so what the compositor must receive is known exactly, whatever length the caller used.
// Red and green rise at different rates, blue falls: swapped channels or a wrong size show.
struct GammaTestTables {
    struct Channel {
        std::int64_t first;
        std::int64_t step;
    };
    std::vector<Channel> channels;
    std::vector<float> red, green, blue;

    std::uint32_t outputSize;

    GammaTestTables(std::size_t callerLength, std::uint32_t size) : outputSize(size) {
        const auto last = static_cast<std::int64_t>(outputSize) - 1;
        channels = {{6000, 30000 / last}, {10000, 50000 / last}, {60000, -(55000 / last)}};
        std::vector<std::vector<float>*> tables{&red, &green, &blue};
        for (std::size_t c = 0; c < 3; ++c) {
            const auto& channel = channels[c];
            *tables[c] = gammaTestLine(callerLength, static_cast<double>(channel.first) / 65535,
                                       static_cast<double>(channel.first + channel.step * last) / 65535);
        }
    }
    std::vector<std::uint16_t> expectedRamps() const {
        std::vector<std::uint16_t> all;
        for (const auto& channel : channels)
            for (std::int64_t j = 0; j < static_cast<std::int64_t>(outputSize); ++j)
                all.push_back(static_cast<std::uint16_t>(channel.first + channel.step * j));
        return all;
    }
    // The value of channel `c` at entry j of the output.
    double expectedValue(std::size_t c, std::size_t j) const {
        return static_cast<double>(channels[c].first + channels[c].step * static_cast<std::int64_t>(j)) / 65535;
    }
};

std::vector<GammaCompositor::GammaEvent> gammaEventsOfKind(const GammaCompositor& compositor, GammaEventKind kind) {
    std::vector<GammaCompositor::GammaEvent> found;
    for (const auto& event : compositor.gammaEvents())
        if (event.kind == kind) found.push_back(event);
    return found;
}

class WaylandGammaPlatformTest : public ::testing::Test {
protected:
    void serve(std::vector<GammaCompositor::Head> heads,
               GammaCompositor::Features features = GammaCompositor::Features{true, true}) {
        // A compositor that ended leaves its socket file behind.
        std::filesystem::remove(socket());
        compositor = std::make_unique<GammaCompositor>(socket(), std::move(heads), features);
        ASSERT_TRUE(compositor->listening());
    }
    std::string socket() const { return (dir / "wayland-gamma").string(); }
    std::shared_ptr<WaylandGammaPlatform> makeGamma() const { return std::make_shared<WaylandGammaPlatform>(socket()); }

    ulvo::test::TempDir dir;
    std::unique_ptr<GammaCompositor> compositor;
    const DisplayID first = waylandDisplayID("DP-1");
    const DisplayID second = waylandDisplayID("HDMI-A-1");
};

TEST_F(WaylandGammaPlatformTest, TablesReachTheCompositorExactlyAtTheOutputsSizeAndReadBack) {
    struct Case {
        const char* what;
        std::uint32_t outputSize;
        std::size_t callerLength;
    };
    const Case cases[] = {
        {"256 entries, as the output takes", 256, 256},
        {"1024 entries, as the output takes", 1024, 1024},
        {"1024 entries resampled to 256", 256, 1024},
        {"3 entries resampled to 1024", 1024, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        serve({gammaTestHead("DP-1", c.outputSize, 0)});
        auto gamma = makeGamma();
        EXPECT_EQ(gamma->gammaTableCapacity(first), c.outputSize);

        const GammaTestTables tables(c.callerLength, c.outputSize);
        ASSERT_EQ(gamma->setTransferTables(first, tables.red, tables.green, tables.blue), DisplayErrorCode::success);
        const auto sets = gammaEventsOfKind(*compositor, GammaEventKind::tablesSet);
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0].output, "DP-1");
        EXPECT_EQ(sets[0].ramps, tables.expectedRamps());
        EXPECT_TRUE(gammaEventsOfKind(*compositor, GammaEventKind::invalidTables).empty());

        // Read back at the output's size: the same lines, to the nearest 16-bit step.
        const auto read = gamma->getTransferTables(first, c.outputSize);
        ASSERT_EQ(read.error, DisplayErrorCode::success);
        ASSERT_EQ(read.sampleCount, c.outputSize);
        for (std::size_t i = 0; i < c.outputSize; ++i) {
            ASSERT_NEAR(read.tables.red[i], tables.expectedValue(0, i), 1e-6) << i;
            ASSERT_NEAR(read.tables.green[i], tables.expectedValue(1, i), 1e-6) << i;
            ASSERT_NEAR(read.tables.blue[i], tables.expectedValue(2, i), 1e-6) << i;
        }
        gamma.reset();
        compositor.reset();
    }
}

TEST_F(WaylandGammaPlatformTest, SoftwareColourIsUnavailableWhereTheCompositorGivesNoControl) {
    struct Case {
        const char* what;
        GammaCompositor::Features features;
        bool firstFails;
        const char* reason;
    };
    const Case cases[] = {
        {"an output without gamma beside one with",
         {true, true},
         true,
         "software colour unavailable for this display: the compositor gives no colour-table control of DP-1"},
        {"a compositor without the gamma control",
         {true, false},
         false,
         "software colour unavailable for this display: the compositor offers no colour-table control"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto failing = gammaTestHead("DP-1", 256, 0);
        failing.gammaFails = c.firstFails;
        serve({failing, gammaTestHead("HDMI-A-1", 1024, 1920)}, c.features);
        auto gamma = makeGamma();

        EXPECT_EQ(gamma->gammaTableCapacity(first), 0u);
        const GammaTestTables tables(256, 256);
        EXPECT_EQ(gamma->setTransferTables(first, tables.red, tables.green, tables.blue),
                  DisplayErrorCode::notImplemented);
        EXPECT_EQ(gamma->getTransferTables(first, 256).error, DisplayErrorCode::notImplemented);
        EXPECT_THAT(gamma->unavailableReason(first), ::testing::StartsWith(c.reason));
        // Nothing reached the compositor for that output, and nothing stays held.
        EXPECT_TRUE(gammaEventsOfKind(*compositor, GammaEventKind::tablesSet).empty());
        EXPECT_EQ(compositor->liveGammaControls(), 0u);

        // The other output is unaffected where the compositor offers the control.
        const bool offered = c.features.gammaControl;
        EXPECT_EQ(gamma->gammaTableCapacity(second), offered ? 1024u : 0u);
        EXPECT_EQ(gamma->setTransferTables(second, tables.red, tables.green, tables.blue),
                  offered ? DisplayErrorCode::success : DisplayErrorCode::notImplemented);
        EXPECT_EQ(gamma->unavailableReason(second).empty(), offered);
        gamma.reset();
        compositor.reset();
    }
}

TEST_F(WaylandGammaPlatformTest, ATableSizeNoDisplayHasIsRefusedBeforeTablesAreMadeForIt) {
    // The size is the compositor's to say; tables of it are made here. One past the largest table
    // any display takes, and the largest the protocol can say, are refused like an output without
    // gamma; the largest a display takes is used.
    struct Case {
        const char* what;
        std::uint32_t size;
        bool usable;
    };
    const Case cases[] = {
        {"the largest table a display takes", 65536, true},
        {"one entry more", 65537, false},
        {"the largest size the protocol can say", 0xFFFFFFFFu, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        serve({gammaTestHead("DP-1", c.size, 0)});
        auto gamma = makeGamma();
        EXPECT_EQ(gamma->gammaTableCapacity(first), c.usable ? c.size : 0u);
        const GammaTestTables tables(256, 256);
        EXPECT_EQ(gamma->setTransferTables(first, tables.red, tables.green, tables.blue),
                  c.usable ? DisplayErrorCode::success : DisplayErrorCode::notImplemented);
        EXPECT_EQ(gamma->getTransferTables(first, 256).error,
                  c.usable ? DisplayErrorCode::success : DisplayErrorCode::notImplemented);
        EXPECT_EQ(gamma->unavailableReason(first).empty(), c.usable);
        EXPECT_EQ(gammaEventsOfKind(*compositor, GammaEventKind::tablesSet).size(), c.usable ? 1u : 0u);
        if (!c.usable) {
            // Each of the four asked for a control and gave it up at once, none of them later: one
            // the compositor still counted would keep other programs from the output.
            EXPECT_TRUE(compositor->waitForGammaEvents(4));
            EXPECT_EQ(gammaEventsOfKind(*compositor, GammaEventKind::controlDestroyed).size(), 4u);
            EXPECT_EQ(compositor->liveGammaControls(), 0u) << "nothing stays held";
        }
        gamma.reset();
        compositor.reset();
    }
}

TEST_F(WaylandGammaPlatformTest, BadTablesAndUnknownDisplaysAreRefusedBeforeAnythingIsSent) {
    serve({gammaTestHead("DP-1", 256, 0)});
    auto gamma = makeGamma();
    const auto good = gammaTestLine(256, 0, 1);
    const auto shorter = gammaTestLine(255, 0, 1);
    auto withNaN = good;
    withNaN[100] = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> single{0.5f};
    struct Case {
        const char* what;
        DisplayID display;
        const std::vector<float>& red;
        const std::vector<float>& green;
    };
    const Case cases[] = {
        {"tables of unequal length", first, good, shorter},
        {"a value that is not a number", first, good, withNaN},
        {"fewer than 2 entries", first, single, single},
        {"a display the compositor does not show", waylandDisplayID("DP-9"), good, good},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(gamma->setTransferTables(c.display, c.red, c.green, c.red), DisplayErrorCode::illegalArgument);
    }
    EXPECT_EQ(gamma->gammaTableCapacity(waylandDisplayID("DP-9")), 0u);
    EXPECT_EQ(gamma->getTransferTables(waylandDisplayID("DP-9"), 256).error, DisplayErrorCode::illegalArgument);
    EXPECT_TRUE(compositor->gammaEvents().empty());
    EXPECT_EQ(compositor->liveGammaControls(), 0u);
}

TEST_F(WaylandGammaPlatformTest, TheOwnersEndGivesEveryOutputItsTablesBack) {
    serve({gammaTestHead("DP-1", 256, 0), gammaTestHead("HDMI-A-1", 1024, 1920)});
    auto gamma = makeGamma();
    const GammaTestTables tables(256, 256);
    ASSERT_EQ(gamma->setTransferTables(first, tables.red, tables.green, tables.blue), DisplayErrorCode::success);
    ASSERT_EQ(gamma->setTransferTables(second, tables.red, tables.green, tables.blue), DisplayErrorCode::success);
    // The controls live as long as their owner: loading again keeps the one control.
    ASSERT_EQ(gamma->setTransferTables(first, tables.blue, tables.green, tables.red), DisplayErrorCode::success);
    EXPECT_EQ(compositor->liveGammaControls(), 2u);
    EXPECT_TRUE(gammaEventsOfKind(*compositor, GammaEventKind::controlDestroyed).empty());

    gamma.reset();
    ASSERT_TRUE(compositor->waitForGammaEvents(5));
    const auto destroyed = gammaEventsOfKind(*compositor, GammaEventKind::controlDestroyed);
    std::vector<std::string> names;
    for (const auto& event : destroyed) names.push_back(event.output);
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("DP-1", "HDMI-A-1"));
    EXPECT_EQ(compositor->liveGammaControls(), 0u);
}

// Over the displays' connection, as a command uses them: one connection for both, and the
// owner's end still gives the outputs their tables back while the displays read on.
TEST_F(WaylandGammaPlatformTest, OverTheDisplaysConnectionTheOwnersEndStillGivesTheTablesBack) {
    serve({gammaTestHead("DP-1", 256, 0), gammaTestHead("HDMI-A-1", 1024, 1920)});
    std::string error;
    const auto displays = WaylandDisplayPlatform::open(socket(), dir / "no-sysfs", &error);
    ASSERT_TRUE(displays) << error;
    auto gamma = std::make_shared<WaylandGammaPlatform>(displays->connection());
    const GammaTestTables tables(256, 1024);
    EXPECT_EQ(gamma->gammaTableCapacity(second), 1024u);
    ASSERT_EQ(gamma->setTransferTables(second, tables.red, tables.green, tables.blue), DisplayErrorCode::success);
    ASSERT_EQ(gammaEventsOfKind(*compositor, GammaEventKind::tablesSet).size(), 1u);
    EXPECT_EQ(gammaEventsOfKind(*compositor, GammaEventKind::tablesSet)[0].ramps, tables.expectedRamps());
    EXPECT_EQ(compositor->connections(), 1u);
    // Asking for the size made a control and let it go at once.
    const auto eventsBefore = compositor->gammaEvents().size();
    EXPECT_EQ(compositor->liveGammaControls(), 1u);

    gamma.reset();
    ASSERT_TRUE(compositor->waitForGammaEvents(eventsBefore + 1));
    const auto events = compositor->gammaEvents();
    ASSERT_EQ(events.size(), eventsBefore + 1);
    EXPECT_EQ(events.back().kind, GammaEventKind::controlDestroyed);
    EXPECT_EQ(events.back().output, "HDMI-A-1");
    EXPECT_EQ(compositor->liveGammaControls(), 0u);
    EXPECT_EQ(displays->activeDisplayList().displays.size(), 2u);
    EXPECT_EQ(compositor->connections(), 1u);
}

TEST_F(WaylandGammaPlatformTest, RestoreGivesTheTablesBackAndALaterLoadTakesTheOutputAgain) {
    serve({gammaTestHead("DP-1", 256, 0)});
    auto gamma = makeGamma();
    const GammaTestTables tables(256, 256);
    ASSERT_EQ(gamma->setTransferTables(first, tables.red, tables.green, tables.blue), DisplayErrorCode::success);

    gamma->restoreCalibratedColour();
    EXPECT_EQ(gammaEventsOfKind(*compositor, GammaEventKind::controlDestroyed).size(), 1u);
    EXPECT_EQ(compositor->liveGammaControls(), 0u);
    // What the output shows now is its own: the identity.
    const auto read = gamma->getTransferTables(first, 256);
    ASSERT_EQ(read.error, DisplayErrorCode::success);
    EXPECT_FLOAT_EQ(read.tables.red[0], 0.0f);
    EXPECT_FLOAT_EQ(read.tables.red[255], 1.0f);
    EXPECT_NEAR(read.tables.blue[128], 128.0 / 255, 1.0 / 65535);

    ASSERT_EQ(gamma->setTransferTables(first, tables.red, tables.green, tables.blue), DisplayErrorCode::success);
    const auto sets = gammaEventsOfKind(*compositor, GammaEventKind::tablesSet);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[1].ramps, tables.expectedRamps());
    EXPECT_EQ(compositor->liveGammaControls(), 1u);
}

TEST_F(WaylandGammaPlatformTest, AskingLeavesOtherProgramsTheOutputWhileALoadHoldsIt) {
    serve({gammaTestHead("DP-1", 256, 0)});
    auto asking = makeGamma();
    auto other = makeGamma();
    const GammaTestTables tables(256, 256);
    // Asking for the size and reading hold nothing: another program can still take the output.
    EXPECT_EQ(asking->gammaTableCapacity(first), 256u);
    EXPECT_EQ(asking->getTransferTables(first, 256).error, DisplayErrorCode::success);
    ASSERT_EQ(other->setTransferTables(first, tables.red, tables.green, tables.blue), DisplayErrorCode::success);
    // While that program holds it, this one is told software colour is unavailable, not that it loaded.
    EXPECT_EQ(asking->setTransferTables(first, tables.red, tables.green, tables.blue),
              DisplayErrorCode::notImplemented);
    EXPECT_THAT(asking->unavailableReason(first), ::testing::HasSubstr("another program"));
    EXPECT_EQ(gammaEventsOfKind(*compositor, GammaEventKind::tablesSet).size(), 1u);
    // Once it lets go, the output can be loaded.
    other.reset();
    ASSERT_TRUE(compositor->waitForGammaEvents(2));
    EXPECT_EQ(asking->setTransferTables(first, tables.red, tables.green, tables.blue), DisplayErrorCode::success);
}

TEST_F(WaylandGammaPlatformTest, ALostCompositorIsReportedAndANewOneIsReachedAgain) {
    serve({gammaTestHead("DP-1", 256, 0)});
    auto gamma = makeGamma();
    const GammaTestTables tables(256, 256);
    ASSERT_EQ(gamma->setTransferTables(first, tables.red, tables.green, tables.blue), DisplayErrorCode::success);
    compositor.reset();
    std::filesystem::remove(socket());
    EXPECT_EQ(gamma->setTransferTables(first, tables.red, tables.green, tables.blue),
              DisplayErrorCode::invalidConnection);
    EXPECT_EQ(gamma->gammaTableCapacity(first), 0u);

    serve({gammaTestHead("DP-1", 256, 0)});
    EXPECT_EQ(gamma->setTransferTables(first, tables.red, tables.green, tables.blue), DisplayErrorCode::success);
    EXPECT_EQ(gammaEventsOfKind(*compositor, GammaEventKind::tablesSet).size(), 1u);
}

TEST_F(WaylandGammaPlatformTest, GivingBackRecordsNothingAndEndsEveryLaterLoad) {
    serve({gammaTestHead("DP-1", 256, 0)});
    auto gamma = makeGamma();
    WaylandColorTableRestoration restoration(gamma);
    const auto folder = dir / "records";
    std::filesystem::create_directory(folder);
    EXPECT_EQ(restoration.keepRecord(folder, "instance"), ColorTableRestorationReport{});
    const GammaTestTables tables(256, 256);
    ASSERT_EQ(gamma->setTransferTables(first, tables.red, tables.green, tables.blue), DisplayErrorCode::success);
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    const auto report = restoration.giveBack();
    EXPECT_EQ(report.restored, std::vector<std::string>{"DP-1"});
    EXPECT_TRUE(report.problems.empty());
    EXPECT_EQ(gammaEventsOfKind(*compositor, GammaEventKind::controlDestroyed).size(), 1u);
    // Nothing may tint an output after the owner gave its tables back.
    EXPECT_EQ(gamma->setTransferTables(first, tables.red, tables.green, tables.blue), DisplayErrorCode::cannotComplete);
    EXPECT_EQ(compositor->liveGammaControls(), 0u);
    EXPECT_EQ(gammaEventsOfKind(*compositor, GammaEventKind::tablesSet).size(), 1u);
}

} // namespace
} // namespace ulvo::platform
