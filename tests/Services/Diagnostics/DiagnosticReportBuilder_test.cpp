/*
 * Feeds hand-made store states to the report builder and compares the finished report with the
 * expected records in both privacy modes. Small helpers make capability records, write statuses
 * and profiles, and StoreState joins them into one two-display input that the first three tests
 * share. The later tests start from an empty input and set just the fields their rule depends on,
 * such as display order, connection, age or busy flags. Where a badge depends on age, the report
 * time is a fixed moment, so the result does not change with the day of the run.
 */
#include "Services/Diagnostics/DiagnosticReportBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DDC/DDCCapabilityBadgeResolver.h"
#include "Models/Diagnostics/DiagnosticReportCoder.h"
#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Foundation/DateCoding.h"

namespace ulvo::test {
namespace {

using Mode = DiagnosticPrivacyMode;
using Builder = DiagnosticReportBuilder;

// The result is unwrapped here without a check, so the literals have to be valid ISO 8601 text;
// those below end in Z for UTC.
Date at(const char* text) {
    return parseISO8601(text).value();
}

// The common "now" of the tests. The probe times in StoreState lie an hour before it, far inside
// the seven days for which saved evidence counts as fresh.
const Date reportTime = at("2026-03-01T10:00:00Z");

// Makes the record of one probed control. The current and maximum values stay empty for a control
// that gave no reading, as code 250 does in StoreState.
DDCCapabilityControlRecord control(std::uint8_t code, DDCCapabilityControlState state,
                                   std::optional<std::uint16_t> current = std::nullopt,
                                   std::optional<std::uint16_t> maximum = std::nullopt,
                                   std::optional<std::string> failureReason = std::nullopt) {
    DDCCapabilityControlRecord record;
    record.codeRawValue = code;
    record.state = state;
    record.currentValue = current;
    record.maximumValue = maximum;
    record.failureReason = std::move(failureReason);
    // Just one of the two times is set, and they lie a second apart (09:00:00 and 09:00:01), so a
    // report that swapped the fields would fail the comparisons.
    if (state == DDCCapabilityControlState::supported) {
        record.lastSucceededAt = at("2026-03-01T09:00:00Z");
    } else {
        record.lastFailedAt = at("2026-03-01T09:00:01Z");
    }
    return record;
}

// The key is derived from the snapshot passed in, bounds included, so a caller chooses the
// connection an entry belongs to by the display it hands over. One test below passes a monitor at
// 2560x1440 and then reports it at 1920x1080.
DDCCapabilityEntry entryFor(const DisplaySnapshot& display, Date checkedAt,
                            std::vector<DDCCapabilityControlRecord> controls) {
    DDCCapabilityEntry entry;
    entry.key = {DisplayIdentity::of(display).rawValue, DDCCapabilityCacheKey::connectionFingerprintFor(display)};
    entry.displayName = display.name;
    // A serial number of 0 stands for no serial at all.
    entry.hasReliableSerial = display.serialNumber != 0;
    entry.lastCheckedAt = checkedAt;
    entry.busCount = 2;
    for (auto& record : controls) {
        // Filed by control code, so a second record of one code replaces the first. The list order
        // is not what a report shows: StoreState lists 0x62 before 0x10, and the report is
        // expected to start with 0x10.
        entry.controls[ddcCapabilityControlKey(record.codeRawValue)] = record;
    }
    return entry;
}

// The status carries its own key of display and control, and the tests file it in the input under
// that key. A second status for the same pair would therefore replace the first.
DDCWriteStatus writeStatus(DisplayID display, DDCVCPCode code, DDCWriteStatusPhase phase, std::uint16_t value,
                           std::optional<std::string> message = std::nullopt) {
    DDCWriteStatus status;
    status.key = {display, code};
    status.phase = phase;
    status.requestedRawValue = value;
    status.message = std::move(message);
    return status;
}

// The three flags stand in the order current, default, factory. They are plain bools, so two
// swapped arguments compile without a word and only show up as a failed comparison.
DisplayColorProfile profile(std::string id, std::string name, bool current, bool isDefault, bool factory) {
    DisplayColorProfile result;
    result.id = std::move(id);
    result.name = std::move(name);
    result.isCurrent = current;
    result.isDefault = isDefault;
    result.isFactory = factory;
    return result;
}

// The four switches a report lists, each on.
PreferenceSwitchValues diagnosticSwitchesAllOn() {
    // Used for the input and again for the expected app state, so the comparison shows that the
    // switches reach the report unchanged.
    return {{{"autoApplyEnabled", true},
             {"softwareColorCorrectionEnabled", true},
             {"brightnessSyncEnabled", true},
             {"sceneHotKeysEnabled", true}}};
}

// Two displays handed over in reverse number order: an external studio monitor (number 3, serial
// 4711, probed in this run, with writes, a lab observation and profiles) and the built-in panel
// (number 1, no serial, nothing probed).
struct StoreState {
    // The fractional origin tells the ways of making whole numbers apart: -1440.5 cut toward zero
    // is -1440 while rounding down gives -1441, and 0.75 is cut to 0 while rounding to nearest
    // gives 1.
    DisplaySnapshot studio = [] {
        auto display = externalDisplay(3, "Studio Pro", 4711, {-1440.5, 0.75, 2560, 1440});
        display.currentMode = DisplayModeSnapshot::make(5, 2560, 1440, 2560, 1440, 59.94, true);
        display.modes = {*display.currentMode};
        return display;
    }();
    // A present hardware brightness is what turns on the availability flag in the panel's report;
    // the value 0.5 itself is not compared.
    DisplaySnapshot panel = [] {
        auto display = builtInDisplay(1);
        display.hardwareBrightness = 0.5;
        return display;
    }();

    // Builds a new input on each call, and two calls differ only in the privacy mode passed. A
    // test may therefore call it again to get the same events or cache entry for its expectations.
    DiagnosticReportInput input(Mode mode) const {
        DiagnosticReportInput input;
        input.displays = {studio, panel};
        // One control for each of three states. The first reason holds both the display name and a
        // number, which follow separate rules: the name is replaced in both modes, the 120 only
        // when hardware details are held back.
        const auto studioEntry = entryFor(
            studio, at("2026-03-01T09:00:00Z"),
            {control(0x62, DDCCapabilityControlState::unstable, 30, 100, "Studio Pro 응답 없음 120ms"),
             control(0x10, DDCCapabilityControlState::supported, 50, 100),
             control(250, DDCCapabilityControlState::unsupported, std::nullopt, std::nullopt, "코드 250 거부")});
        // The same entry is filed as saved evidence, as the key of this run's probe and as this
        // run's entry. The key has to fit the display's present connection, or the read-out stored
        // below would be left out of the report.
        input.ddcCapabilityCache.entriesByDisplayIdentity[studioEntry.key.displayIdentityRawValue] = studioEntry;
        input.currentSessionDDCProbeKeysByDisplayID[3] = studioEntry.key;
        input.currentSessionDDCCapabilityEntriesByDisplayID[3] = studioEntry;

        DDCSnapshot snapshot;
        snapshot.displayID = 3;
        snapshot.busCount = 2;
        // Stored with contrast first, although the report is expected to list brightness (0x10)
        // before contrast (0x12).
        snapshot.values[DDCVCPCode::contrast] = {DDCVCPCode::contrast, 70, 100};
        snapshot.values[DDCVCPCode::brightness] = {DDCVCPCode::brightness, 50, 100};
        snapshot.unsupported[DDCVCPCode::audioVolume] = "Studio Pro: 응답 없음 120ms";
        // Two kinds of text to remove: 4711 is the monitor's serial and becomes [redacted] in both
        // modes, while the bus number 2 becomes [redacted-value] only in the privacy preserving
        // one.
        snapshot.lastError = "4711 버스 2에서 시간 초과";
        input.ddcSnapshots[3] = snapshot;

        // The pending brightness write makes the studio monitor busy, and the failed one belongs
        // to the panel. The message of the volume write is the same text as the app's status
        // message below; being equal as a whole is one of the ways that message counts as DDC
        // text.
        for (const auto& status : {writeStatus(3, DDCVCPCode::audioVolume, DDCWriteStatusPhase::succeeded, 30,
                                               "모니터 볼륨 요청 30 확인 30"),
                                   writeStatus(3, DDCVCPCode::brightness, DDCWriteStatusPhase::pending, 55),
                                   writeStatus(1, DDCVCPCode::contrast, DDCWriteStatusPhase::failed, 10, "실패")}) {
            input.ddcWriteStatuses[status.key] = status;
        }

        // The durations are reported as ranges in both modes, 250 ms as 100to499ms and 1500 ms as
        // 1to2s. The exact milliseconds appear only with hardware details.
        DDCReliabilitySummary summary;
        summary.probeStatus = DDCReliabilityProbeStatus::succeeded;
        summary.probeDurationMilliseconds = 250;
        summary.supportedControlCount = 2;
        summary.unsupportedControlCount = 1;
        summary.lastWriteStatus = DDCWriteReliabilityStatus::readBackMismatch;
        summary.lastWriteDurationMilliseconds = 1500;
        summary.attemptedWriteCount = 3;
        summary.failedWriteCount = 1;
        input.ddcReliabilitySummaries[3] = summary;

        // The first profile has a home path as its id and the display name within its own name, so
        // both texts need redacting. The second has neither and comes through unchanged with
        // hardware details.
        input.colorProfileStates[3] = DisplayColorProfileState::available(
            3, "UUID-3",
            {profile("/home/kim/.local/share/icc/studio.icc", "Studio Pro Calibrated", true, false, false),
             profile("p3", "Display P3", false, true, true)});
        // A state without any profiles. Its message loses the path up to the comma but keeps the 2
        // even in the privacy preserving report, since this text is not put through the removal of
        // DDC values.
        DisplayColorProfileState panelProfiles;
        panelProfiles.displayID = 1;
        panelProfiles.message = "프로파일 목록 없음: /home/kim/icc, 2";
        input.colorProfileStates[1] = panelProfiles;
        // Of this observation the report is expected to carry just the two status words, not the
        // key.
        input.colorPathLabObservations[3] = {"key-3", GammaTransferTableEvidence::ReadBackStatus::mismatched,
                                             ColorPathLabObservation::VisualStatus::visible};

        input.appState.statusMessage = "모니터 볼륨 요청 30 확인 30";
        input.appState.textSize = "extraLarge";
        input.appState.appearance = "dark";
        input.appState.switches = diagnosticSwitchesAllOn();
        input.appState.brightnessSyncCalibrationCount = 2;
        input.appState.displayGroupCount = 4;
        // The display name sits inside the group id, so only that part is replaced and
        // group-[redacted]-2 remains. The trailing 2 stays in both modes.
        input.appState.brightnessSyncGroupID = "group-Studio Pro-2";
        input.appState.sceneHotKeyBindingCount = 5;
        input.appState.sceneHotKeyRegisteredCount = 3;
        input.flightRecorderEvents = {DisplayFlightRecorderEvent::refresh(
            at("2026-03-01T09:59:00Z"), DisplayFlightRecorderRefreshPhase::full,
            DisplayFlightRecorderOutcome::succeeded, 2, DDCReliabilityDurationBucket::under100ms)};
        input.privacyMode = mode;
        input.homeDirectory = "/home/kim";
        input.environment = {"Ulvo", "1.2.3", "45", "Linux 6.1.0"};
        input.generatedAt = reportTime;
        return input;
    }
};

// The expected records are written as positional lists. A member added in the middle of one of
// these types shifts the values after it, so the lists here and in the next test have to change
// along with it.
TEST(DiagnosticReportBuilderTest, PrivacyPreservingReportKeepsOnlyWhatItMay) {
    const StoreState state;
    const auto report = Builder::report(state.input(Mode::privacyPreserving));

    EXPECT_EQ(report.documentType, "UlvoDiagnosticReport");
    EXPECT_EQ(report.schemaVersion, 8);
    EXPECT_EQ(report.privacyMode, Mode::privacyPreserving);
    EXPECT_FALSE(report.hardwareDetailsIncluded);
    EXPECT_EQ(report.generatedAt, reportTime);
    EXPECT_EQ(report.environment, (DiagnosticEnvironment{"Ulvo", "1.2.3", "45", "Linux 6.1.0"}));
    // The input is built a second time for this; its events are equal to the first ones because
    // their time is a fixed literal.
    EXPECT_EQ(report.flightRecorder, state.input(Mode::privacyPreserving).flightRecorderEvents);

    // Only two texts differ from the input: the status message loses both its 30s and the group id
    // loses the display name. The counts are kept although they are numbers.
    DiagnosticAppState appState;
    appState.statusMessage = "모니터 볼륨 요청 [redacted-value] 확인 [redacted-value]";
    appState.textSize = "extraLarge";
    appState.appearance = "dark";
    appState.switches = diagnosticSwitchesAllOn();
    appState.brightnessSyncCalibrationCount = 2;
    appState.displayGroupCount = 4;
    appState.brightnessSyncGroupID = "group-[redacted]-2";
    appState.sceneHotKeyBindingCount = 5;
    appState.sceneHotKeyRegisteredCount = 3;
    EXPECT_EQ(report.appState, appState);

    ASSERT_EQ(report.displays.size(), 2u);
    // Displays are sorted by number, so the panel (1) comes before the studio monitor (3). Report
    // ids count positions in that order, which is why number 3 becomes "Display 2".
    const auto& panel = report.displays[0];
    EXPECT_EQ(panel.reportID, "Display 1");
    EXPECT_EQ(panel.displayName, "Display 1");
    EXPECT_EQ(panel.displayKind, "built-in");
    EXPECT_TRUE(panel.isMain);
    EXPECT_TRUE(panel.isBuiltin);
    EXPECT_EQ(panel.serial, (DiagnosticSerial{"missing", false}));
    EXPECT_TRUE(panel.hardwareBrightnessAvailable);
    EXPECT_EQ(panel.colorProfile, (DiagnosticColorProfileState{"unavailable",
                                                               std::nullopt,
                                                               std::nullopt,
                                                               std::nullopt,
                                                               std::nullopt,
                                                               0,
                                                               {},
                                                               "프로파일 목록 없음: [redacted-path], 2"}));
    EXPECT_EQ(panel.colorPathLab, std::nullopt);
    // For a display that was never probed there is no read-out at all, but the capability record
    // still exists, with an unchecked badge, no time and no controls.
    EXPECT_FALSE(panel.ddc.snapshot);
    ASSERT_TRUE(panel.ddc.capability);
    EXPECT_EQ(panel.ddc.capability->badgeKind, "unchecked");
    EXPECT_EQ(panel.ddc.capability->lastCheckedAt, std::nullopt);
    EXPECT_TRUE(panel.ddc.capability->controls.empty());
    // Label, phase and message remain, while the control's code and the requested value 10 are
    // held back. The message has no digits, so nothing in it is replaced.
    EXPECT_EQ(panel.ddc.writeStatuses,
              (std::vector<DiagnosticWriteStatus>{{"모니터 대비", std::nullopt, "failed", std::nullopt, "실패"}}));
    EXPECT_EQ(panel.ddc.reliability, DiagnosticDDCReliability{}) << "no summary gives the empty record";

    const auto& studio = report.displays[1];
    EXPECT_EQ(studio.reportID, "Display 2");
    EXPECT_EQ(studio.displayName, "Display 2");
    EXPECT_EQ(studio.displayKind, "external");
    // The serial is reduced to a word on whether there is one. The hardware details report is
    // expected to say the same and does not show the number either.
    EXPECT_EQ(studio.serial, (DiagnosticSerial{"present-redacted", true}));
    // The input holds a value for each of these four; the mode alone empties them.
    EXPECT_EQ(studio.vendorNumber, std::nullopt);
    EXPECT_EQ(studio.modelNumber, std::nullopt);
    EXPECT_EQ(studio.bounds, std::nullopt);
    EXPECT_EQ(studio.currentMode, std::nullopt);
    EXPECT_FALSE(studio.hardwareBrightnessAvailable);
    // Only the availability and the count of 2 remain. The profile list is empty and the current
    // profile has no name here, not even a redacted one.
    EXPECT_EQ(studio.colorProfile,
              (DiagnosticColorProfileState{
                  "available", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 2, {}, std::nullopt}));
    EXPECT_EQ(studio.colorPathLab, (DiagnosticColorPathLabState{"mismatched", "visible"}));

    const auto& ddc = studio.ddc;
    EXPECT_FALSE(ddc.probeBusy);
    EXPECT_TRUE(ddc.writeBusy);
    ASSERT_TRUE(ddc.capability);
    // The entry holds a supported, an unstable and an unsupported control, and the unstable one
    // decides the badge.
    EXPECT_EQ(ddc.capability->badgeKind, "unstable");
    EXPECT_EQ(ddc.capability->badgeTitle, "불안정");
    ASSERT_TRUE(ddc.capability->badgeDetail);
    // The wording of the detail is left open; what matters is that no digit is left in it,
    // whatever numbers the text was made with.
    EXPECT_EQ(ddc.capability->badgeDetail->find_first_of("0123456789"), std::string::npos)
        << *ddc.capability->badgeDetail;
    EXPECT_EQ(ddc.capability->lastCheckedAt, at("2026-03-01T09:00:00Z"));
    EXPECT_EQ(ddc.capability->busCount, std::nullopt);
    // Controls come in ascending code order: 0x10, 0x62, 250. A code without a name of its own is
    // labelled with its decimal number, and that 250 stays in the label even in this mode, while
    // the 250 inside the failure reason is replaced. The unit after a number stays too, so 120ms
    // ends as [redacted-value]ms.
    const std::vector<DiagnosticCapabilityControl> controls{
        {"모니터 밝기", std::nullopt, "supported", std::nullopt, std::nullopt, std::nullopt, at("2026-03-01T09:00:00Z"),
         std::nullopt},
        {"모니터 볼륨", std::nullopt, "unstable", std::nullopt, std::nullopt, "[redacted] 응답 없음 [redacted-value]ms",
         std::nullopt, at("2026-03-01T09:00:01Z")},
        {"기술 코드 250", std::nullopt, "unsupported", std::nullopt, std::nullopt, "코드 [redacted-value] 거부",
         std::nullopt, at("2026-03-01T09:00:01Z")},
    };
    EXPECT_EQ(ddc.capability->controls, controls);
    // The report still tells which controls answered and which did not, but gives no code, reading
    // or bus count for them.
    EXPECT_EQ(ddc.snapshot,
              (DiagnosticDDCSnapshot{std::nullopt,
                                     "[redacted] 버스 [redacted-value]에서 시간 초과",
                                     {{"모니터 밝기", std::nullopt, std::nullopt, std::nullopt},
                                      {"모니터 대비", std::nullopt, std::nullopt, std::nullopt}},
                                     {{"모니터 볼륨", std::nullopt, "[redacted]: 응답 없음 [redacted-value]ms"}}}));
    // Only the statuses keyed to display 3 belong here, with brightness before volume whatever the
    // order in which they were stored.
    EXPECT_EQ(ddc.writeStatuses,
              (std::vector<DiagnosticWriteStatus>{{"모니터 밝기", std::nullopt, "pending", std::nullopt, std::nullopt},
                                                  {"모니터 볼륨", std::nullopt, "succeeded", std::nullopt,
                                                   "모니터 볼륨 요청 [redacted-value] 확인 [redacted-value]"}}));
    EXPECT_EQ(ddc.reliability, (DiagnosticDDCReliability{"succeeded", "100to499ms", std::nullopt, 2, 1,
                                                         "readBackMismatch", "1to2s", std::nullopt, 3, 1}));
}

// Runs the same state in the other mode. Codes, readings, bounds and milliseconds now appear,
// while display names and serials inside free text, and paths below the home directory, are still
// replaced.
TEST(DiagnosticReportBuilderTest, HardwareDetailsReportAddsTheHardwareFields) {
    const StoreState state;
    const auto report = Builder::report(state.input(Mode::hardwareDetails));

    EXPECT_EQ(report.privacyMode, Mode::hardwareDetails);
    EXPECT_TRUE(report.hardwareDetailsIncluded);
    // Numbers stay; identifying text still goes.
    EXPECT_EQ(report.appState.statusMessage, "모니터 볼륨 요청 30 확인 30");
    EXPECT_EQ(report.appState.brightnessSyncGroupID, "group-[redacted]-2");

    ASSERT_EQ(report.displays.size(), 2u);
    const auto& panel = report.displays[0];
    EXPECT_EQ(panel.displayName, "Display 1 (serial missing)") << "a display without a serial keeps no name";
    EXPECT_EQ(panel.vendorNumber, 1552u);
    EXPECT_EQ(panel.modelNumber, 41007u);
    EXPECT_EQ(panel.bounds, (DiagnosticBounds{0, 0, 1512, 982}));
    EXPECT_EQ(panel.currentMode, std::nullopt) << "the panel reports no current mode";

    const auto& studio = report.displays[1];
    // The name is given in its own field only. Where the same words occur inside a profile name, a
    // failure reason or an error, they are still replaced.
    EXPECT_EQ(studio.displayName, "Studio Pro") << "the name itself is not redacted";
    EXPECT_EQ(studio.vendorNumber, 1234u);
    EXPECT_EQ(studio.modelNumber, 5678u);
    EXPECT_EQ(studio.bounds, (DiagnosticBounds{-1440, 0, 2560, 1440})) << "fractions drop toward zero";
    // The title rounds the refresh rate to 60 Hz, while the number beside it stays 59.94.
    EXPECT_EQ(studio.currentMode, (DiagnosticDisplayMode{"2560×1440 · 60 Hz", 2560, 1440, 2560, 1440, 59.94}));
    EXPECT_EQ(studio.serial, (DiagnosticSerial{"present-redacted", true}));
    // The fields of the current profile repeat the list entry that is marked current, redacted in
    // the same way: its path id becomes [redacted-path] and its name "[redacted] Calibrated".
    EXPECT_EQ(studio.colorProfile,
              (DiagnosticColorProfileState{"available",
                                           "[redacted] Calibrated",
                                           "[redacted-path]",
                                           false,
                                           false,
                                           2,
                                           {{"[redacted-path]", "[redacted] Calibrated", true, false, false},
                                            {"p3", "Display P3", false, true, true}},
                                           std::nullopt}));

    const auto& ddc = studio.ddc;
    ASSERT_TRUE(ddc.capability);
    EXPECT_EQ(ddc.capability->busCount, 2u);
    // The numbers inside the reasons stay in this mode, so 120ms and 250 are still readable. The
    // code 250 itself is written in hexadecimal, as 0xFA.
    const std::vector<DiagnosticCapabilityControl> controls{
        {"모니터 밝기", "0x10", "supported", 50, 100, std::nullopt, at("2026-03-01T09:00:00Z"), std::nullopt},
        {"모니터 볼륨", "0x62", "unstable", 30, 100, "[redacted] 응답 없음 120ms", std::nullopt,
         at("2026-03-01T09:00:01Z")},
        {"기술 코드 250", "0xFA", "unsupported", std::nullopt, std::nullopt, "코드 250 거부", std::nullopt,
         at("2026-03-01T09:00:01Z")},
    };
    EXPECT_EQ(ddc.capability->controls, controls);
    // The expected detail is taken from the resolver instead of being spelled out, so its wording
    // may change freely. The arguments have to agree with what the builder passes, among them the
    // report time and the limit of 604,800 seconds, which is seven days. The cache holds a single
    // entry, so begin() is the studio monitor's.
    const auto badge = DDCCapabilityBadgeResolver::badge(
        state.studio, state.input(Mode::hardwareDetails).ddcCapabilityCache.entriesByDisplayIdentity.begin()->second,
        false, true, reportTime, 604'800, Language::korean);
    EXPECT_EQ(ddc.capability->badgeDetail, badge.detail) << "no token in it, numbers kept";
    EXPECT_EQ(ddc.snapshot, (DiagnosticDDCSnapshot{2u,
                                                   "[redacted] 버스 2에서 시간 초과",
                                                   {{"모니터 밝기", "0x10", 50, 100}, {"모니터 대비", "0x12", 70, 100}},
                                                   {{"모니터 볼륨", "0x62", "[redacted]: 응답 없음 120ms"}}}));
    EXPECT_EQ(ddc.writeStatuses, (std::vector<DiagnosticWriteStatus>{
                                     {"모니터 밝기", "0x10", "pending", 55, std::nullopt},
                                     {"모니터 볼륨", "0x62", "succeeded", 30, "모니터 볼륨 요청 30 확인 30"}}));
    EXPECT_EQ(ddc.reliability, (DiagnosticDDCReliability{"succeeded", "100to499ms", 250, 2, 1, "readBackMismatch",
                                                         "1to2s", 1500, 3, 1}));
}

// Searches the written document instead of single fields, so identifying text is found wherever it
// turns up, also in a field that the record comparisons above do not name.
TEST(DiagnosticReportBuilderTest, PrivacyPreservingDocumentCarriesNoIdentifyingText) {
    const StoreState state;
    const auto report = Builder::report(state.input(Mode::privacyPreserving));
    const auto written = DiagnosticReportCoder{}.encode(report);
    // This has to stop the test on failure: an empty text would pass each of the searches below.
    ASSERT_TRUE(written.succeeded());
    const auto& text = written.text;
    // The key names are listed with the values because an empty field must be left out of the
    // document, not written as null. "Milliseconds" has no quotes so that it matches both duration
    // keys, and "currentProfile" lacks its closing quote so that it matches any key that begins
    // that way.
    for (const std::string& forbidden : {std::string("4711"),
                                         std::string("Studio Pro"),
                                         std::string("Built-in Display"),
                                         std::string("1234"),
                                         std::string("5678"),
                                         std::string("41007"),
                                         std::string("home"),
                                         std::string("kim"),
                                         DisplayIdentity::of(state.studio).rawValue,
                                         std::string("\"technicalCode\""),
                                         std::string("\"currentValue\""),
                                         std::string("\"maximumValue\""),
                                         std::string("\"requestedRawValue\""),
                                         std::string("\"busCount\""),
                                         std::string("Milliseconds"),
                                         std::string("\"vendorNumber\""),
                                         std::string("\"bounds\""),
                                         std::string("\"currentMode\""),
                                         std::string("\"currentProfile"),
                                         std::string("null")}) {
        EXPECT_EQ(text.find(forbidden), std::string::npos) << forbidden;
    }
}

// The number decides first (3, 3, 7), and the name breaks the tie, so Alpha comes before Zed
// although it was handed over later. The test needs hardware details and serials other than 0,
// since without them the report would not show the names.
TEST(DiagnosticReportBuilderTest, OrdersDisplaysByNumberThenName) {
    DiagnosticReportInput input;
    input.privacyMode = Mode::hardwareDetails;
    input.displays = {externalDisplay(7, "Seven", 70, {}), externalDisplay(3, "Zed", 30, {}),
                      externalDisplay(3, "Alpha", 31, {})};
    const auto report = Builder::report(input);
    std::vector<std::pair<std::string, std::string>> order;
    for (const auto& display : report.displays) {
        order.emplace_back(display.reportID, display.displayName);
    }
    EXPECT_EQ(order, (std::vector<std::pair<std::string, std::string>>{
                         {"Display 1", "Alpha"}, {"Display 2", "Zed"}, {"Display 3", "Seven"}}));
}

// Two monitors of one name keep their own names, unchanged: the report tells them apart by
// their report ids and positions, and the reader compares the name with the monitor's own.
TEST(DiagnosticReportBuilderTest, TwoMonitorsOfOneNameKeepTheirOwnNames) {
    DiagnosticReportInput input;
    input.privacyMode = Mode::hardwareDetails;
    // Both need a serial other than 0: a display without one is reported under its position
    // instead of its name.
    auto left = externalDisplay(3, "Office", 30, {});
    auto right = externalDisplay(4, "Office", 31, {});
    // The connectors differ, yet the names gain no addition from them.
    left.connector = "DP-1";
    right.connector = "DP-2";
    input.displays = {left, right};
    const auto report = Builder::report(input);
    ASSERT_EQ(report.displays.size(), 2u);
    EXPECT_EQ(report.displays[0].displayName, "Office");
    EXPECT_EQ(report.displays[1].displayName, "Office");
    EXPECT_EQ(report.displays[0].reportID, "Display 1");
    EXPECT_EQ(report.displays[1].reportID, "Display 2");
}

TEST(DiagnosticReportBuilderTest, ReportWithoutDisplaysIsStillComplete) {
    DiagnosticReportInput input;
    input.appState.statusMessage = "새로 고침 완료 3개";
    input.flightRecorderEvents = {DisplayFlightRecorderEvent::displayMode(
        reportTime, DisplayFlightRecorderOutcome::noDisplays, 0, DDCReliabilityDurationBucket::none)};
    const auto report = Builder::report(input);
    EXPECT_TRUE(report.displays.empty());
    EXPECT_EQ(report.appState.statusMessage, "새로 고침 완료 3개") << "no DDC context: numbers stay";
    EXPECT_EQ(report.appState.brightnessSyncGroupID, std::nullopt);
    EXPECT_EQ(report.flightRecorder, input.flightRecorderEvents);
    const auto json = nlohmann::json(report);
    // An empty list is still written, as []. Were the key missing, operator[] on this non-const
    // value would insert null, which is not equal to an empty array, so the check fails in that
    // case as well.
    EXPECT_EQ(json["displays"], nlohmann::json::array());
    // An empty optional, by contrast, leaves its key out altogether.
    EXPECT_FALSE(json["appState"].contains("brightnessSyncGroupID"));
}

// A status message counts as DDC text when it equals a write message, when the store has marked
// it, or when it names a VCP control. Its numbers then go only in the privacy preserving mode. A
// number after a colon goes together with the colon, so "모니터 밝기: 40" ends as "모니터 밝기", whereas "밝기
// 요청 70" gets the placeholder.
TEST(DiagnosticReportBuilderTest, StatusMessageLosesNumbersOnlyInDDCContext) {
    const struct {
        const char* name;
        std::string message;
        bool markedByStore;
        std::optional<std::string> writeMessage;
        Mode mode;
        std::string expected;
    } cases[] = {
        {"equals another display's write message", "밝기 요청 70", false, "밝기 요청 70", Mode::privacyPreserving,
         "밝기 요청 [redacted-value]"},
        {"the same with hardware details", "밝기 요청 70", false, "밝기 요청 70", Mode::hardwareDetails,
         "밝기 요청 70"},
        {"marked by the store", "적용 50%", true, std::nullopt, Mode::privacyPreserving, "적용 [redacted-value]"},
        {"names a VCP control", "모니터 밝기: 40", false, std::nullopt, Mode::privacyPreserving, "모니터 밝기"},
        {"ordinary message", "프리셋 2개 적용", false, "다른 메시지", Mode::privacyPreserving, "프리셋 2개 적용"},
        {"display name in it", "Desk 4 적용 완료", false, std::nullopt, Mode::hardwareDetails, "[redacted] 적용 완료"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DiagnosticReportInput input;
        // The name is a token that is replaced as a whole, so "Desk 4 적용 완료" loses its 4 even in
        // the mode that keeps numbers.
        input.displays = {externalDisplay(9, "Desk 4", 0, {})};
        input.appState.statusMessage = c.message;
        input.statusMessageRequiresDDCValueRedaction = c.markedByStore;
        // The status belongs to display 2, which is not among the displays of this input: the
        // comparison takes in the write messages of all displays, not just of those reported.
        if (c.writeMessage) {
            const auto status =
                writeStatus(2, DDCVCPCode::brightness, DDCWriteStatusPhase::succeeded, 70, c.writeMessage);
            input.ddcWriteStatuses[status.key] = status;
        }
        input.privacyMode = c.mode;
        EXPECT_EQ(Builder::report(input).appState.statusMessage, c.expected);
    }
}

TEST(DiagnosticReportBuilderTest, UsesOnlyEvidenceOfThePresentConnection) {
    const auto display = externalDisplay(4, "Moved", 900, {0, 0, 1920, 1080});
    // Evidence of the same identity gathered while the display was taken for a built-in one:
    // another connection. (Another resolution alone is the same connection.)
    auto earlier = display;
    earlier.isBuiltin = true;
    auto savedEntry = entryFor(display, reportTime, {control(0x10, DDCCapabilityControlState::supported, 1, 2)});
    // The identity still fits the display and only the connection does not, so the saved entry can
    // be found but does not count as evidence of the present connection.
    savedEntry.key.connectionFingerprint = DDCCapabilityCacheKey::connectionFingerprintFor(earlier);

    DiagnosticReportInput input;
    input.privacyMode = Mode::hardwareDetails;
    input.generatedAt = reportTime;
    input.displays = {display};
    input.ddcCapabilityCache.entriesByDisplayIdentity[savedEntry.key.displayIdentityRawValue] = savedEntry;
    input.currentSessionDDCProbeKeysByDisplayID[4] = savedEntry.key;
    input.currentSessionDDCCapabilityEntriesByDisplayID[4] = savedEntry;
    // The display number inside the read-out is left unset; the report finds the read-out by the
    // map key 4.
    DDCSnapshot snapshot;
    snapshot.values[DDCVCPCode::brightness] = {DDCVCPCode::brightness, 1, 2};
    input.ddcSnapshots[4] = snapshot;

    // The entry was checked at the very moment of the report, so its age is zero. The badge asks
    // for another check because of the connection alone.
    const auto moved = Builder::report(input).displays.at(0).ddc;
    EXPECT_FALSE(moved.snapshot) << "a read-out from another connection is left out";
    ASSERT_TRUE(moved.capability);
    EXPECT_EQ(moved.capability->badgeKind, "recheckNeeded");
    EXPECT_EQ(moved.capability->lastCheckedAt, reportTime) << "the saved entry still describes the monitor";
    EXPECT_EQ(moved.capability->controls.size(), 1u);

    // Probed again on the present connection: this run's entry and read-out count.
    const auto freshEntry = entryFor(display, reportTime, {control(0x12, DDCCapabilityControlState::supported, 3, 4)});
    // Only this run's key and entry are replaced, and the cache keeps the older entry with control
    // 0x10. That the report then shows 0x12 proves that this run's entry is preferred to the saved
    // one.
    input.currentSessionDDCProbeKeysByDisplayID[4] = freshEntry.key;
    input.currentSessionDDCCapabilityEntriesByDisplayID[4] = freshEntry;
    const auto probed = Builder::report(input).displays.at(0).ddc;
    ASSERT_TRUE(probed.snapshot);
    EXPECT_EQ(probed.snapshot->values.size(), 1u);
    EXPECT_EQ(probed.capability->badgeKind, "confirmed");
    ASSERT_EQ(probed.capability->controls.size(), 1u);
    EXPECT_EQ(probed.capability->controls[0].technicalCode, "0x12");
}

// The monitor was probed in this run at 2560x1440 and then set to 1920x1080: the same monitor on
// the same connection, for which the store keeps this run's probe and the badge stays confirmed.
// The report carries this run's readings with that badge.
TEST(DiagnosticReportBuilderTest, AnotherResolutionKeepsThisRunsReadings) {
    const auto probedAt = externalDisplay(6, "Resized", 901, {0, 0, 2560, 1440});
    auto display = probedAt;
    display.bounds = {0, 0, 1920, 1080};
    const auto entry = entryFor(probedAt, reportTime, {control(0x10, DDCCapabilityControlState::supported, 40, 100)});
    // Secures the premise of the test: the two resolutions give different fingerprints. A builder
    // that compared whole fingerprints for equality would take this for another connection and
    // drop the read-out.
    ASSERT_NE(entry.key.connectionFingerprint, DDCCapabilityCacheKey::connectionFingerprintFor(display));

    DiagnosticReportInput input;
    input.privacyMode = Mode::hardwareDetails;
    input.generatedAt = reportTime;
    input.displays = {display};
    input.ddcCapabilityCache.entriesByDisplayIdentity[entry.key.displayIdentityRawValue] = entry;
    input.currentSessionDDCProbeKeysByDisplayID[6] = entry.key;
    input.currentSessionDDCCapabilityEntriesByDisplayID[6] = entry;
    DDCSnapshot snapshot;
    snapshot.values[DDCVCPCode::brightness] = {DDCVCPCode::brightness, 40, 100};
    input.ddcSnapshots[6] = snapshot;

    const auto resized = Builder::report(input).displays.at(0).ddc;
    ASSERT_TRUE(resized.capability);
    EXPECT_EQ(resized.capability->badgeKind, "confirmed");
    ASSERT_TRUE(resized.snapshot) << "this run's readings are left out beside a confirmed badge";
    ASSERT_EQ(resized.snapshot->values.size(), 1u);
    EXPECT_EQ(resized.snapshot->values[0].currentValue, 40);
}

// The limit is inclusive: 7 × 24 × 3600 is 604,800 seconds, and evidence of exactly that age is
// still confirmed, while one second more asks for another check.
TEST(DiagnosticReportBuilderTest, SavedEvidenceIsFreshForExactlySevenDays) {
    const auto display = externalDisplay(5, "Aged", 77, {0, 0, 1920, 1080});
    const struct {
        std::chrono::seconds age;
        const char* badgeKind;
    } cases[] = {
        {std::chrono::seconds(604'800), "confirmed"},
        {std::chrono::seconds(604'801), "recheckNeeded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age.count());
        // For the first case the check time is 2026-02-22T10:00:00Z, seven days before the report.
        const auto entry =
            entryFor(display, reportTime - c.age, {control(0x10, DDCCapabilityControlState::supported, 1, 2)});
        DiagnosticReportInput input;
        input.generatedAt = reportTime;
        input.displays = {display};
        // The entry is filed in the cache only. With no probe of this run, and with a connection
        // that fits, its age alone decides the badge.
        input.ddcCapabilityCache.entriesByDisplayIdentity[entry.key.displayIdentityRawValue] = entry;
        EXPECT_EQ(Builder::report(input).displays.at(0).ddc.capability->badgeKind, c.badgeKind);
    }
}

// The write flag needs a pending status of this very display; finished writes and those of other
// displays do not count. The "checking" badge belongs to the probe: the studio monitor in the
// first test has a pending write as well, and its badge stays unstable.
TEST(DiagnosticReportBuilderTest, BusyFlagsFollowProbesAndPendingWrites) {
    const auto display = externalDisplay(6, "Busy", 66, {});
    const struct {
        const char* name;
        std::vector<DDCWriteStatus> statuses;
        bool probing;
        bool writeBusy;
        const char* badgeKind;
    } cases[] = {
        {"nothing running", {}, false, false, "unchecked"},
        {"all writes finished",
         {writeStatus(6, DDCVCPCode::brightness, DDCWriteStatusPhase::succeeded, 1),
          writeStatus(6, DDCVCPCode::contrast, DDCWriteStatusPhase::failed, 1)},
         false,
         false,
         "unchecked"},
        {"another display's write is pending",
         {writeStatus(2, DDCVCPCode::brightness, DDCWriteStatusPhase::pending, 1)},
         false,
         false,
         "unchecked"},
        {"one write pending and a probe running",
         {writeStatus(6, DDCVCPCode::brightness, DDCWriteStatusPhase::succeeded, 1),
          writeStatus(6, DDCVCPCode::audioMute, DDCWriteStatusPhase::pending, 1)},
         true,
         true,
         "checking"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DiagnosticReportInput input;
        input.displays = {display};
        for (const auto& status : c.statuses) {
            // Filed by display and control, so the statuses of one case have to differ in at least
            // one of the two, or they would overwrite each other.
            input.ddcWriteStatuses[status.key] = status;
        }
        if (c.probing) {
            input.ddcProbeBusyDisplayIDs.insert(6);
        }
        const auto ddc = Builder::report(input).displays.at(0).ddc;
        EXPECT_EQ(ddc.probeBusy, c.probing);
        EXPECT_EQ(ddc.writeBusy, c.writeBusy);
        // The capability is read without a check because the record is present even for a display
        // that was never probed.
        EXPECT_EQ(ddc.capability->badgeKind, c.badgeKind);
    }
}

// Codes are written in uppercase hexadecimal without padding, so 5 gives 0x5 and not 0x05, and
// zero still keeps its one digit as 0x0.
TEST(DiagnosticReportBuilderTest, TechnicalCodesDropLeadingZeros) {
    const struct {
        std::uint8_t code;
        const char* text;
    } cases[] = {{0x10, "0x10"}, {0x8D, "0x8D"}, {0x05, "0x5"}, {0x00, "0x0"}, {0xFA, "0xFA"}, {0xFF, "0xFF"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Builder::technicalCode(c.code), c.text);
    }
}

} // namespace
} // namespace ulvo::test
