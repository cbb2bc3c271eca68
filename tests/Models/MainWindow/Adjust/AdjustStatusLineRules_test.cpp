/*
 * Checks the rules behind a one-line display status: whether the monitor answers direct controls,
 * and when a change was last applied to it. The first answer comes from a hardware brightness or
 * from stored DDC probes, the second from a journal searched newest first. Both then go into a
 * status line value, which is turned into text with a language and, when there is a time to show,
 * a time zone.
 */
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/DateCoding.h"
#include "Models/MainWindow/Adjust/AdjustStatusLineRules.h"

namespace ulvo {
namespace {

namespace Rules = AdjustStatusLineRules;
using JournalStatus = RecoveryJournalStatus;

// Contrast is filled in both variants, so a probe without brightness is still not empty. That
// shows the rule looks for the brightness code itself and not just for some answer.
DDCSnapshot statusLineProbe(DisplayID id, bool answeredBrightness) {
    DDCSnapshot snapshot;
    snapshot.displayID = id;
    if (answeredBrightness) snapshot.values[DDCVCPCode::brightness] = DDCControlValue{DDCVCPCode::brightness, 50, 100};
    snapshot.values[DDCVCPCode::contrast] = DDCControlValue{DDCVCPCode::contrast, 50, 100};
    return snapshot;
}

TEST(AdjustStatusLineRules, MonitorControlsRespondThroughTheBacklightOrADDCBrightness) {
    // Display 3 has a probe that lacks brightness and display 4 has no entry in the map; both must
    // give false.
    const std::map<DisplayID, DDCSnapshot> probes{{2, statusLineProbe(2, true)}, {3, statusLineProbe(3, false)}};
    struct Case {
        const char* why;
        std::optional<double> hardwareBrightness;
        DisplayID id;
        bool expected;
    };
    const std::vector<Case> cases{
        {"built-in panel", 0.6, 1, true},
        {"external monitor whose DDC brightness answered", std::nullopt, 2, true},
        {"probe without brightness", std::nullopt, 3, false},
        {"never probed", std::nullopt, 4, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Rules::respondsToMonitorControls(c.hardwareBrightness, probes, c.id), c.expected) << c.why;
    }
}

// Targets are listed as display number, identity, name. The identity may be empty, which selects
// the match by number.
RecoveryJournalEntry statusLineEntry(Date at, JournalStatus status, std::vector<RecoveryJournalTarget> targets) {
    RecoveryJournalEntry entry;
    entry.createdAt = at;
    entry.status = status;
    entry.targets = std::move(targets);
    return entry;
}

// Identity decides the match when the entry has one, and the display number counts only when the
// identity is empty. An entry for number 5 with identity "other" is therefore passed over, while
// number 9 with identity "studio" matches.
TEST(AdjustStatusLineRules, LastAppliedIsTheNewestAppliedEntryOfTheSameDisplay) {
    const Date nine = referenceDate + std::chrono::seconds(100);
    const Date ten = referenceDate + std::chrono::seconds(200);
    const Date eleven = referenceDate + std::chrono::seconds(300);
    struct Case {
        const char* why;
        std::vector<RecoveryJournalEntry> entries; // newest first
        std::optional<Date> expected;
    };
    const std::vector<Case> cases{
        {"empty journal", {}, std::nullopt},
        {"newer partial, skipped, blocked and undone entries never count",
         {statusLineEntry(eleven, JournalStatus::partial, {{5, "studio", "Studio"}}),
          statusLineEntry(eleven, JournalStatus::skipped, {{5, "studio", "Studio"}}),
          statusLineEntry(eleven, JournalStatus::blocked, {{5, "studio", "Studio"}}),
          statusLineEntry(eleven, JournalStatus::undone, {{5, "studio", "Studio"}}),
          statusLineEntry(nine, JournalStatus::applied, {{5, "studio", "Studio"}})},
         nine},
        {"the display came back under another number: matched by identity",
         {statusLineEntry(ten, JournalStatus::applied, {{9, "studio", "Studio"}})},
         ten},
        {"another display took the number: not this display's change",
         {statusLineEntry(eleven, JournalStatus::applied, {{5, "other", "Other"}}),
          statusLineEntry(nine, JournalStatus::applied, {{5, "studio", "Studio"}})},
         nine},
        {"an entry without identity falls back to the number",
         {statusLineEntry(ten, JournalStatus::applied, {{5, "", "Studio"}})},
         ten},
        {"an entry without identity for another number",
         {statusLineEntry(ten, JournalStatus::applied, {{6, "", "Studio"}})},
         std::nullopt},
        {"any target of a many-display entry",
         {statusLineEntry(eleven, JournalStatus::applied, {{1, "panel", "Panel"}, {5, "studio", "Studio"}})},
         eleven},
    };
    for (const auto& c : cases) {
        // Each case asks about number 5 with identity "studio". The entries must be given newest
        // first.
        EXPECT_EQ(Rules::lastAppliedAt(RecoveryJournal{c.entries}, 5, "studio"), c.expected) << c.why;
    }
}

TEST(AdjustStatusLineRules, TheLineJoinsTitleAndDetail) {
    const Date at = parseISO8601("2026-12-12T21:40:00Z").value();
    // The explicit zone keeps the expected 21:40 independent of the machine running the test.
    const auto english = AdjustStatusLine::make(false, at, Language::english, "UTC");
    EXPECT_EQ(Rules::text(english), "Monitor controls not confirmed · last applied 21:40");
    const auto korean = AdjustStatusLine::make(true, at, Language::korean, "UTC");
    EXPECT_EQ(Rules::text(korean), "모니터 직접 제어 가능 · 마지막 적용 21:40");
    // Without a time the separator goes too, so the line is the title alone.
    EXPECT_EQ(Rules::text(AdjustStatusLine::make(true, std::nullopt, Language::korean)), "모니터 직접 제어 가능");
}

} // namespace
} // namespace ulvo
