/*
 * Checks how the compatibility matrix turns displays, saved capability entries, session snapshots
 * and reliability summaries into one row per display. A display with an identity of its own is
 * judged by its saved entry, while one that shares its identity or has no serial number is judged
 * only by the snapshot of this run. The helpers build these inputs around a fixed time, inputFor
 * collects them, store files saved entries by identity, and Builder::make produces the rows. The
 * remaining tests cover labels, privacy modes, the document's summary and notices, and the small
 * formatting functions.
 */
#include "Models/DDCCompatibility/DDCCompatibilityMatrixBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Foundation/DateCoding.h"

namespace ulvo {
namespace {

namespace Builder = DDCCompatibilityMatrixBuilder;
using Codes = std::vector<std::string>;
using State = DDCCapabilityControlState;
using ::testing::HasSubstr;
using ::testing::Not;

// The text must be a valid ISO 8601 time, because the parse result is dereferenced without a
// check.
Date date(const char* iso) {
    return *parseISO8601(iso);
}

// Every input uses this as its generation time, and the age of evidence is counted from it, so the
// results do not depend on the clock of the machine running the tests.
const Date now = date("2026-03-08T12:00:00Z");

// The serial number 901 gives this panel evidence of its own. The id takes no part in the
// identity, so two panels from this helper share one identity unless a test changes a serial
// number.
DisplaySnapshot matrixStudioPanel(DisplayID id = 2) {
    return test::externalDisplay(id, "Studio Panel", 901, {0, 0, 2560, 1440});
}

// The same model without a serial number.
DisplaySnapshot serialLessPanel(DisplayID id = 3) {
    // A serial number of 0 means that there is none, which makes the row count as shared evidence
    // even when no other display is present.
    return test::externalDisplay(id, "Studio Panel", 0, {2560, 0, 2560, 1440});
}

// Short form of a saved control record. The code is a plain byte, so a test can also use codes
// that DDCVCPCode does not name, such as 0x04.
struct Control {
    std::uint8_t code;
    State state;
};

// A saved entry as the cache holds it for `display`, gathered on `connection` (the display itself
// unless another connection is given).
DDCCapabilityEntry savedEntry(const DisplaySnapshot& display, std::vector<Control> controls, std::uint32_t busCount = 1,
                              Date checkedAt = date("2026-03-07T08:00:00Z"),
                              std::optional<std::string> failure = std::nullopt,
                              std::optional<DisplaySnapshot> connection = std::nullopt) {
    DDCCapabilityEntry entry;
    // The identity comes from the display but the fingerprint from the connection. An entry built
    // with a changed connection is therefore still found for the display, and only its fingerprint
    // no longer matches.
    entry.key = {DisplayIdentity::of(display).rawValue,
                 DDCCapabilityCacheKey::connectionFingerprintFor(connection.value_or(display))};
    entry.displayName = display.name;
    entry.hasReliableSerial = display.serialNumber != 0;
    entry.lastCheckedAt = checkedAt;
    entry.busCount = busCount;
    entry.displayFailureReason = std::move(failure);
    for (const auto& control : controls) {
        DDCCapabilityControlRecord record;
        record.codeRawValue = control.code;
        record.state = control.state;
        // The records are keyed by code, so a code listed twice would keep its last state, and the
        // order of the list does not survive as an order of evidence.
        entry.controls[ddcCapabilityControlKey(control.code)] = record;
    }
    return entry;
}

// Models the result of a probe in this run. The reading 50 of 100 and the reason text are filler,
// since the rows look at which codes answered and which stayed silent. Unlike a saved entry,
// nothing here sets a check time.
DDCSnapshot sessionSnapshot(DisplayID id, std::vector<DDCVCPCode> answered, std::vector<DDCVCPCode> silent,
                            std::uint32_t busCount = 1, std::optional<std::string> error = std::nullopt) {
    DDCSnapshot snapshot;
    snapshot.displayID = id;
    snapshot.busCount = busCount;
    for (const auto code : answered) snapshot.values[code] = {code, 50, 100};
    for (const auto code : silent) snapshot.unsupported[code] = "응답 없음";
    snapshot.lastError = std::move(error);
    return snapshot;
}

// Fills in just what every input needs. Saved entries, snapshots, summaries, display labels,
// ambiguous identities and the privacy mode keep their defaults until a test sets them.
DDCCompatibilityMatrixInput inputFor(std::vector<DisplaySnapshot> displays, Language language = Language::english) {
    DDCCompatibilityMatrixInput input;
    input.displays = std::move(displays);
    input.language = language;
    input.generatedAt = now;
    return input;
}

// One entry is kept per identity, so storing a second one for the same identity replaces the
// first. Tests that need several saved entries must give their displays different serial numbers.
void store(DDCCompatibilityMatrixInput& input, const DDCCapabilityEntry& entry) {
    input.capabilityCache.entriesByDisplayIdentity[entry.key.displayIdentityRawValue] = entry;
}

// EXPECT is used because a fatal ASSERT can only stand in a function that returns void. The empty
// check then keeps front() from being called on an empty vector, and the caller gets a default row
// after the failure is recorded.
DDCCompatibilityRow onlyRow(const DDCCompatibilityMatrixInput& input) {
    const auto matrix = Builder::make(input);
    EXPECT_EQ(matrix.rows.size(), 1u);
    return matrix.rows.empty() ? DDCCompatibilityRow{} : matrix.rows.front();
}

// The cases fix which evidence wins. Another connection or too great an age leads to recheckNeeded
// even when the saved check had failed. A recorded failure outranks answers, but silent codes on a
// present bus give busWithoutResponse with or without a failure. An unstable code counts as a
// partial response, and codes outside the vocabulary count as no evidence at all.
TEST(DDCCompatibilityMatrixBuilderTest, SavedEvidenceGivesTheDeliveryClass) {
    const auto panel = matrixStudioPanel();
    auto moved = panel;
    moved.bounds.width = 1920; // another resolution: another connection fingerprint
    // Seven days of 86400 seconds. The limit itself is still fresh: a check at 12:00:00 on 1 March
    // passes against the fixed time of 12:00:00 on 8 March, and one second earlier does not.
    constexpr auto week = std::chrono::seconds(604800);

    const struct {
        const char* name;
        DDCCapabilityEntry entry;
        DDCDeliveryClass expected;
    } cases[] = {
        {"every code answered", savedEntry(panel, {{0x10, State::supported}, {0x12, State::supported}}),
         DDCDeliveryClass::fullResponse},
        {"one code silent", savedEntry(panel, {{0x10, State::supported}, {0x62, State::unsupported}}),
         DDCDeliveryClass::partialResponse},
        {"one code unstable", savedEntry(panel, {{0x10, State::supported}, {0x12, State::unstable}}),
         DDCDeliveryClass::partialResponse},
        {"only an unstable code", savedEntry(panel, {{0x12, State::unstable}}), DDCDeliveryClass::partialResponse},
        {"answers but the display failed",
         savedEntry(panel, {{0x10, State::supported}}, 1, date("2026-03-07T08:00:00Z"), "I2C 오류"),
         DDCDeliveryClass::checkFailed},
        {"two buses, every code silent", savedEntry(panel, {{0x10, State::unsupported}, {0x12, State::unsupported}}, 2),
         DDCDeliveryClass::busWithoutResponse},
        {"silent codes and a failure, with a bus",
         savedEntry(panel, {{0x10, State::unsupported}}, 2, date("2026-03-07T08:00:00Z"), "응답 없음"),
         DDCDeliveryClass::busWithoutResponse},
        {"no bus, every code silent", savedEntry(panel, {{0x10, State::unsupported}, {0x12, State::unsupported}}, 0),
         DDCDeliveryClass::notProbedYet},
        {"no bus, silent codes and a failure",
         savedEntry(panel, {{0x10, State::unsupported}}, 0, date("2026-03-07T08:00:00Z"), "버스 없음"),
         DDCDeliveryClass::checkFailed},
        {"a bus, no control at all, a failure", savedEntry(panel, {}, 2, date("2026-03-07T08:00:00Z"), "버스 없음"),
         DDCDeliveryClass::checkFailed},
        {"only codes outside the vocabulary", savedEntry(panel, {{0x04, State::supported}}, 1),
         DDCDeliveryClass::notProbedYet},
        {"gathered on another connection",
         savedEntry(panel, {{0x10, State::supported}}, 1, date("2026-03-07T08:00:00Z"), std::nullopt, moved),
         DDCDeliveryClass::recheckNeeded},
        {"failed on another connection", savedEntry(panel, {}, 0, date("2026-03-07T08:00:00Z"), "버스 없음", moved),
         DDCDeliveryClass::recheckNeeded},
        {"exactly seven days old", savedEntry(panel, {{0x10, State::supported}}, 1, now - week),
         DDCDeliveryClass::fullResponse},
        {"seven days and a second old",
         savedEntry(panel, {{0x10, State::supported}}, 1, now - week - std::chrono::seconds(1)),
         DDCDeliveryClass::recheckNeeded},
        // Further back than the nanosecond difference of two dates can hold.
        {"checked centuries ago", savedEntry(panel, {{0x10, State::supported}}, 1, date("1700-01-01T00:00:00Z")),
         DDCDeliveryClass::recheckNeeded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new input for each case keeps the entry of one case from reaching the next.
        auto input = inputFor({panel});
        store(input, c.entry);
        const auto row = onlyRow(input);
        EXPECT_EQ(row.deliveryClass, c.expected) << rawValue(row.deliveryClass);
        EXPECT_EQ(row.deliveryClassLabel, displayLabel(c.expected, Language::english));
        EXPECT_FALSE(row.sharedIdentityEvidence);
    }
}

// The panel has no serial number, so its saved entry cannot prove anything about this particular
// screen. Only the snapshot of this run counts: no snapshot means not probed, a bus with only
// silent codes is busWithoutResponse despite the error text, and an error without a bus is
// checkFailed.
TEST(DDCCompatibilityMatrixBuilderTest, SessionEvidenceGivesTheDeliveryClassOfLookAlikeScreens) {
    using C = DDCVCPCode;
    const struct {
        const char* name;
        std::optional<DDCSnapshot> snapshot;
        DDCDeliveryClass expected;
    } cases[] = {
        {"not probed in this run", std::nullopt, DDCDeliveryClass::notProbedYet},
        {"every code answered", sessionSnapshot(3, {C::brightness, C::contrast}, {}), DDCDeliveryClass::fullResponse},
        {"some codes answered", sessionSnapshot(3, {C::brightness}, {C::audioVolume, C::inputSource}),
         DDCDeliveryClass::partialResponse},
        {"a bus and only silence", sessionSnapshot(3, {}, {C::brightness, C::contrast}, 1, "응답한 항목 없음"),
         DDCDeliveryClass::busWithoutResponse},
        {"no bus at all", sessionSnapshot(3, {}, {}, 0, "연결 없음"), DDCDeliveryClass::checkFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto panel = serialLessPanel();
        auto input = inputFor({panel});
        // A saved result for the model must never stand in for this very screen.
        store(input, savedEntry(panel, {{0x10, State::supported}}));
        // Snapshots are looked up by display id, and 3 is the default id of serialLessPanel.
        if (c.snapshot) input.sessionSnapshots[3] = *c.snapshot;
        const auto row = onlyRow(input);
        EXPECT_EQ(row.deliveryClass, c.expected) << rawValue(row.deliveryClass);
        EXPECT_TRUE(row.sharedIdentityEvidence);
        EXPECT_FALSE(row.hasReliableSerial);
    }
}

// Both panels have the same serial number, so a saved entry could belong to either. The left one
// has no snapshot and stays unprobed although a full saved entry exists; the right one is judged
// by its own snapshot.
TEST(DDCCompatibilityMatrixBuilderTest, ScreensSharingAnIdentityUseOnlyThisRunsAnswers) {
    auto left = matrixStudioPanel(2);
    auto right = matrixStudioPanel(3);
    right.bounds.x = 2560;
    const auto sharedRawValue = DisplayIdentity::of(left).rawValue;
    // Guards the premise of the test: neither the id nor the position may change the identity. If
    // it did, the two panels would no longer be look-alikes and the checks below would prove
    // nothing.
    ASSERT_EQ(DisplayIdentity::of(right).rawValue, sharedRawValue);

    auto input = inputFor({left, right});
    // The builder is told which identities are ambiguous. With reliable serial numbers on both
    // panels, this set is what marks their evidence as shared.
    input.ambiguousDisplayIdentityRawValues = {sharedRawValue};
    store(input, savedEntry(left, {{0x10, State::supported}, {0x12, State::supported}}));
    input.sessionSnapshots[3] = sessionSnapshot(3, {DDCVCPCode::brightness}, {DDCVCPCode::contrast});

    const auto matrix = Builder::make(input);
    ASSERT_EQ(matrix.rows.size(), 2u);
    EXPECT_TRUE(matrix.rows[0].sharedIdentityEvidence);
    EXPECT_EQ(matrix.rows[0].deliveryClass, DDCDeliveryClass::notProbedYet);
    EXPECT_EQ(matrix.rows[0].respondingCodes, Codes{});
    EXPECT_TRUE(matrix.rows[1].sharedIdentityEvidence);
    // A reliable serial number and shared evidence are independent facts, and both can hold for
    // one row.
    EXPECT_TRUE(matrix.rows[1].hasReliableSerial);
    EXPECT_EQ(matrix.rows[1].deliveryClass, DDCDeliveryClass::partialResponse);
    EXPECT_EQ(matrix.rows[1].respondingCodes, Codes{"0x10"});
    EXPECT_EQ(matrix.rows[1].nonRespondingCodes, Codes{"0x12"});
}

// The counterpart of the shared case: a display with an identity of its own is not judged by a
// session snapshot, even when one with an answer exists. Without a saved entry there is no
// evidence, so the connection match is empty and not false.
TEST(DDCCompatibilityMatrixBuilderTest, AScreenOfItsOwnIgnoresThisRunsSnapshot) {
    auto input = inputFor({matrixStudioPanel()});
    input.sessionSnapshots[2] = sessionSnapshot(2, {DDCVCPCode::brightness}, {});
    const auto row = onlyRow(input);
    EXPECT_EQ(row.deliveryClass, DDCDeliveryClass::notProbedYet);
    EXPECT_EQ(row.respondingCodes, Codes{});
    EXPECT_FALSE(row.evidenceMatchesCurrentConnection.has_value());
}

// Places the three sources of evidence side by side: a saved entry, a session snapshot and none at
// all. Codes are given out of order on purpose, since the rows must list them sorted.
TEST(DDCCompatibilityMatrixBuilderTest, EvidenceMembersSayWhereTheEvidenceCameFrom) {
    const auto panel = matrixStudioPanel();
    const auto lookAlike = serialLessPanel();
    auto input = inputFor({panel, lookAlike, test::externalDisplay(4, "Never Probed", 77, {0, 1440, 1920, 1080})},
                          Language::english);
    // The bus count is checked below, and it is filled in only in this privacy mode.
    input.privacyMode = DiagnosticPrivacyMode::hardwareDetails;
    // 07:00 on 2 March at +08:00 is 23:00 UTC on 1 March, which gives the expected day. That is
    // six and a half days before the fixed time, so the evidence is not yet stale.
    store(input, savedEntry(panel,
                            {{0x8D, State::unstable},
                             {0x62, State::unsupported},
                             {0x12, State::supported},
                             {0x10, State::supported},
                             {0x60, State::unsupported}},
                            2, date("2026-03-02T07:00:00+08:00"), "일부 실패"));
    input.sessionSnapshots[3] =
        sessionSnapshot(3, {DDCVCPCode::contrast, DDCVCPCode::brightness}, {DDCVCPCode::audioMute}, 0);

    const auto matrix = Builder::make(input);
    // Fatal, because the rows are indexed below and a shorter list would be read out of bounds.
    ASSERT_EQ(matrix.rows.size(), 3u);

    const auto& saved = matrix.rows[0];
    EXPECT_EQ(saved.respondingCodes, (Codes{"0x10", "0x12"}));
    EXPECT_EQ(saved.nonRespondingCodes, (Codes{"0x60", "0x62"}));
    EXPECT_EQ(saved.unstableCodes, Codes{"0x8D"});
    EXPECT_EQ(saved.lastCheckedDayUTC, "2026-03-01") << "the UTC day of a check made early on 2 March at +08:00";
    EXPECT_EQ(saved.lastCheckFailed, true);
    EXPECT_EQ(saved.evidenceMatchesCurrentConnection, true);
    EXPECT_EQ(saved.evidenceIsStale, false);
    EXPECT_EQ(saved.busCount, 2u);
    // The failure text decides the class, although the lists above still report the codes that
    // answered.
    EXPECT_EQ(saved.deliveryClass, DDCDeliveryClass::checkFailed);

    const auto& session = matrix.rows[1];
    EXPECT_EQ(session.respondingCodes, (Codes{"0x10", "0x12"}));
    EXPECT_EQ(session.nonRespondingCodes, Codes{"0x8D"});
    EXPECT_EQ(session.unstableCodes, Codes{});
    // A session snapshot gives the row no day of a saved check. The evidence still counts as fresh
    // and as matching the connection.
    EXPECT_EQ(session.lastCheckedDayUTC, std::nullopt);
    EXPECT_EQ(session.lastCheckFailed, false);
    EXPECT_EQ(session.evidenceMatchesCurrentConnection, true);
    EXPECT_EQ(session.evidenceIsStale, false);
    EXPECT_EQ(session.busCount, 0u) << "a bus count of 0 is still the evidence's count";

    // Without evidence these members are empty and not false or 0, so a reader can tell an unknown
    // state from a negative one. The code lists have no such state and are simply empty.
    const auto& none = matrix.rows[2];
    EXPECT_EQ(none.deliveryClass, DDCDeliveryClass::notProbedYet);
    EXPECT_EQ(none.respondingCodes, Codes{});
    EXPECT_EQ(none.nonRespondingCodes, Codes{});
    EXPECT_EQ(none.unstableCodes, Codes{});
    EXPECT_EQ(none.lastCheckedDayUTC, std::nullopt);
    EXPECT_EQ(none.lastCheckFailed, std::nullopt);
    EXPECT_EQ(none.evidenceMatchesCurrentConnection, std::nullopt);
    EXPECT_EQ(none.evidenceIsStale, std::nullopt);
    EXPECT_EQ(none.busCount, std::nullopt);
    EXPECT_FALSE(none.sharedIdentityEvidence);
}

// The built-in class outranks saved evidence: the entry holds an answer to 0x10, and the row still
// lists that code, but its class does not become a response class.
TEST(DDCCompatibilityMatrixBuilderTest, BuiltInPanelIsNeverADDCTarget) {
    const auto panel = test::builtInDisplay(1);
    auto input = inputFor({panel});
    store(input, savedEntry(panel, {{0x10, State::supported}}));
    const auto row = onlyRow(input);
    EXPECT_EQ(row.deliveryClass, DDCDeliveryClass::builtinDisplay);
    EXPECT_EQ(row.deliveryClassLabel, "Built-in display · not a DDC/CI target");
    EXPECT_TRUE(row.isBuiltin);
    EXPECT_FALSE(row.sharedIdentityEvidence) << "a panel without serial is still one of its kind";
    EXPECT_EQ(row.respondingCodes, Codes{"0x10"});
    EXPECT_EQ(row.displayLabel, "Built-in display");
}

// Two counters run side by side. Row ids count every display, while external labels skip built-in
// ones, so the displays at positions 1 and 3 become externals 1 and 2. The ids 5, 1 and 2 are out
// of order to show that neither counter follows them.
TEST(DDCCompatibilityMatrixBuilderTest, RowsAreNumberedByPositionAndExternalsByTheirOwnCount) {
    const std::vector<DisplaySnapshot> displays{serialLessPanel(5), test::builtInDisplay(1), matrixStudioPanel(2)};
    const struct {
        Language language;
        Codes labels;
    } cases[] = {
        {Language::english, {"External display 1", "Built-in display", "External display 2"}},
        {Language::korean, {"외장 디스플레이 1", "내장 디스플레이", "외장 디스플레이 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.language));
        const auto matrix = Builder::make(inputFor(displays, c.language));
        ASSERT_EQ(matrix.rows.size(), 3u);
        // Codes is just a vector of strings, used here for labels and row ids as well.
        Codes labels, identifiers;
        for (const auto& row : matrix.rows) {
            labels.push_back(row.displayLabel);
            identifiers.push_back(row.rowID);
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(identifiers, (Codes{"display-1", "display-2", "display-3"}));
    }
}

// A label given for the display wins over its name. Otherwise Korean translates a name that
// consists of "Display" and a number as a whole, keeping the digits as written, even non-ASCII
// ones. Extra words before or after, as in "Display 2 Pro", leave the name untouched, and English
// leaves the names as they are.
TEST(DDCCompatibilityMatrixBuilderTest, HardwareDetailsLabelDisplaysByTheirOwnNames) {
    const struct {
        const char* name;
        bool isBuiltin;
        std::optional<std::string> interfaceLabel;
        Language language;
        const char* expected;
    } cases[] = {
        {"Display 2", false, "책상 왼쪽", Language::korean, "책상 왼쪽"},
        {"Display 2", false, std::nullopt, Language::korean, "디스플레이 2"},
        {"Display 2", false, std::nullopt, Language::english, "Display 2"},
        {"Display 12", false, std::nullopt, Language::korean, "디스플레이 12"},
        {"Display ٣", false, std::nullopt, Language::korean, "디스플레이 ٣"},
        {"Display 2 Pro", false, std::nullopt, Language::korean, "Display 2 Pro"},
        {"My Display 2", false, std::nullopt, Language::korean, "My Display 2"},
        {"Built-in Display", true, std::nullopt, Language::korean, "내장 디스플레이"},
        {"Built-in Display", true, std::nullopt, Language::english, "Built-in Display"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + std::string(" in ") + rawValue(c.language));
        auto display = c.isBuiltin ? test::builtInDisplay(7) : matrixStudioPanel(7);
        // Replaces the name from the fixture after construction, so just the name and the built-in
        // flag vary between the cases.
        display.name = c.name;
        auto input = inputFor({display}, c.language);
        input.privacyMode = DiagnosticPrivacyMode::hardwareDetails;
        if (c.interfaceLabel) input.displayLabels[7] = *c.interfaceLabel;
        // A label filed under another id must have no effect on display 7.
        input.displayLabels[8] = "another display's label";
        EXPECT_EQ(onlyRow(input).displayLabel, c.expected);
    }
}

// The same input is built twice with just the mode changed, so each difference between the two
// rows comes from the mode.
TEST(DDCCompatibilityMatrixBuilderTest, PrivacyModesDifferOnlyInLabelIdentityAndBusCount) {
    const auto panel = matrixStudioPanel();
    auto input = inputFor({panel});
    input.displayLabels[2] = "Studio Panel · 주 디스플레이";
    store(input, savedEntry(panel, {{0x10, State::unsupported}, {0x12, State::unsupported}}, 2));

    input.privacyMode = DiagnosticPrivacyMode::privacyPreserving;
    const auto privateMatrix = Builder::make(input);
    input.privacyMode = DiagnosticPrivacyMode::hardwareDetails;
    const auto detailedMatrix = Builder::make(input);

    EXPECT_EQ(privateMatrix.privacyMode, DiagnosticPrivacyMode::privacyPreserving);
    EXPECT_EQ(detailedMatrix.privacyMode, DiagnosticPrivacyMode::hardwareDetails);
    const auto& privateRow = privateMatrix.rows.at(0);
    const auto& detailedRow = detailedMatrix.rows.at(0);
    EXPECT_EQ(privateRow.displayLabel, "External display 1");
    EXPECT_EQ(privateRow.displayIdentity, std::nullopt);
    EXPECT_EQ(privateRow.busCount, std::nullopt);
    EXPECT_EQ(detailedRow.displayLabel, "Studio Panel · 주 디스플레이");
    EXPECT_EQ(detailedRow.displayIdentity, DisplayIdentity::of(panel).rawValue);
    EXPECT_EQ(detailedRow.busCount, 2u);
    // The hidden bus count still decides the class.
    EXPECT_EQ(privateRow.deliveryClass, DDCDeliveryClass::busWithoutResponse);

    // Setting the three permitted differences to their private values must make the rows equal.
    // Any other member that depended on the mode would fail this comparison, including one that is
    // added later and takes part in it.
    auto withoutDetails = detailedRow;
    withoutDetails.displayLabel = privateRow.displayLabel;
    withoutDetails.displayIdentity.reset();
    withoutDetails.busCount.reset();
    EXPECT_EQ(withoutDetails, privateRow);

    // The search covers the finished JSON text, so it also catches a name or serial number that
    // leaks through another member. The key names are searched too: hidden members must be absent
    // and not written as null.
    const auto privateText = privateMatrix.jsonData().text;
    EXPECT_THAT(privateText, Not(HasSubstr("Studio Panel")));
    EXPECT_THAT(privateText, Not(HasSubstr("serial-901")));
    EXPECT_THAT(privateText, Not(HasSubstr("busCount")));
    EXPECT_THAT(privateText, Not(HasSubstr("displayIdentity")));
    EXPECT_THAT(privateText, HasSubstr("\"privacyMode\" : \"privacyPreserving\""));
    // The identity text is spelled out here in full, so a change of its format fails this check.
    EXPECT_THAT(detailedMatrix.jsonData().text,
                HasSubstr("\"displayIdentity\" : \"vendor-1234-model-5678-serial-901-external\""));
}

// Only display 3 has a summary, so the first row shows the defaults for a display without records
// and the second shows the values carried over.
TEST(DDCCompatibilityMatrixBuilderTest, SessionFieldsComeFromTheReliabilitySummary) {
    auto input = inputFor({matrixStudioPanel(2), matrixStudioPanel(3)});
    // Gives the second display an identity of its own, so the two rows differ by their summaries
    // and not by shared evidence.
    input.displays[1].serialNumber = 902;
    DDCReliabilitySummary summary;
    summary.probeStatus = DDCReliabilityProbeStatus::timedOut;
    // Durations reach the row as ranges and not as exact numbers. 2000 sits on the limit and
    // already falls into over2s, while 99 below is the last whole millisecond of under100ms.
    summary.probeDurationMilliseconds = 2000;
    summary.lastWriteStatus = DDCWriteReliabilityStatus::readBackMismatch;
    summary.lastWriteDurationMilliseconds = 99;
    summary.attemptedWriteCount = 4;
    summary.failedWriteCount = 2;
    // Summaries are found by display id, like session snapshots and unlike saved entries.
    input.reliabilitySummaries[3] = summary;

    const auto matrix = Builder::make(input);
    const auto& unrecorded = matrix.rows.at(0);
    EXPECT_EQ(unrecorded.sessionProbeStatus, DDCReliabilityProbeStatus::notRun);
    EXPECT_EQ(unrecorded.sessionProbeDurationBucket, DDCReliabilityDurationBucket::none);
    EXPECT_EQ(unrecorded.sessionWriteStatus, DDCWriteReliabilityStatus::noRecord);
    EXPECT_EQ(unrecorded.sessionWriteDurationBucket, DDCReliabilityDurationBucket::none);
    EXPECT_EQ(unrecorded.sessionAttemptedWriteCount, 0);
    EXPECT_EQ(unrecorded.sessionFailedWriteCount, 0);

    const auto& recorded = matrix.rows.at(1);
    EXPECT_EQ(recorded.sessionProbeStatus, DDCReliabilityProbeStatus::timedOut);
    EXPECT_EQ(recorded.sessionProbeDurationBucket, DDCReliabilityDurationBucket::over2s);
    EXPECT_EQ(recorded.sessionWriteStatus, DDCWriteReliabilityStatus::readBackMismatch);
    EXPECT_EQ(recorded.sessionWriteDurationBucket, DDCReliabilityDurationBucket::under100ms);
    EXPECT_EQ(recorded.sessionAttemptedWriteCount, 4);
    EXPECT_EQ(recorded.sessionFailedWriteCount, 2);
}

// One silent code and one unstable code both make a partial response, so the three displays give
// two partial rows and one full row.
TEST(DDCCompatibilityMatrixBuilderTest, DocumentCarriesSummaryNoticesAndTheRequestTime) {
    const auto panel = matrixStudioPanel(2);
    auto second = matrixStudioPanel(3);
    second.serialNumber = 902;
    auto third = matrixStudioPanel(4);
    third.serialNumber = 903;
    auto input = inputFor({panel, second, third}, Language::korean);
    store(input, savedEntry(panel, {{0x10, State::supported}, {0x62, State::unsupported}}));
    store(input, savedEntry(second, {{0x10, State::supported}}));
    store(input, savedEntry(third, {{0x10, State::supported}, {0x12, State::unstable}}));

    const auto matrix = Builder::make(input);
    EXPECT_EQ(matrix.schema, "UlvoDDCCompatibilityMatrix");
    EXPECT_EQ(matrix.version, 1);
    EXPECT_EQ(matrix.generatedAt, now);
    EXPECT_EQ(matrix.summary.displayCount, 3);
    // Comparing the whole map also shows that classes without a display are left out and not
    // listed with a count of 0.
    EXPECT_EQ(matrix.summary.countsByDeliveryClass,
              (std::map<DDCDeliveryClass, std::int64_t>{{DDCDeliveryClass::partialResponse, 2},
                                                        {DDCDeliveryClass::fullResponse, 1}}));
    EXPECT_EQ(matrix.rows.at(0).deliveryClassLabel, "일부 항목만 응답함");
    EXPECT_EQ(matrix.evidenceNotice, DDCCompatibilityMatrix::evidenceNoticeText(Language::korean));
    EXPECT_EQ(matrix.evidenceScopeNotice, DDCCompatibilityMatrix::evidenceScopeNoticeText(Language::korean));
    EXPECT_EQ(matrix.limitationNotice, DDCCompatibilityMatrix::limitationNoticeText(Language::korean));

    // No displays is a valid input: the document has no rows and a default summary, but still
    // carries its notices, here in the default English of inputFor.
    const auto empty = Builder::make(inputFor({}));
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_EQ(empty.summary, DDCCompatibilitySummary{});
    EXPECT_EQ(empty.evidenceNotice, DDCCompatibilityMatrix::evidenceNoticeText(Language::english));
}

// The codes are sorted by value, whatever the order of the input. Duplicates are kept, so contrast
// given twice appears as 0x12 twice.
TEST(DDCCompatibilityMatrixBuilderTest, HexCodesAreSortedTwoDigitUpperCase) {
    using C = DDCVCPCode;
    EXPECT_EQ(Builder::hexCodes({}), Codes{});
    EXPECT_EQ(Builder::hexCodes({C::audioMute, C::brightness, C::vcpVersion, C::blueGain, C::inputSource}),
              (Codes{"0x10", "0x1A", "0x60", "0x8D", "0xDF"}));
    EXPECT_EQ(Builder::hexCodes({C::contrast, C::brightness, C::contrast}), (Codes{"0x10", "0x12", "0x12"}));
}

// 0x04 and 0xFF are in the states asked for but outside the known codes, so they are dropped. The
// 0x12 record is missing because no call asks for unsupported, and an empty selection of states
// selects nothing.
TEST(DDCCompatibilityMatrixBuilderTest, CodeLabelsPickTheStatesAskedForAndKnownCodesOnly) {
    const auto entry = savedEntry(matrixStudioPanel(), {{0x8D, State::unstable},
                                                        {0x04, State::supported},
                                                        {0xFF, State::unstable},
                                                        {0x60, State::supported},
                                                        {0x12, State::unsupported},
                                                        {0x10, State::supported}});
    EXPECT_EQ(Builder::codeLabels(entry, {State::supported}), (Codes{"0x10", "0x60"}));
    EXPECT_EQ(Builder::codeLabels(entry, {State::unstable}), Codes{"0x8D"});
    EXPECT_EQ(Builder::codeLabels(entry, {State::supported, State::unstable}), (Codes{"0x10", "0x60", "0x8D"}));
    EXPECT_EQ(Builder::codeLabels(entry, {}), Codes{});
}

// A built-in label ignores the number, so 0 and 3 both give the plain text. An external label
// shows the number it is given.
TEST(DDCCompatibilityMatrixBuilderTest, RedactedLabelsAndDaysAreFixedTexts) {
    EXPECT_EQ(Builder::redactedLabel(0, true, Language::english), "Built-in display");
    EXPECT_EQ(Builder::redactedLabel(3, true, Language::korean), "내장 디스플레이");
    EXPECT_EQ(Builder::redactedLabel(12, false, Language::english), "External display 12");
    EXPECT_EQ(Builder::redactedLabel(1, false, Language::korean), "외장 디스플레이 1");

    // Days are counted in UTC, so 07:00 on 1 March at +08:00 falls on 28 February. One millisecond
    // before 1970 must still give 1969-12-31, which needs rounding down to the day, since cutting
    // towards zero would give 1970-01-01. The 2024 rows check both sides of midnight after a leap
    // day.
    const struct {
        Date date;
        const char* day;
    } days[] = {
        {date("2026-03-01T07:00:00+08:00"), "2026-02-28"},
        {date("2024-02-29T23:59:59Z"), "2024-02-29"},
        {date("2024-03-01T00:00:00Z"), "2024-03-01"},
        {date("1969-12-31T23:59:59Z") + std::chrono::milliseconds(999), "1969-12-31"},
        {date("1700-01-01T00:00:00Z"), "1700-01-01"},
    };
    for (const auto& d : days) {
        SCOPED_TRACE(d.day);
        EXPECT_EQ(Builder::dayString(d.date), d.day);
    }
}

} // namespace
} // namespace ulvo
