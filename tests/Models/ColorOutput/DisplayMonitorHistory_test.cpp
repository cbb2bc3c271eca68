#include "Models/ColorOutput/DisplayMonitorHistory.h"

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "Models/ColorOutput/ColorAdjustmentApplySignature.h"
#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"

namespace ulvo {
namespace {

using test::externalDisplay;

constexpr DisplayID historyPort = 7;

DisplaySnapshot historyMonitor(const char* name, std::uint32_t serial) {
    return externalDisplay(historyPort, name, serial, {0, 0, 1920, 1080});
}

ColorAdjustment historyNight() {
    ColorAdjustment night;
    night.warmth = 0.6;
    return night;
}

// What this run wrote to one display instance, as the store's tracker records it.
AutoApplyTracker historyWritten(const DisplaySnapshot& display, const ColorAdjustment& adjustment) {
    AutoApplyTracker tracker;
    tracker.appliedSignatures[displayInstanceKey(DisplayIdentity::of(display).rawValue, display.id)] =
        stableApplySignature(adjustment);
    return tracker;
}

TEST(DisplayMonitorHistory, AnotherMonitorUnderANumberIsAChangeTheFirstOneIsNot) {
    const auto first = historyMonitor("Office", 11);
    const auto second = historyMonitor("Studio", 22);
    DisplayMonitorHistory history;

    history.observe({first}, {});
    history.observe({first}, {});
    EXPECT_TRUE(history.takeChanges().empty()) << "a number seen for the first time, then the same monitor";

    history.observe({second}, {});
    EXPECT_EQ(history.takeChanges(), (std::map<DisplayID, bool>{{historyPort, false}}));
    EXPECT_TRUE(history.takeChanges().empty()) << "taken once";
    history.observe({second}, {});
    EXPECT_TRUE(history.takeChanges().empty());
}

// The port may be empty between two monitors (unplugged, switched off): the monitor before is
// remembered, and so is what this run's tracker said of it before it forgot the instance.
TEST(DisplayMonitorHistory, AChangeAcrossAnEmptyPortCarriesWhetherTheOneBeforeWasTinted) {
    const auto before = historyMonitor("Office", 11);
    const auto after = historyMonitor("Studio", 22);
    struct TintCase {
        const char* name;
        AutoApplyTracker written;
        bool temporaryTint;
        bool tintedBefore;
    };
    const std::vector<TintCase> cases = {
        {"nothing written", {}, false, false},
        {"neutral written", historyWritten(before, ColorAdjustment()), false, false},
        {"night written", historyWritten(before, historyNight()), false, true},
        {"night written to the same monitor under another number",
         historyWritten(externalDisplay(historyPort + 1, "Office", 11, {0, 0, 1920, 1080}), historyNight()), false,
         false},
        {"a preview only", {}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayMonitorHistory history;
        history.observe({before}, {});
        if (c.temporaryTint) history.noteTablesLoaded(historyPort, false);
        // The refresh that finds the port empty still sees what the tracker held.
        history.observe({}, c.written);
        history.observe({}, {});
        history.observe({after}, {});
        EXPECT_EQ(history.takeChanges(), (std::map<DisplayID, bool>{{historyPort, c.tintedBefore}}));
    }
}

TEST(DisplayMonitorHistory, TintIsForgottenWithTheMonitorNotWithALaterNeutralWrite) {
    const auto office = historyMonitor("Office", 11);
    const auto studio = historyMonitor("Studio", 22);
    DisplayMonitorHistory history;
    history.observe({office}, {});
    history.noteTablesLoaded(historyPort, false);
    history.noteTablesLoaded(historyPort, true);
    history.observe({office}, historyWritten(office, ColorAdjustment()));
    history.observe({studio}, {});
    EXPECT_EQ(history.takeChanges(), (std::map<DisplayID, bool>{{historyPort, true}}))
        << "a neutral write may have been overtaken; the earlier tint counts";

    // The new monitor starts untinted: the one after it finds nothing of this run's.
    history.observe({office}, {});
    EXPECT_EQ(history.takeChanges(), (std::map<DisplayID, bool>{{historyPort, false}}));
    // A write to a number not seen yet has no monitor to belong to.
    history.noteTablesLoaded(99, false);
    EXPECT_FALSE(history.monitorsByDisplayID.contains(99));
}

TEST(DisplayMonitorHistory, TwinsWithoutASerialSwappedOnAPortAreNoChange) {
    // They say the same about themselves: nothing tells the swap.
    DisplayMonitorHistory history;
    history.observe({historyMonitor("Twin", 0)}, {});
    history.observe({}, {});
    history.observe({historyMonitor("Twin", 0)}, {});
    EXPECT_TRUE(history.takeChanges().empty());
}

} // namespace
} // namespace ulvo
