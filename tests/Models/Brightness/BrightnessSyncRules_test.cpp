/*
 * Checks the rules for carrying one display's brightness over to others. They choose the target
 * displays, shift the value by saved calibration offsets, decide whether a monitor may be written
 * and with which maximum, and word the status message. Each test feeds plain values to one rule,
 * so no display or monitor connection is needed. In the tables the expected result stands last in
 * each row, and the row's name goes into the failure text where it has one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Models/Brightness/BrightnessSyncRules.h"
#include "Models/ColorOutput/BrightnessSyncCalibration.h"
#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"

namespace ulvo {
namespace {

namespace Rules = BrightnessSyncRules;

// Reduces the selection to display ids in their order, so that the comparison in the test covers
// the order as well as the members.
std::vector<DisplayID> syncTargetNumbers(const Rules::TargetSelection& selection) {
    std::vector<DisplayID> numbers;
    for (const auto& display : selection.targets) numbers.push_back(display.id);
    return numbers;
}

TEST(BrightnessSyncRulesTest, TargetsFollowTheScope) {
    const std::vector<DisplaySnapshot> displays = {
        test::builtInDisplay(1),
        test::externalDisplay(2, "Left", 11, {1512, 0, 1920, 1080}),
        test::externalDisplay(3, "Right", 12, {3432, 0, 1920, 1080}),
    };
    // Groups hold identity strings, not display ids. Taking them from the same snapshots makes the
    // members match the list whatever form the identity text has.
    const auto identityOf = [&](std::size_t index) { return DisplayIdentity::of(displays[index]).rawValue; };
    DisplayGroup trio;
    trio.id = "trio";
    // Member order, not list order, decides the order of the targets.
    trio.displayIdentityRawValues = {identityOf(2), identityOf(0), identityOf(1)};
    // The second member matches none of the three displays, so this group has one connected
    // member, display 1.
    DisplayGroup withAbsentMember;
    withAbsentMember.id = "absent";
    withAbsentMember.displayIdentityRawValues = {identityOf(0), "vendor-9-model-9-serial-9-external"};
    const std::vector<DisplayGroup> groups = {trio, withAbsentMember};

    struct Case {
        const char* name;
        DisplayID source;
        std::optional<std::string> groupID;
        std::vector<DisplayID> targets;
        std::optional<Rules::ScopeFailure> failure;
    };
    // The trio lists displays 3, 1 and 2, so source 2 leaves {3, 1}, while without a group the
    // list order gives {1, 3}. An absent member is dropped without a failure. A failure means that
    // the group id is unknown or that the source does not belong to the group, and then there are
    // no targets. Without a group, an unlisted source is no failure, and every display becomes a
    // target.
    const Case cases[] = {
        {"no group: every other display in list order", 2, std::nullopt, {1, 3}, std::nullopt},
        {"no group, a source that is not listed: every display", 7, std::nullopt, {1, 2, 3}, std::nullopt},
        {"group: the other members in member order", 2, "trio", {3, 1}, std::nullopt},
        {"group with a member that is not connected", 1, "absent", {}, std::nullopt},
        {"the group is gone", 2, "deleted", {}, Rules::ScopeFailure::groupNotFound},
        {"the source is not a member", 2, "absent", {}, Rules::ScopeFailure::sourceNotInGroup},
        {"the source is not listed", 7, "trio", {}, Rules::ScopeFailure::sourceNotInGroup},
    };
    for (const auto& c : cases) {
        const auto selection = Rules::targets(displays, c.source, c.groupID, groups);
        EXPECT_EQ(syncTargetNumbers(selection), c.targets) << c.name;
        EXPECT_EQ(selection.failure, c.failure) << c.name;
    }

    // Only the source is connected: no target and no failure.
    const auto alone = Rules::targets({displays[0]}, 1, std::nullopt, groups);
    EXPECT_TRUE(alone.targets.empty());
    EXPECT_FALSE(alone.failure);
    EXPECT_EQ(Rules::scopeFailureMessage(Rules::ScopeFailure::groupNotFound),
              "밝기 동기화: 선택한 그룹을 찾지 못했습니다");
    EXPECT_EQ(Rules::scopeFailureMessage(Rules::ScopeFailure::sourceNotInGroup),
              "밝기 동기화: 선택한 그룹에 이 디스플레이가 없습니다");
}

TEST(BrightnessSyncRulesTest, CalibrationOffsetsMoveTheTargetValue) {
    const std::map<std::string, double> offsets = {{"source", 0.1}, {"target", -0.2}, {"twin", 0.25}};
    // Returns an optional so that a made descriptor and std::nullopt fit the same table column and
    // the same parameter of calibrationOffset().
    const auto descriptor = [](const char* raw, DisplayIdentityConfidence confidence) {
        DisplayIdentityDescriptor made;
        made.rawIdentity = raw;
        made.confidence = confidence;
        return std::optional<DisplayIdentityDescriptor>(made);
    };
    const auto source = descriptor("source", DisplayIdentityConfidence::reliable);
    struct Case {
        const char* name;
        double sourceValue;
        std::optional<DisplayIdentityDescriptor> target;
        double expected;
    };
    // The source's offset is taken off and the target's is added: 0.5 - 0.1 + (-0.2) = 0.2. The
    // result is then held between 0.05 and 1: 0.1 - 0.1 - 0.2 = -0.2 becomes 0.05, and 1.0 - 0.1 +
    // 0.25 = 1.15 becomes 1.0. Without a usable target offset only the source's counts, which
    // gives 0.4. The two "twin" rows at 0.5 show that confidence decides: serialMissing still uses
    // the 0.25, ambiguous does not.
    const Case cases[] = {
        {"+0.1 source, -0.2 target", 0.5, descriptor("target", DisplayIdentityConfidence::reliable), 0.2},
        {"the lower bound holds", 0.1, descriptor("target", DisplayIdentityConfidence::reliable), 0.05},
        {"a serial-missing identity keeps its offset", 0.5,
         descriptor("twin", DisplayIdentityConfidence::serialMissing), 0.65},
        {"an ambiguous identity counts as no offset", 0.5, descriptor("twin", DisplayIdentityConfidence::ambiguous),
         0.4},
        {"no saved offset", 0.5, descriptor("other", DisplayIdentityConfidence::reliable), 0.4},
        {"no descriptor", 0.5, std::nullopt, 0.4},
        {"the upper bound holds", 1.0, descriptor("twin", DisplayIdentityConfidence::reliable), 1.0},
    };
    for (const auto& c : cases) {
        const double value = BrightnessSyncCalibration::targetNormalizedValue(
            c.sourceValue, Rules::calibrationOffset(source, offsets), Rules::calibrationOffset(c.target, offsets));
        // Sums such as 0.5 - 0.1 - 0.2 are not exact in binary floating point, so the comparison
        // allows a tiny difference.
        EXPECT_NEAR(value, c.expected, 1e-12) << c.name;
    }
}

TEST(BrightnessSyncRulesTest, AMonitorIsWrittenOnlyWithConfirmedEvidence) {
    // Starts from one entry that passes and changes a single thing in each copy, so that a failing
    // row points at the rule it broke. Pending work, a running dump, a badge other than confirmed,
    // or a missing or unstable brightness record each refuse the write even though the snapshot
    // offers a maximum.
    DDCCapabilityControlRecord brightness;
    brightness.codeRawValue = 0x10;
    brightness.state = DDCCapabilityControlState::supported;
    brightness.maximumValue = 100;
    DDCCapabilityEntry reliable;
    reliable.hasReliableSerial = true;
    // The key is the control code as decimal text: 0x10 is "16".
    reliable.controls["16"] = brightness;
    DDCCapabilityEntry lookAlike = reliable;
    lookAlike.hasReliableSerial = false;
    DDCCapabilityEntry unstable = reliable;
    unstable.controls["16"].state = DDCCapabilityControlState::unstable;
    DDCCapabilityEntry contrastOnly = reliable;
    contrastOnly.controls.clear();
    // The record still carries code 0x10 and only its key differs. The expected refusal therefore
    // means that the lookup goes by key and not by the code inside the record.
    contrastOnly.controls["18"] = brightness;
    DDCCapabilityEntry noRecordMaximum = reliable;
    noRecordMaximum.controls["16"].maximumValue = 0;
    // The maximum of 80 differs from the record's 100, so the result tells which of the two was
    // used.
    const DDCControlValue snapshot{DDCVCPCode::brightness, 30, 80};
    const DDCControlValue snapshotWithoutMaximum{DDCVCPCode::brightness, 30, 0};
    const auto confirmed = DDCCapabilityBadgeKind::confirmed;

    struct Case {
        const char* name;
        Rules::MonitorEvidence evidence;
        std::optional<std::uint16_t> expected;
    };
    // A maximum of 0 counts as none. The snapshot's maximum wins, so 80 is returned although the
    // record says 100. The record's maximum is the fallback, and it is used only when the serial
    // is reliable. A look-alike therefore needs a snapshot with a maximum of its own.
    const Case cases[] = {
        {"the snapshot's maximum first", {false, false, confirmed, reliable, snapshot}, 80},
        {"the record's maximum with a reliable serial", {false, false, confirmed, reliable, std::nullopt}, 100},
        {"a snapshot without a maximum falls back to the record",
         {false, false, confirmed, reliable, snapshotWithoutMaximum},
         100},
        {"not the record's maximum of a look-alike", {false, false, confirmed, lookAlike, std::nullopt}, std::nullopt},
        {"a look-alike with a snapshot", {false, false, confirmed, lookAlike, snapshot}, 80},
        {"a record without a maximum", {false, false, confirmed, noRecordMaximum, std::nullopt}, std::nullopt},
        {"a pending write or probe", {true, false, confirmed, reliable, snapshot}, std::nullopt},
        {"a VCP dump", {false, true, confirmed, reliable, snapshot}, std::nullopt},
        {"an unchecked badge", {false, false, DDCCapabilityBadgeKind::unchecked, reliable, snapshot}, std::nullopt},
        {"a badge to recheck", {false, false, DDCCapabilityBadgeKind::recheckNeeded, reliable, snapshot}, std::nullopt},
        {"no capability entry", {false, false, confirmed, std::nullopt, snapshot}, std::nullopt},
        {"no brightness record", {false, false, confirmed, contrastOnly, snapshot}, std::nullopt},
        {"an unstable brightness record", {false, false, confirmed, unstable, snapshot}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Rules::eligibleDDCBrightnessMaximum(c.evidence), c.expected) << c.name;
}

TEST(BrightnessSyncRulesTest, SummaryCountsRequestsAndNamesTheFirstSkippedMonitor) {
    struct Case {
        Rules::Summary summary;
        const char* message;
    };
    // The first two numbers are added for the message, so {1, 2} reads as 3 requests. Only the
    // first skipped monitor is named, while the count covers them all: Left and Right give "2" but
    // only Left's text. The "no other display" wording needs an empty skip list too, because with
    // one skipped monitor the message says 0 requests and 1 skipped.
    const Case cases[] = {
        {{0, 0, {}}, "밝기 동기화: 연결된 다른 디스플레이 없음"},
        {{1, 2, {}}, "밝기 동기화: 3개 적용 요청"},
        {{1, 0, {Rules::skippedMonitorText("Left"), Rules::skippedMonitorText("Right")}},
         "밝기 동기화: 1개 적용 요청, 2개 건너뜀 — Left: 모니터 밝기 확인 필요"},
        {{0, 0, {Rules::skippedMonitorText("Left")}},
         "밝기 동기화: 0개 적용 요청, 1개 건너뜀 — Left: 모니터 밝기 확인 필요"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.summary.statusMessage(), c.message);
}

} // namespace
} // namespace ulvo
