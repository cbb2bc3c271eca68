/*
 * Checks which badge and which records the store shows for a monitor's DDC support, from a saved
 * check, from this run's probe, or from both. The tests put a saved entry into the cache store
 * before makeStore, publish the displays, and, where a new check matters, send a probe and answer
 * it by hand. Two clocks are involved: the badge measures age on the system clock, while a probe
 * is stamped from the fixture's clock. The entry for this run and the saved cache are checked
 * separately, because the same answer can leave them in different states.
 */
#include <chrono>
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include "Foundation/Clock.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityCache.h"
#include "Models/DisplayIdentity.h"
#include "Models/Support/MonitorCapability.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/DisplayStoreDDCTestAccess.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/MonitorControls.h"

namespace ulvo::test {
namespace {

constexpr DisplayID evidenceMonitorID = 9;

// The saved entry of the test monitor, checked `ageInDays` before now (the badge measures age
// on the system clock), with brightness answering and contrast in `contrastState`.
DDCCapabilityEntry savedEvidenceEntry(double ageInDays, DDCCapabilityControlState contrastState) {
    const auto monitor = ddcTestMonitor(evidenceMonitorID);
    DDCCapabilityEntry entry;
    // The key comes from the same monitor the tests publish. Changing ddcTestMonitor on one side
    // only would leave the entry belonging to another display.
    entry.key = {DisplayIdentity::of(monitor).rawValue, DDCCapabilityCacheKey::connectionFingerprintFor(monitor)};
    entry.displayName = monitor.name;
    entry.hasReliableSerial = true;
    // Subtracting a duration in double seconds gives a time point that does not convert to Date by
    // itself, hence the cast. An age of 6 days is 6 × 86,400 = 518,400 seconds before now.
    entry.lastCheckedAt = std::chrono::time_point_cast<Date::duration>(
        SystemClock().now() - std::chrono::duration<double>(ageInDays * 86'400));
    entry.busCount = 1;
    DDCCapabilityControlRecord brightness;
    brightness.codeRawValue = rawValue(DDCVCPCode::brightness);
    brightness.state = DDCCapabilityControlState::supported;
    brightness.currentValue = 40;
    brightness.maximumValue = 100;
    // Records are filed under the code as decimal text, "16" for brightness here and "18" for
    // contrast below. The tests look them up by the same text.
    entry.controls["16"] = brightness;
    DDCCapabilityControlRecord contrast;
    contrast.codeRawValue = rawValue(DDCVCPCode::contrast);
    contrast.state = contrastState;
    entry.controls["18"] = contrast;
    return entry;
}

// The name becomes part of the GoogleTest name through the generator at the end of the suite, so
// it must be unique and use only letters, digits and underscores.
struct BadgeCase {
    const char* name;
    double ageInDays;
    DDCCapabilityControlState contrastState;
    bool isBusy;
    DDCCapabilityBadgeKind kind;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadgeCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const BadgeCase& badgeCase, std::ostream* stream) {
    *stream << badgeCase.name;
}

class DDCEvidenceBadgeTest : public DisplayStoreFixture, public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(DDCEvidenceBadgeTest, TheBadgeFollowsTheSavedEvidenceItsAgeAndThisRunsCheck) {
    const auto& c = GetParam();
    // Built inside the test rather than in the parameter list, so the age counts from the moment
    // the test runs.
    const auto entry = savedEvidenceEntry(c.ageInDays, c.contrastState);
    capabilityCacheStore->stored.entriesByDisplayIdentity[entry.key.displayIdentityRawValue] = entry;
    const auto store = makeStore();
    queue->runUntilIdle();
    DisplayStoreDDCTestAccess::publishDisplays(*store, {ddcTestMonitor(evidenceMonitorID)});

    EXPECT_EQ(store->monitorControls().ddcCapabilityEntry(evidenceMonitorID), entry);
    EXPECT_EQ(store->monitorControls().resolveDDCCapabilityBadge(evidenceMonitorID, c.isBusy).kind, c.kind);
}

// Ages of 6 and 8 days lie on either side of the week, and the exact limit is not tested. One
// unstable control is enough for the unstable badge although brightness answers, and a running
// check takes precedence over a good entry one day old.
INSTANTIATE_TEST_SUITE_P(
    Cases, DDCEvidenceBadgeTest,
    // A saved check of the same monitor speaks for it before this run checked it, until it is
    // a week old.
    ::testing::Values(BadgeCase{"SixDaysOldConfirmedIsConfirmed", 6, DDCCapabilityControlState::supported, false,
                                DDCCapabilityBadgeKind::confirmed},
                      BadgeCase{"SixDaysOldUnstableIsUnstable", 6, DDCCapabilityControlState::unstable, false,
                                DDCCapabilityBadgeKind::unstable},
                      BadgeCase{"EightDaysOldNeedsARecheck", 8, DDCCapabilityControlState::supported, false,
                                DDCCapabilityBadgeKind::recheckNeeded},
                      BadgeCase{"BusyIsChecking", 1, DDCCapabilityControlState::supported, true,
                                DDCCapabilityBadgeKind::checking}),
    [](const ::testing::TestParamInfo<BadgeCase>& info) { return std::string(info.param.name); });

class DDCEvidenceTest : public DisplayStoreFixture {};

TEST_F(DDCEvidenceTest, AnUnknownDisplayShowsTheFixedUncheckedBadge) {
    // No display is published and nothing is saved, so the id leads nowhere and the badge falls
    // back to its fixed form.
    const auto store = makeStore();
    queue->runUntilIdle();
    DisplayStoreDDCTestAccess::setLanguage(*store, Language::english);
    const auto badge = store->monitorControls().resolveDDCCapabilityBadge(evidenceMonitorID, false);
    EXPECT_EQ(badge.kind, DDCCapabilityBadgeKind::unchecked);
    EXPECT_EQ(badge.title, "아직 확인하지 않음") << "returned as written, whatever the language";
    EXPECT_EQ(badge.detail, "확인 전에는 모니터 자체 설정 항목을 숨깁니다.");
    EXPECT_EQ(badge.systemImage, "questionmark.circle");
    EXPECT_FALSE(store->monitorControls().ddcCapabilityEntry(evidenceMonitorID));
}

TEST_F(DDCEvidenceTest, AFullProbeReplacesThisRunsEntryAndMergesIntoTheSavedCache) {
    const auto saved = savedEvidenceEntry(3, DDCCapabilityControlState::supported);
    capabilityCacheStore->stored.entriesByDisplayIdentity[saved.key.displayIdentityRawValue] = saved;
    const auto store = makeStore();
    queue->runUntilIdle();
    const auto monitor = ddcTestMonitor(evidenceMonitorID);
    DisplayStoreDDCTestAccess::publishDisplays(*store, {monitor});
    EXPECT_FALSE(store->monitorControls().hasCurrentSessionDDCProbeEvidence(monitor));
    EXPECT_EQ(store->monitorControls().resolveDDCCapabilityBadge(evidenceMonitorID, false).kind,
              DDCCapabilityBadgeKind::confirmed);
    const auto savedEvidence = store->monitorControls().monitorControlEvidence(evidenceMonitorID);
    ASSERT_TRUE(savedEvidence) << "the saved check speaks for the monitor before this run's check";
    EXPECT_EQ(savedEvidence->values.at(DDCVCPCode::brightness).current, 40);

    store->monitorControls().probeDDC(evidenceMonitorID);
    queue->runUntilIdle();
    // Time passes between sending the probe and its answer. 0.4996 s is 499.6 ms, which is rounded
    // to 500 and so lands in the bucket from 500 to 999 ms; cutting off the fraction would give
    // 499 and miss it.
    queue->advance(0.4996);
    auto answer = ddcTestProbeAnswer(60, false);
    // The saved entry says contrast worked and this answer says it did not. The two together make
    // it unstable, while without the saved entry it would be plainly unsupported, as the next test
    // shows.
    answer.unsupported[DDCVCPCode::contrast] = "응답 없음";
    ddcController->answerProbe(0, answer);
    queue->runUntilIdle();

    EXPECT_TRUE(store->monitorControls().hasCurrentSessionDDCProbeEvidence(monitor));
    const auto entry = store->monitorControls().ddcCapabilityEntry(evidenceMonitorID);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->lastCheckedAt, clock.now());
    EXPECT_EQ(entry->controls.at("18").state, DDCCapabilityControlState::unstable)
        << "a reliable serial seeds this run's entry with the saved one";
    // The merged cache must be the same in memory and in its store, so the result of the probe is
    // also there for a later run.
    EXPECT_EQ(capabilityCacheStore->stored, store->state().ddcCapabilityCache.value());
    const auto& summary = store->state().ddcReliabilitySummaries.value().at(evidenceMonitorID);
    EXPECT_EQ(summary.probeDurationMilliseconds, 500);
    EXPECT_EQ(summary.probeDurationBucket(), DDCReliabilityDurationBucket::fiveHundredTo999ms);
    EXPECT_EQ(summary.unsupportedControlCount, 1);
}

TEST_F(DDCEvidenceTest, OneOfTwoIdenticalMonitorsStartsItsEntryFromNothing) {
    const auto saved = savedEvidenceEntry(3, DDCCapabilityControlState::supported);
    capabilityCacheStore->stored.entriesByDisplayIdentity[saved.key.displayIdentityRawValue] = saved;
    const auto store = makeStore();
    queue->runUntilIdle();
    auto twin = ddcTestMonitor(evidenceMonitorID + 1);
    // Only the id and the position differ from the first monitor, so the two share one identity
    // and a saved entry cannot be tied to either of them.
    twin.bounds.x = 2560;
    DisplayStoreDDCTestAccess::publishDisplays(*store, {ddcTestMonitor(evidenceMonitorID), twin});

    store->monitorControls().probeDDC(evidenceMonitorID);
    queue->runUntilIdle();
    auto answer = ddcTestProbeAnswer(60, false);
    answer.unsupported[DDCVCPCode::contrast] = "응답 없음";
    ddcController->answerProbe(0, answer);
    queue->runUntilIdle();

    const auto entry = store->monitorControls().ddcCapabilityEntry(evidenceMonitorID);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->controls.at("18").state, DDCCapabilityControlState::unsupported)
        << "the twin's saved answers are not taken for this monitor's";
    // Looks at the saved cache rather than this run's entry. The same failed contrast is
    // unsupported in the entry, which started empty, but unstable here, where it meets the earlier
    // success.
    const auto& cached =
        store->state().ddcCapabilityCache.value().entriesByDisplayIdentity.at(saved.key.displayIdentityRawValue);
    EXPECT_EQ(cached.controls.at("18").state, DDCCapabilityControlState::unstable) << "the saved cache still merges";
}

TEST_F(DDCEvidenceTest, ACheckTheMonitorDidNotAnswerLeavesNoConfirmedBadgeAboveUncheckedRows) {
    const auto saved = savedEvidenceEntry(1, DDCCapabilityControlState::supported);
    capabilityCacheStore->stored.entriesByDisplayIdentity[saved.key.displayIdentityRawValue] = saved;
    const auto store = makeStore();
    queue->runUntilIdle();
    DisplayStoreDDCTestAccess::publishDisplays(*store, {ddcTestMonitor(evidenceMonitorID)});
    DisplayStoreDDCTestAccess::setLanguage(*store, Language::korean);
    // The check happens now: the badge measures the age of a check on the system clock.
    clock.advance(std::chrono::duration<double>(SystemClock().now() - clock.now()).count());

    store->monitorControls().probeDDC(evidenceMonitorID);
    queue->runUntilIdle();
    // Holds an error and no values or unsupported codes, so the probe ended without learning
    // anything about a single control.
    DDCSnapshot silence;
    silence.lastError = "모니터가 응답하지 않았습니다.";
    ddcController->answerProbe(0, silence);
    queue->runUntilIdle();

    // The saved records stay as they were (the check reached no code), so only this run's
    // reading can tell the badge that nothing answered now.
    EXPECT_EQ(store->monitorControls().ddcCapabilityEntry(evidenceMonitorID)->controls.at("16").state,
              DDCCapabilityControlState::supported);
    const auto badge = store->monitorControls().resolveDDCCapabilityBadge(evidenceMonitorID, false);
    // The saved entry is one day old and would give a confirmed badge on its own, so the recheck
    // can only come from the failed probe.
    EXPECT_EQ(badge.kind, DDCCapabilityBadgeKind::recheckNeeded);
    EXPECT_EQ(badge.title, "다시 확인 필요");
    // rfind with position 0 tests for a prefix. The rest of the text depends on when the test runs
    // and is left out of the comparison.
    EXPECT_EQ(badge.detail.value_or("").rfind("모니터가 응답하지 않았습니다. 마지막 확인: ", 0), 0u) << *badge.detail;
    // The rows are built from the store's current evidence and must agree with the badge: none may
    // show a control as confirmed after a check that got no answer.
    for (const auto& row : MonitorCapabilityReport::capabilities(
             store->monitorControls().monitorControlEvidence(evidenceMonitorID), Language::korean)) {
        EXPECT_EQ(row.statusPhrase, "확인 필요") << row.title;
    }
}

} // namespace
} // namespace ulvo::test
