/*
 * Checks the rules that decide whether a DDC answer may be believed and what it does to stored
 * knowledge. The first three groups compare connection tokens and cache keys for a probe, a write
 * and the evidence of this run; epoch 5 counts as current in all of them. Another test decides
 * when a saved entry may be used as a start. The rest fold a write's read-back or a brightness
 * probe into a snapshot or a cache entry, and check what is kept, replaced or cleared.
 */
#include "Models/DDC/StoreRules/DDCEvidenceRules.h"

#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

using EvidenceToken = std::optional<DDCConnectionToken>;

// The second number is the hotplug epoch. Of the tokens below, one changes only the first number
// and two change only the epoch, so a refused case points to a single cause.
constexpr DDCConnectionToken evidenceToken{11, 5};
constexpr DDCConnectionToken evidenceOtherRegistryToken{12, 5};
constexpr DDCConnectionToken evidenceOldEpochToken{11, 4};
constexpr DDCConnectionToken evidenceEpochZeroToken{11, 0};

// Handed to the rules as their test for a current connection, which lets the cases run without
// display hardware. It looks at the epoch alone, so {12, 5} passes here and has to be refused by
// the token comparison.
bool evidenceEpochFiveIsCurrent(const DDCConnectionToken& token) {
    return token.hotplugEpoch == 5;
}

struct ProbeConnectionCase {
    // Also becomes the suffix of the generated test name, so it must be unique within its table
    // and contain no spaces or punctuation.
    const char* name;
    // The token held before the probe; observed is the one seen afterwards. Either may be empty.
    EvidenceToken before;
    EvidenceToken observed;
    bool connectionAware;
    bool accepted;
};

// GoogleTest finds this overload through the namespace of the type and prints the case name on
// failure; without it the struct would appear as raw bytes.
void PrintTo(const ProbeConnectionCase& c, std::ostream* stream) {
    *stream << c.name;
}

class DDCProbeConnectionAcceptance : public ::testing::TestWithParam<ProbeConnectionCase> {};

TEST_P(DDCProbeConnectionAcceptance, AcceptsOnlyAnAnswerFromTheSameCurrentConnection) {
    const auto& c = GetParam();
    EXPECT_EQ(
        DDCEvidenceRules::acceptsProbeConnection(c.before, c.observed, c.connectionAware, evidenceEpochFiveIsCurrent),
        c.accepted);
}

// Equal tokens are not enough: both epoch cases carry the same token on each side and fail because
// the epoch is not 5. The token must also fit the controller: one from a controller that is not
// connection-aware is refused, and so is a missing one from a controller that is. With neither a
// token nor awareness there is nothing to compare, and the answer passes.
INSTANTIATE_TEST_SUITE_P(
    Cases, DDCProbeConnectionAcceptance,
    ::testing::Values(
        ProbeConnectionCase{"SameCurrentToken", evidenceToken, evidenceToken, true, true},
        ProbeConnectionCase{"NothingObservedAfterwards", evidenceToken, std::nullopt, true, false},
        ProbeConnectionCase{"ReconnectedElsewhere", evidenceToken, evidenceOtherRegistryToken, true, false},
        ProbeConnectionCase{"EpochMovedOnSince", evidenceOldEpochToken, evidenceOldEpochToken, true, false},
        ProbeConnectionCase{"EpochZero", evidenceEpochZeroToken, evidenceEpochZeroToken, true, false},
        ProbeConnectionCase{"TokenButControllerNotAware", evidenceToken, evidenceToken, false, false},
        ProbeConnectionCase{"NoTokenAndNotAware", std::nullopt, std::nullopt, false, true},
        ProbeConnectionCase{"NoTokenButAware", std::nullopt, evidenceToken, true, false}),
    [](const ::testing::TestParamInfo<ProbeConnectionCase>& info) { return std::string(info.param.name); });

struct WriteConnectionCase {
    const char* name;
    // A write is judged by three tokens: the one it was requested for, the one its result carries
    // and the one observed at the end.
    EvidenceToken request;
    EvidenceToken result;
    EvidenceToken observed;
    bool connectionAware;
    bool accepted;
};

void PrintTo(const WriteConnectionCase& c, std::ostream* stream) {
    *stream << c.name;
}

class DDCWriteConnectionAcceptance : public ::testing::TestWithParam<WriteConnectionCase> {};

TEST_P(DDCWriteConnectionAcceptance, AcceptsOnlyAResultOfTheRequestedCurrentConnection) {
    const auto& c = GetParam();
    EXPECT_EQ(DDCEvidenceRules::acceptsWriteConnection(c.request, c.result, c.observed, c.connectionAware,
                                                       evidenceEpochFiveIsCurrent),
              c.accepted);
}

// The replugged case shows why the observed token matters: request and result agree on {11, 5},
// but the connection now reads {11, 6}. In the case after it all three tokens agree on epoch 4 and
// are still refused. A write without tokens passes when the controller is not connection-aware.
INSTANTIATE_TEST_SUITE_P(
    Cases, DDCWriteConnectionAcceptance,
    ::testing::Values(
        WriteConnectionCase{"SameTokenThroughout", evidenceToken, evidenceToken, evidenceToken, true, true},
        WriteConnectionCase{"RequestWithoutTokenPasses", std::nullopt, std::nullopt, std::nullopt, false, true},
        WriteConnectionCase{"ResultLostItsToken", evidenceToken, std::nullopt, evidenceToken, true, false},
        WriteConnectionCase{"RepluggedWithANewEpoch", evidenceToken, evidenceToken, DDCConnectionToken{11, 6}, true,
                            false},
        WriteConnectionCase{"RequestEpochNoLongerCurrent", evidenceOldEpochToken, evidenceOldEpochToken,
                            evidenceOldEpochToken, true, false},
        WriteConnectionCase{"ControllerNotAware", evidenceToken, evidenceToken, evidenceToken, false, false}),
    [](const ::testing::TestParamInfo<WriteConnectionCase>& info) { return std::string(info.param.name); });

struct SessionEvidenceCase {
    const char* name;
    // Empty when nothing was probed in this run, which by itself rules out evidence.
    std::optional<DDCCapabilityCacheKey> probeKey;
    bool connectionAware;
    EvidenceToken probeToken;
    EvidenceToken hardwareToken;
    bool holds;
};

void PrintTo(const SessionEvidenceCase& c, std::ostream* stream) {
    *stream << c.name;
}

// This key and the next share their identity and differ only in the fingerprint, so the case that
// uses the other one is refused because of the fingerprint.
const DDCCapabilityCacheKey evidenceKey{"vendor-1-model-2-serial-3-external", "fingerprint-a"};
const DDCCapabilityCacheKey evidenceOtherFingerprintKey{"vendor-1-model-2-serial-3-external", "fingerprint-b"};

class DDCSessionEvidence : public ::testing::TestWithParam<SessionEvidenceCase> {};

TEST_P(DDCSessionEvidence, HoldsOnlyForTheMonitorAndConnectionPresentNow) {
    const auto& c = GetParam();
    EXPECT_EQ(DDCEvidenceRules::hasCurrentSessionEvidence(c.probeKey, evidenceKey, c.connectionAware, c.probeToken,
                                                          c.hardwareToken, evidenceEpochFiveIsCurrent),
              c.holds);
}

// Without connection awareness an equal key is enough and the tokens may be empty. With it, both
// tokens must be present, equal and current. After a reconnection both sides hold {11, 4}: they
// match each other, but the epoch is no longer 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, DDCSessionEvidence,
    ::testing::Values(
        SessionEvidenceCase{"NoProbeThisRun", std::nullopt, false, std::nullopt, std::nullopt, false},
        SessionEvidenceCase{"ProbedUnderAnotherFingerprint", evidenceOtherFingerprintKey, false, std::nullopt,
                            std::nullopt, false},
        SessionEvidenceCase{"SameKeyWithoutConnectionAwareness", evidenceKey, false, std::nullopt, std::nullopt, true},
        SessionEvidenceCase{"AwareWithMatchingCurrentTokens", evidenceKey, true, evidenceToken, evidenceToken, true},
        SessionEvidenceCase{"AwareWithoutAProbeToken", evidenceKey, true, std::nullopt, evidenceToken, false},
        SessionEvidenceCase{"AwareAfterTheHardwareTokenWasCleared", evidenceKey, true, evidenceToken, std::nullopt,
                            false},
        SessionEvidenceCase{"AwareAfterAReconnection", evidenceKey, true, evidenceOldEpochToken, evidenceOldEpochToken,
                            false},
        SessionEvidenceCase{"AwareOnAnotherRegistryEntry", evidenceKey, true, evidenceToken, evidenceOtherRegistryToken,
                            false}),
    [](const ::testing::TestParamInfo<SessionEvidenceCase>& info) { return std::string(info.param.name); });

// Displays made here differ only in ID and serial number, so an equal serial makes two of them
// indistinguishable as monitors.
DisplaySnapshot evidenceDisplay(DisplayID id, std::uint32_t serial) {
    DisplaySnapshot display;
    display.id = id;
    display.name = "Studio";
    display.vendorNumber = 1;
    display.modelNumber = 2;
    display.serialNumber = serial;
    display.bounds = {0, 0, 2560, 1440};
    return display;
}

TEST(DDCMaySeedFromSavedEntry, OnlyForAReliableSerialThatNoOtherVisibleDisplayShares) {
    const auto reliable = evidenceDisplay(1, 77);
    // The visible list contains the display itself. That match must not count as a shared serial,
    // or no display could ever be seeded.
    EXPECT_TRUE(DDCEvidenceRules::maySeedFromSavedEntry(reliable, {reliable}));
    EXPECT_TRUE(DDCEvidenceRules::maySeedFromSavedEntry(reliable, {reliable, evidenceDisplay(2, 78)}));
    EXPECT_FALSE(DDCEvidenceRules::maySeedFromSavedEntry(reliable, {reliable, evidenceDisplay(2, 77)}))
        << "two identical monitors share one identity";
    // A serial number of 0 counts as missing. The display is alone in its list, so the refusal
    // cannot come from a duplicate.
    const auto missingSerial = evidenceDisplay(1, 0);
    EXPECT_FALSE(DDCEvidenceRules::maySeedFromSavedEntry(missingSerial, {missingSerial}));
}

// Filled so that each kind of content can be traced through a rule: two answered values, one
// refused code, a bus count that is not the default 0, and an old error.
DDCSnapshot evidenceStoredSnapshot() {
    DDCSnapshot snapshot;
    snapshot.displayID = 4;
    snapshot.busCount = 2;
    snapshot.values[DDCVCPCode::contrast] = {DDCVCPCode::contrast, 70, 100};
    snapshot.values[DDCVCPCode::brightness] = {DDCVCPCode::brightness, 20, 100};
    snapshot.unsupported[DDCVCPCode::audioVolume] = "응답 없음";
    snapshot.lastError = "오래된 오류";
    return snapshot;
}

TEST(DDCSnapshotAfterAppliedWrite, KeepsTheSnapshotOfTheSameConnectionAndClearsItsError) {
    // Uses the code that the stored snapshot lists as refused, so the write has to move it and not
    // just update a value.
    const DDCControlValue readBack{DDCVCPCode::audioVolume, 30, 100};
    const auto snapshot = DDCEvidenceRules::snapshotAfterAppliedWrite(4, evidenceStoredSnapshot(), evidenceToken,
                                                                      evidenceToken, readBack);
    EXPECT_EQ(snapshot.busCount, 2U);
    // Contrast and brightness are kept from the stored snapshot, and the volume just read back is
    // added.
    EXPECT_EQ(snapshot.values.size(), 3U);
    EXPECT_EQ(snapshot.values.at(DDCVCPCode::audioVolume), readBack);
    // Left in place, the old refusal would make the same code both answered and refused.
    EXPECT_FALSE(snapshot.unsupported.contains(DDCVCPCode::audioVolume));
    EXPECT_EQ(snapshot.lastError, std::nullopt);
}

struct AppliedWriteBaseCase {
    const char* name;
    bool stored;
    EvidenceToken storedToken;
    EvidenceToken resultToken;
    // Drives two expectations at once, the presence of contrast and the bus count, since both can
    // only come from the stored snapshot.
    bool keepsStoredValues;
};

void PrintTo(const AppliedWriteBaseCase& c, std::ostream* stream) {
    *stream << c.name;
}

class DDCSnapshotAfterAppliedWriteBase : public ::testing::TestWithParam<AppliedWriteBaseCase> {};

TEST_P(DDCSnapshotAfterAppliedWriteBase, StartsFreshUnlessTheStoredSnapshotIsOfTheWritesConnection) {
    const auto& c = GetParam();
    const DDCControlValue readBack{DDCVCPCode::brightness, 55, 100};
    const auto snapshot = DDCEvidenceRules::snapshotAfterAppliedWrite(
        4, c.stored ? std::optional(evidenceStoredSnapshot()) : std::nullopt, c.storedToken, c.resultToken, readBack);
    EXPECT_EQ(snapshot.displayID, 4U);
    // The read-back must be there whichever base was used; on a kept snapshot, 55 replaces the
    // stored 20.
    EXPECT_EQ(snapshot.values.at(DDCVCPCode::brightness), readBack);
    EXPECT_EQ(snapshot.values.contains(DDCVCPCode::contrast), c.keepsStoredValues);
    // The stored snapshot has a bus count of 2, while a fresh one starts at 0.
    EXPECT_EQ(snapshot.busCount, c.keepsStoredValues ? 2U : 0U);
}

// Two empty tokens count as the same connection and keep the stored values, but an empty one
// against a present one does not. No epoch check is passed to this rule, so only the equality of
// the tokens decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, DDCSnapshotAfterAppliedWriteBase,
    ::testing::Values(AppliedWriteBaseCase{"SameToken", true, evidenceToken, evidenceToken, true},
                      AppliedWriteBaseCase{"OtherToken", true, evidenceOtherRegistryToken, evidenceToken, false},
                      AppliedWriteBaseCase{"StoredWithoutTokenWriteWithOne", true, std::nullopt, evidenceToken, false},
                      AppliedWriteBaseCase{"StoredWithTokenWriteWithout", true, evidenceToken, std::nullopt, false},
                      AppliedWriteBaseCase{"NeitherHasAToken", true, std::nullopt, std::nullopt, true},
                      AppliedWriteBaseCase{"NothingStored", false, std::nullopt, std::nullopt, false}),
    [](const ::testing::TestParamInfo<AppliedWriteBaseCase>& info) { return std::string(info.param.name); });

TEST(DDCSnapshotAfterBrightnessProbe, ReplacesOnlyBrightnessOfAReusableSnapshot) {
    DDCSnapshot probe;
    probe.displayID = 4;
    probe.busCount = 1;
    probe.values[DDCVCPCode::brightness] = {DDCVCPCode::brightness, 80, 100};
    const auto snapshot = DDCEvidenceRules::snapshotAfterBrightnessProbe(evidenceStoredSnapshot(), probe);
    EXPECT_EQ(snapshot.values.at(DDCVCPCode::brightness).current, 80);
    EXPECT_EQ(snapshot.values.at(DDCVCPCode::contrast).current, 70);
    EXPECT_TRUE(snapshot.unsupported.contains(DDCVCPCode::audioVolume));
    // Bus count and error describe the latest probe: 1 replaces the stored 2, and the old error
    // goes because this probe has none. Contrast and the volume refusal were not asked again and
    // stay.
    EXPECT_EQ(snapshot.busCount, 1U);
    EXPECT_EQ(snapshot.lastError, std::nullopt);
}

TEST(DDCSnapshotAfterBrightnessProbe, ARefusedBrightnessReplacesTheOldValueAndCarriesTheError) {
    DDCSnapshot probe;
    probe.displayID = 4;
    probe.unsupported[DDCVCPCode::brightness] = "밝기 거부";
    probe.lastError = "응답 없음";
    const auto snapshot = DDCEvidenceRules::snapshotAfterBrightnessProbe(evidenceStoredSnapshot(), probe);
    // The stored 20 must disappear along with the refusal, or brightness would be listed as
    // answered and refused together.
    EXPECT_FALSE(snapshot.values.contains(DDCVCPCode::brightness));
    EXPECT_EQ(snapshot.unsupported.at(DDCVCPCode::brightness), "밝기 거부");
    EXPECT_EQ(snapshot.lastError, "응답 없음");
}

TEST(DDCSnapshotAfterBrightnessProbe, StartsFromNothingWithoutAReusableSnapshot) {
    DDCSnapshot probe;
    probe.displayID = 4;
    probe.values[DDCVCPCode::brightness] = {DDCVCPCode::brightness, 80, 100};
    const auto snapshot = DDCEvidenceRules::snapshotAfterBrightnessProbe(std::nullopt, probe);
    // Brightness is the only content, so nothing beyond the probe itself may appear.
    EXPECT_EQ(snapshot.values.size(), 1U);
    EXPECT_TRUE(snapshot.unsupported.empty());
}

// The record takes its code byte from the enumeration, but the caller chooses the map key, which
// has to be the same byte in decimal: 0x10 goes under "16" and 0x12 under "18".
DDCCapabilityControlRecord evidenceRecord(DDCVCPCode code, DDCCapabilityControlState state, std::uint16_t current) {
    DDCCapabilityControlRecord record;
    record.codeRawValue = rawValue(code);
    record.state = state;
    record.currentValue = current;
    record.maximumValue = 100;
    return record;
}

TEST(DDCMergeBrightnessCapabilityEntry, KeepsTheAgeAndOtherControlsOfThePreviousEntry) {
    DDCCapabilityEntry previous;
    previous.key = evidenceKey;
    previous.displayName = "Old";
    previous.lastCheckedAt = Date(std::chrono::seconds(1'000));
    previous.busCount = 2;
    previous.displayFailureReason = "예전 실패";
    previous.controls["16"] = evidenceRecord(DDCVCPCode::brightness, DDCCapabilityControlState::unsupported, 0);
    previous.controls["18"] = evidenceRecord(DDCVCPCode::contrast, DDCCapabilityControlState::supported, 70);

    // Differs from the previous entry in key, name, time, bus count and brightness, so each
    // expectation below tells which side a field came from.
    DDCCapabilityEntry brightness;
    brightness.key = evidenceOtherFingerprintKey;
    brightness.displayName = "New";
    brightness.hasReliableSerial = true;
    brightness.lastCheckedAt = Date(std::chrono::seconds(9'000));
    brightness.busCount = 1;
    brightness.controls["16"] = evidenceRecord(DDCVCPCode::brightness, DDCCapabilityControlState::supported, 44);

    const auto merged = DDCEvidenceRules::mergeBrightnessCapabilityEntry(previous, brightness);
    EXPECT_EQ(merged.key, evidenceOtherFingerprintKey);
    EXPECT_EQ(merged.displayName, "New");
    EXPECT_TRUE(merged.hasReliableSerial);
    EXPECT_EQ(merged.busCount, 1U);
    // The new entry has no failure reason, and that absence replaces the old text.
    EXPECT_EQ(merged.displayFailureReason, std::nullopt);
    // The time stays at 1000 seconds instead of moving to 9000. Only brightness was asked again,
    // so taking the newer time would make the contrast value of 70 look freshly checked.
    EXPECT_EQ(merged.lastCheckedAt, previous.lastCheckedAt);
    EXPECT_EQ(merged.controls.at("16"), brightness.controls.at("16"));
    EXPECT_EQ(merged.controls.at("18"), previous.controls.at("18"));

    // Both calls below use this entry without controls. The first must fall back to the previous
    // brightness record instead of erasing it.
    brightness.controls.clear();
    EXPECT_EQ(DDCEvidenceRules::mergeBrightnessCapabilityEntry(previous, brightness).controls.at("16"),
              previous.controls.at("16"))
        << "a probe without a brightness record keeps the previous one";
    // With no previous entry the new one is taken over whole, including its own time of 9000
    // seconds and its empty controls.
    EXPECT_EQ(DDCEvidenceRules::mergeBrightnessCapabilityEntry(std::nullopt, brightness), brightness);
}

} // namespace
} // namespace ulvo
