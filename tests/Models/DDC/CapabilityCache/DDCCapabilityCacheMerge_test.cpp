/*
 * Checks how merging a probe result into the capability cache updates what is remembered about a
 * monitor's controls. A table crosses the prior brightness record with a probe that answered,
 * refused or never reached brightness, and the later tests run whole merges, often several in a
 * row on one cache. A merge both changes the cache and returns the resulting entry, so the tests
 * look at either side. Entries are found by display identity, while the connection fingerprint is
 * only stored along with them. The order of merges matters, since each one builds on the records
 * left by the one before.
 */
#include "Models/DDC/CapabilityCache/DDCCapabilityCache.h"

#include <map>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "Models/DDC/CapabilityCache/DDCCapabilityCacheFixtures.h"
#include "Models/DisplayIdentity.h"

namespace ulvo {
namespace {

using test::isoDate;
using test::ProbeResult;
using test::studioPanel;
using State = DDCCapabilityControlState;
using Record = DDCCapabilityControlRecord;

// The three dates are distinct and ascending, so a record that keeps an old date where it needs
// the probe time, or the reverse, fails the comparison.
const Date earlierSuccess = isoDate("2026-01-10T08:00:00Z");
const Date earlierFailure = isoDate("2026-02-20T08:00:00Z");
const Date probeTime = isoDate("2026-03-01T09:30:00Z");

enum class Outcome { answered, refused, absent };

// An empty prior means that the cache starts without any entry, and an empty expected means that
// no brightness record may exist after the merge.
struct TransitionCase {
    const char* name;
    std::optional<Record> prior;
    Outcome outcome;
    std::optional<Record> expected;
};

void PrintTo(const TransitionCase& c, std::ostream* os) {
    *os << c.name;
}

class CapabilityRecordTransition : public ::testing::TestWithParam<TransitionCase> {};

// Brightness before and after one probe, which answers 70 of 100, refuses with "no reply" or
// does not get to brightness at all (contrast answers, so the probe did run).
TEST_P(CapabilityRecordTransition, FollowsTheProbe) {
    const auto& c = GetParam();
    const auto display = studioPanel();
    auto cache = DDCCapabilityCache::empty();
    // The earlier entry is filed under the identity of the same display, otherwise the merge would
    // not find it. Its fingerprint does not match the present connection, so these cases also show
    // that old records survive a changed fingerprint.
    if (c.prior) {
        DDCCapabilityEntry previous;
        previous.key = {DisplayIdentity::of(display).rawValue, "older-fingerprint"};
        // Controls are keyed by the decimal text of the code byte: 0x10 is stored under "16".
        previous.controls["16"] = *c.prior;
        cache.entriesByDisplayIdentity[previous.key.displayIdentityRawValue] = previous;
    }
    ProbeResult probe;
    probe.answered(DDCVCPCode::contrast, 50, 100);
    if (c.outcome == Outcome::answered) {
        probe.answered(DDCVCPCode::brightness, 70, 100);
    } else if (c.outcome == Outcome::refused) {
        probe.refused(DDCVCPCode::brightness, "no reply");
    }

    const auto entry = cache.merge(probe, display, probeTime);

    const auto found = entry.controls.find("16");
    if (!c.expected) {
        EXPECT_EQ(found, entry.controls.end());
    } else {
        // This has to be an ASSERT, because the next line dereferences the iterator and must not
        // run on end().
        ASSERT_NE(found, entry.controls.end());
        EXPECT_EQ(found->second, *c.expected);
    }
    // The returned entry and the stored one must agree; at() throws, and so fails the test, if the
    // merge returned an entry without storing it.
    EXPECT_EQ(cache.entriesByDisplayIdentity.at(entry.key.displayIdentityRawValue), entry);
}

// The fields run in this order: code, state, current value, maximum, failure reason, last success,
// last failure. This record is supported and still carries a failure date, which lets the cases
// check that an answer leaves that date alone.
const Record supportedBefore{0x10, State::supported, 40, 100, std::nullopt, earlierSuccess, earlierFailure};
// With neither values nor a success date, this stands for a control that has only ever refused, so
// another refusal must keep it unsupported.
const Record unsupportedNeverAnswered{0x10,   State::unsupported, std::nullopt,  std::nullopt,
                                      "busy", std::nullopt,       earlierFailure};
const Record unstableWithSuccess{0x10, State::unstable, 40, 100, "busy", earlierSuccess, earlierFailure};
// State and history disagree here: the record is called unsupported but has a success date. It
// separates a merge that decides by the date from one that decides by the old state.
const Record unsupportedWithSuccess{0x10, State::unsupported, 40, 100, "busy", earlierSuccess, earlierFailure};
// The opposite mismatch, an unstable record with values but no success date.
const Record unstableWithoutSuccess{0x10, State::unstable, 40, 100, "busy", std::nullopt, earlierFailure};

// An answer makes the record supported, takes the new values, clears the reason and sets the
// success date, but leaves the failure date. A refusal keeps the values, replaces the reason and
// sets the failure date; it gives unstable if a success date exists and unsupported otherwise. An
// absent control keeps its record untouched. For example, 40 of 100 with an earlier success and a
// refusal stays 40 of 100, turns unstable and carries "no reply" with the probe time.
INSTANTIATE_TEST_SUITE_P(
    Transitions, CapabilityRecordTransition,
    ::testing::Values(TransitionCase{"NoRecordAnswered", std::nullopt, Outcome::answered,
                                     Record{0x10, State::supported, 70, 100, std::nullopt, probeTime, std::nullopt}},
                      TransitionCase{"NoRecordRefused", std::nullopt, Outcome::refused,
                                     Record{0x10, State::unsupported, std::nullopt, std::nullopt, "no reply",
                                            std::nullopt, probeTime}},
                      TransitionCase{"NoRecordAbsent", std::nullopt, Outcome::absent, std::nullopt},

                      TransitionCase{"SupportedAnswered", supportedBefore, Outcome::answered,
                                     Record{0x10, State::supported, 70, 100, std::nullopt, probeTime, earlierFailure}},
                      TransitionCase{"SupportedRefused", supportedBefore, Outcome::refused,
                                     Record{0x10, State::unstable, 40, 100, "no reply", earlierSuccess, probeTime}},
                      TransitionCase{"SupportedAbsent", supportedBefore, Outcome::absent, supportedBefore},

                      TransitionCase{"UnsupportedAnswered", unsupportedNeverAnswered, Outcome::answered,
                                     Record{0x10, State::supported, 70, 100, std::nullopt, probeTime, earlierFailure}},
                      TransitionCase{"UnsupportedRefused", unsupportedNeverAnswered, Outcome::refused,
                                     Record{0x10, State::unsupported, std::nullopt, std::nullopt, "no reply",
                                            std::nullopt, probeTime}},
                      TransitionCase{"UnsupportedAbsent", unsupportedNeverAnswered, Outcome::absent,
                                     unsupportedNeverAnswered},

                      TransitionCase{"UnstableAnswered", unstableWithSuccess, Outcome::answered,
                                     Record{0x10, State::supported, 70, 100, std::nullopt, probeTime, earlierFailure}},
                      TransitionCase{"UnstableRefused", unstableWithSuccess, Outcome::refused,
                                     Record{0x10, State::unstable, 40, 100, "no reply", earlierSuccess, probeTime}},
                      TransitionCase{"UnstableAbsent", unstableWithSuccess, Outcome::absent, unstableWithSuccess},

                      // Records that no merge writes, found in a decoded document: a past success alone makes
                      // a refusal unstable, and an unstable record without one falls back to unsupported
                      // while keeping its values.
                      TransitionCase{"UnsupportedWithSuccessRefused", unsupportedWithSuccess, Outcome::refused,
                                     Record{0x10, State::unstable, 40, 100, "no reply", earlierSuccess, probeTime}},
                      TransitionCase{"UnsupportedWithSuccessAnswered", unsupportedWithSuccess, Outcome::answered,
                                     Record{0x10, State::supported, 70, 100, std::nullopt, probeTime, earlierFailure}},
                      TransitionCase{"UnstableWithoutSuccessRefused", unstableWithoutSuccess, Outcome::refused,
                                     Record{0x10, State::unsupported, 40, 100, "no reply", std::nullopt, probeTime}},
                      TransitionCase{"UnstableWithoutSuccessAbsent", unstableWithoutSuccess, Outcome::absent,
                                     unstableWithoutSuccess}),
    [](const ::testing::TestParamInfo<TransitionCase>& info) { return std::string(info.param.name); });

// Compares the complete entry instead of single fields, so a field that the merge fills wrongly on
// first contact cannot slip through.
TEST(DDCCapabilityCacheMerge, FirstProbeOfAMonitorMakesTheEntry) {
    const auto display = studioPanel();
    auto cache = DDCCapabilityCache::empty();

    const auto entry = cache.merge(ProbeResult()
                                       .answered(DDCVCPCode::brightness, 50, 100)
                                       .refused(DDCVCPCode::contrast, "모니터가 응답하지 않습니다.")
                                       .buses(2),
                                   display, probeTime);

    DDCCapabilityEntry expected;
    // The two parts of the key serve different ends. The identity has no resolution in it and
    // falls back to the name because the serial is missing; the fingerprint adds the size, so it
    // changes with the resolution while the identity does not.
    expected.key = {"vendor-1234-model-5678-serial-missing-name-Studio-Panel-external",
                    "vendor-1234|model-5678|serial-0|external|serial-missing|name-Studio-Panel|bounds-2560x1440"};
    expected.displayName = "Studio Panel";
    expected.hasReliableSerial = false;
    expected.lastCheckedAt = probeTime;
    expected.busCount = 2;
    // A first refusal still creates a record, with the reason and failure date but no values.
    // Without it a refused control could not be told from one that was never asked.
    expected.controls = {
        {"16", {0x10, State::supported, 50, 100, std::nullopt, probeTime, std::nullopt}},
        {"18",
         {0x12, State::unsupported, std::nullopt, std::nullopt, "모니터가 응답하지 않습니다.", std::nullopt,
          probeTime}},
    };
    EXPECT_EQ(entry, expected);
    EXPECT_EQ(cache.entriesByDisplayIdentity.size(), 1U);
    EXPECT_EQ(cache.entriesByDisplayIdentity.at(expected.key.displayIdentityRawValue), expected);
    // Merging leaves the schema version of the cache as it was.
    EXPECT_EQ(cache.schemaVersion, 1);
}

// Follows one control through answer, refusal and answer, with a different date at each step so
// that every date in the record can be traced to the merge that set it.
TEST(DDCCapabilityCacheMerge, BrightnessRefusedThenAnsweringAgain) {
    const auto display = studioPanel();
    auto cache = DDCCapabilityCache::empty();
    const Date first = isoDate("2026-03-01T09:00:00Z");
    const Date second = isoDate("2026-03-02T09:00:00Z");
    const Date third = isoDate("2026-03-03T09:00:00Z");

    cache.merge(ProbeResult().answered(DDCVCPCode::brightness, 50, 100), display, first);
    const auto refused = cache.merge(ProbeResult().refused(DDCVCPCode::brightness, "M"), display, second);
    // The refusal on the second day keeps the 50 of 100 and the success date of the first day;
    // that date is what makes the state unstable and not unsupported.
    EXPECT_EQ(refused.controls.at("16"), (Record{0x10, State::unstable, 50, 100, "M", first, second}));

    const auto answered = cache.merge(ProbeResult().answered(DDCVCPCode::brightness, 30, 100), display, third);
    // The new answer replaces 50 by 30 and clears the reason, yet the failure date of the second
    // day remains as history.
    EXPECT_EQ(answered.controls.at("16"), (Record{0x10, State::supported, 30, 100, std::nullopt, third, second}));
}

// A probe that fails as a whole says nothing about single controls, so it must not downgrade them
// the way a refusal does.
TEST(DDCCapabilityCacheMerge, FailedProbeKeepsControlsAndRecordsTheFailure) {
    const auto display = studioPanel();
    auto cache = DDCCapabilityCache::empty();
    const auto before =
        cache.merge(ProbeResult().answered(DDCVCPCode::brightness, 50, 100).refused(DDCVCPCode::contrast, "M").buses(2),
                    display, isoDate("2026-03-01T09:00:00Z"));

    // The second probe finds 0 buses after the first found 2, so the check below can tell whether
    // the count is overwritten by a failed probe as well.
    const auto after = cache.merge(ProbeResult().failed("DDC 버스를 찾지 못했습니다.").buses(0), display, probeTime);

    // Both records stay exactly as they were, dates included, while check time, bus count and
    // failure reason describe the latest probe.
    EXPECT_EQ(after.controls, before.controls);
    EXPECT_EQ(after.lastCheckedAt, probeTime);
    EXPECT_EQ(after.busCount, 0U);
    EXPECT_EQ(after.displayFailureReason, "DDC 버스를 찾지 못했습니다.");

    // A later probe that gets through clears the failure again.
    const auto recovered = cache.merge(ProbeResult().answered(DDCVCPCode::brightness, 60, 100), display, probeTime);
    EXPECT_EQ(recovered.displayFailureReason, std::nullopt);

    // A failure on the very first contact also creates an entry, with no controls, so the reason
    // is available before anything has answered.
    auto fresh = DDCCapabilityCache::empty();
    const auto first = fresh.merge(ProbeResult().failed("no transport"), display, probeTime);
    EXPECT_TRUE(first.controls.empty());
    EXPECT_EQ(first.displayFailureReason, "no transport");
    EXPECT_EQ(fresh.entriesByDisplayIdentity.size(), 1U);
}

TEST(DDCCapabilityCacheMerge, KeepsOnlyTheProbedCodes) {
    const auto display = studioPanel();
    auto cache = DDCCapabilityCache::empty();
    const auto identity = DisplayIdentity::of(display).rawValue;
    DDCCapabilityEntry decoded;
    decoded.key = {identity, "old"};
    // 135 is the decimal form of 0x87, a code outside the probed set. The record looks valid and
    // supported, so its removal can only come from the code itself.
    decoded.controls["135"] = {0x87, State::supported, 5, 10, std::nullopt, earlierSuccess, std::nullopt};
    // This code and the next belong to the probed set but are not mentioned by the probe below.
    // They have to survive, in the supported and in the unsupported state alike.
    decoded.controls["98"] = {0x62, State::supported, 20, 100, std::nullopt, earlierSuccess, std::nullopt};
    decoded.controls["96"] = {0x60,   State::unsupported, std::nullopt,  std::nullopt,
                              "busy", std::nullopt,       earlierFailure};
    cache.entriesByDisplayIdentity[identity] = decoded;

    // Sharpness may even answer: it is not one of the probed codes, so it gets no record.
    auto probe = ProbeResult().answered(DDCVCPCode::brightness, 50, 100).answered(DDCVCPCode::sharpness, 7, 10);
    const auto entry = cache.merge(probe, display, probeTime);

    // The stale record is dropped and the fresh sharpness answer does not bring it back.
    EXPECT_EQ(entry.controls.count("135"), 0U);
    EXPECT_EQ(entry.controls.at("98"), decoded.controls.at("98"));
    EXPECT_EQ(entry.controls.at("96"), decoded.controls.at("96"));
    EXPECT_EQ(entry.controls.at("16").state, State::supported);
    // Three records remain: 98 and 96 carried over, and 16 added by this probe.
    EXPECT_EQ(entry.controls.size(), 3U);
}

TEST(DDCCapabilityCacheMerge, EveryProbedCodeIsKeyedByItsDecimalByte) {
    ProbeResult probe;
    // The loop takes its codes from the production probe order, so a code added there appears in
    // the entry and fails the comparison until the table below knows it.
    for (const auto code : ddcVCPCodeProbeOrder) {
        probe.answered(code, 1, 2);
    }
    auto cache = DDCCapabilityCache::empty();
    const auto entry = cache.merge(probe, studioPanel(), probeTime);

    std::map<std::string, std::uint8_t> keys;
    // Key and code byte are collected together, which catches a record filed under the key of
    // another code.
    for (const auto& [key, record] : entry.controls) {
        keys[key] = record.codeRawValue;
    }
    // The pairs are written out by hand so that the test does not repeat the conversion it checks.
    // Their order here is irrelevant, since the map sorts them as text.
    const std::map<std::string, std::uint8_t> expected{{"16", 0x10}, {"18", 0x12}, {"22", 0x16},  {"24", 0x18},
                                                       {"26", 0x1A}, {"98", 0x62}, {"141", 0x8D}, {"96", 0x60}};
    EXPECT_EQ(keys, expected);
}

// The same monitor seen at another resolution and under another display id must continue its old
// entry instead of starting a new one.
TEST(DDCCapabilityCacheMerge, AnotherConnectionTakesOverTheEvidence) {
    auto display = studioPanel();
    auto cache = DDCCapabilityCache::empty();
    const auto first = cache.merge(ProbeResult().answered(DDCVCPCode::brightness, 50, 100), display, earlierSuccess);

    // The size is part of the fingerprint but not of the identity, so this edit changes one and
    // leaves the other.
    display.bounds.width = 1920;
    display.bounds.height = 1080;
    display.id = 9;
    const auto second = cache.merge(ProbeResult().answered(DDCVCPCode::contrast, 60, 100), display, probeTime);

    EXPECT_EQ(second.key.displayIdentityRawValue, first.key.displayIdentityRawValue);
    EXPECT_NE(second.key.connectionFingerprint, first.key.connectionFingerprint);
    EXPECT_EQ(second.key.connectionFingerprint, DDCCapabilityCacheKey::connectionFingerprintFor(display));
    // The brightness record comes over from the first connection with its original date, although
    // the second probe asked for contrast only.
    EXPECT_EQ(second.controls.at("16"), first.controls.at("16"));
    EXPECT_EQ(second.controls.at("18").currentValue, 60);
    // The new key replaces the old one inside the same entry; a second entry would mean that the
    // fingerprint had been used for the lookup.
    EXPECT_EQ(cache.entriesByDisplayIdentity.size(), 1U);
}

TEST(DDCCapabilityCacheMerge, MonitorsKeepTheirOwnEntries) {
    auto cache = DDCCapabilityCache::empty();
    const auto panel = studioPanel();
    // This display has a serial number and the panel has none, so both ways of forming an identity
    // share one cache here.
    const auto other = test::externalDisplay(4, "Office", 901, {0, 0, 1920, 1080});
    const auto panelEntry = cache.merge(ProbeResult().answered(DDCVCPCode::brightness, 50, 100), panel, probeTime);
    const auto otherEntry = cache.merge(ProbeResult().refused(DDCVCPCode::brightness, "M"), other, probeTime);

    EXPECT_EQ(cache.entriesByDisplayIdentity.size(), 2U);
    // The panel's entry is compared after the other monitor was merged, to show that the second
    // merge did not touch it.
    EXPECT_EQ(cache.entriesByDisplayIdentity.at(panelEntry.key.displayIdentityRawValue), panelEntry);
    // The panel's brightness success does not count for this monitor, so a first refusal here
    // gives unsupported and not unstable.
    EXPECT_EQ(otherEntry.controls.at("16").state, State::unsupported);
    EXPECT_TRUE(otherEntry.hasReliableSerial);
    // With a serial number the name is left out of the identity, so renaming such a monitor would
    // not separate it from its entry.
    EXPECT_EQ(otherEntry.key.displayIdentityRawValue, "vendor-1234-model-5678-serial-901-external");
}

} // namespace
} // namespace ulvo
