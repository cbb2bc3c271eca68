#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <string>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DDCCompatibility/DDCCompatibilityMatrix.h"
#include "Models/Diagnostics/DiagnosticEnvironment.h"
#include "Models/Diagnostics/DiagnosticReport.h"
#include "Models/Diagnostics/DiagnosticReportCoder.h"
#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/Language.h"
#include "Services/Diagnostics/DiagnosticHomeDirectory.h"
#include "Services/DisplayStore/CustomInputSources.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/DiagnosticReportsTestAccess.h"
#include "Services/DisplayStore/MonitorControlsTestAccess.h"
#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/DiagnosticReports.h"
#include "Services/DisplayStore/PresetsAndScenes.h"
#include "Services/DisplayStore/RecentChanges.h"

namespace ulvo::test {
namespace {

constexpr auto assembledPrivacyPreserving = DiagnosticPrivacyMode::privacyPreserving;
constexpr auto assembledHardwareDetails = DiagnosticPrivacyMode::hardwareDetails;

// The document as the user would read it: JSON escapes undone ("\/" back to "/"), so a planted
// path or name is found however the writer spelled it.
std::string readableDiagnosticDocument(const JSONWriteResult& encoded) {
    EXPECT_TRUE(encoded.succeeded()) << (encoded.error ? encoded.error->message : "");
    return nlohmann::json::parse(encoded.text).dump();
}

DDCCapabilityCacheKey diagnosticProbeKeyOf(const DisplaySnapshot& display) {
    return {DisplayIdentity::of(display).rawValue, DDCCapabilityCacheKey::connectionFingerprintFor(display)};
}

// A store whose displays, saved configuration, profile files, journal and status all name the
// user: three displays listed out of number order (a named monitor with a serial, the built-in
// panel, a serial-less look-alike model), an alias, a group used for brightness sync, a custom
// preset, a colour profile in the home folder and a status message that repeats all of it.
class DiagnosticAssemblyTest : public DisplayStoreFixture {
protected:
    static constexpr const char* monitorName = "Jiwoo Dell U2723";
    static constexpr const char* monitorSerial = "48151623";
    static constexpr const char* lookAlikeName = "Hana LG Ultra";
    static constexpr const char* alias = "Minseo's Desk Monitor";
    static constexpr const char* groupID = "group-7f3a";
    static constexpr const char* groupName = "Kim Office Wall";
    static constexpr const char* presetName = "Evening Proof for Jiwoo";
    static constexpr const char* currentProfileName = "Jiwoo Calibrated D65";
    static constexpr const char* earlierProfileName = "Seoyeon Proof";
    static constexpr const char* journalOnlyName = "Seoyeon Old BenQ";

    DisplaySnapshot monitor = externalDisplay(3, monitorName, 48151623, {1512, 0, 2560, 1440});
    DisplaySnapshot panel = builtInDisplay(1);
    DisplaySnapshot lookAlike = externalDisplay(2, lookAlikeName, 0, {-2560, 0, 2560, 1440});
    std::string home;
    std::shared_ptr<DisplayStore> store;

    void SetUp() override {
        const auto homeDirectory = diagnosticHomeDirectory();
        ASSERT_TRUE(homeDirectory.has_value());
        home = *homeDirectory;
    }

    std::string currentProfilePath() const { return home + "/.local/share/icc/Jiwoo Calibrated D65.icc"; }
    std::string earlierProfilePath() const { return home + "/Documents/seoyeon-proof-v2.icc"; }

    void plantSavedConfiguration() {
        auto& stored = preferencesStore->stored;
        stored.displayAliasesByKey = {{DisplayIdentityDescriptorBuilder::aliasKey(monitor), alias}};
        DisplayGroup group;
        group.id = groupID;
        group.name = groupName;
        group.displayIdentityRawValues = {DisplayIdentity::of(monitor).rawValue,
                                          DisplayIdentity::of(lookAlike).rawValue};
        stored.customDisplayGroups = {group};
        stored.brightnessSyncGroupID = groupID;
        DisplayPreset preset;
        preset.id = "4a7d0c52-preset";
        preset.name = presetName;
        stored.customPresets.push_back(preset);
    }

    void start(std::vector<DisplaySnapshot> displays) {
        plantSavedConfiguration();
        store = startSceneStore(std::move(displays));
    }

    DisplayStoreState& state() { return DisplayStoreTestAccess::state(*store); }
    DisplayStoreInternals& internals() { return DisplayStoreTestAccess::internals(*store); }

    // The monitor's profile lives in the home folder under a name that names its owner.
    void plantColorProfile() {
        DisplayColorProfile profile;
        profile.id = "jiwoo-calibrated-d65";
        profile.name = currentProfileName;
        profile.url = currentProfilePath();
        profile.isCurrent = true;
        auto states = state().colorProfileStates.value();
        states[monitor.id] = DisplayColorProfileState::available(monitor.id, "uuid-monitor", {profile});
        state().colorProfileStates = states;
    }

    // Saved evidence of the monitor from yesterday: brightness and contrast answered.
    void plantSavedMonitorEvidence() {
        DDCSnapshot probe;
        probe.displayID = monitor.id;
        probe.busCount = 1;
        probe.values[DDCVCPCode::brightness] = {DDCVCPCode::brightness, 70, 100};
        probe.values[DDCVCPCode::contrast] = {DDCVCPCode::contrast, 50, 100};
        auto cache = state().ddcCapabilityCache.value();
        cache.merge(probe, monitor, clock.now() - std::chrono::hours(24));
        state().ddcCapabilityCache = cache;
    }

    // This run probed the look-alike: a bus, but no control answered.
    void plantSilentLookAlikeProbe() {
        DDCSnapshot probe;
        probe.displayID = lookAlike.id;
        probe.busCount = 1;
        probe.unsupported[DDCVCPCode::brightness] = std::string("no reply from ") + lookAlikeName;
        auto snapshots = state().ddcSnapshots.value();
        snapshots[lookAlike.id] = probe;
        state().ddcSnapshots = snapshots;
        MonitorControlsTestAccess::ddcEvidence(*store).currentSessionDDCProbeKeysByDisplayID[lookAlike.id] =
            diagnosticProbeKeyOf(lookAlike);
    }

    void plantJournalAndStatus() {
        store->recentChanges().appendRecoveryJournalEntry(RecoveryJournalStatus::applied, "색 보정 적용",
                                                          std::string(journalOnlyName) + " · " + alias, monitorName,
                                                          store->recentChanges().recoveryJournalTargets({monitor}));
        DisplayColorProfile earlier;
        earlier.id = "seoyeon-proof";
        earlier.name = earlierProfileName;
        earlier.url = earlierProfilePath();
        store->setStatusMessage(std::string(alias) + " (" + monitorName + ", " + monitorSerial + ", " + lookAlikeName +
                                    ", " + groupName + ", " + presetName + "): " + earlierProfileName + " → " +
                                    currentProfileName + " · " + currentProfilePath() + " · " + earlierProfilePath() +
                                    " · " + home + "/Downloads/jiwoo-notes.txt",
                                {earlier});
    }

    void startPlanted() {
        start({monitor, panel, lookAlike});
        plantColorProfile();
        plantSavedMonitorEvidence();
        plantSilentLookAlikeProbe();
        plantJournalAndStatus();
    }

    std::vector<std::string> plantedIdentifiers() const {
        return {monitorName,
                monitorSerial,
                lookAlikeName,
                alias,
                groupID,
                groupName,
                presetName,
                currentProfileName,
                earlierProfileName,
                journalOnlyName,
                "seoyeon-proof-v2",
                home + "/"};
    }

    DiagnosticReport report(DiagnosticPrivacyMode mode) const {
        return store->diagnosticReports().makeDiagnosticReport({}, clock.now(), mode);
    }
    DDCCompatibilityMatrix matrix(DiagnosticPrivacyMode mode) const {
        return store->diagnosticReports().makeDDCCompatibilityMatrix(mode, clock.now());
    }
    static const DDCCompatibilityRow& row(const DDCCompatibilityMatrix& matrix, std::size_t index) {
        return matrix.rows.at(index);
    }
};

// Nothing that names the user, a monitor or a file leaves the machine in a privacy-preserving
// export, wherever it was planted; the documents still carry their content.
TEST_F(DiagnosticAssemblyTest, PrivacyPreservingDocumentsCarryNoPlantedIdentifier) {
    startPlanted();
    ASSERT_TRUE(store->state().brightnessSyncGroupID.value().has_value());

    const auto madeReport = report(assembledPrivacyPreserving);
    const auto reportText = readableDiagnosticDocument(DiagnosticReportCoder{}.encode(madeReport));
    const auto madeMatrix = matrix(assembledPrivacyPreserving);
    const auto matrixText = readableDiagnosticDocument(madeMatrix.jsonData());
    for (const auto& planted : plantedIdentifiers()) {
        EXPECT_EQ(reportText.find(planted), std::string::npos) << planted << " in the report";
        EXPECT_EQ(matrixText.find(planted), std::string::npos) << planted << " in the matrix";
    }

    // The report kept the message's shape, the group's presence and one record per display.
    const auto& message = madeReport.appState.statusMessage;
    EXPECT_NE(message.find("[redacted]"), std::string::npos) << message;
    EXPECT_NE(message.find("[redacted-path]"), std::string::npos) << message;
    EXPECT_NE(message.find(" → "), std::string::npos) << message;
    EXPECT_EQ(madeReport.appState.brightnessSyncGroupID, std::optional<std::string>("[redacted]"));
    EXPECT_EQ(madeReport.appState.displayGroupCount, 1);
    EXPECT_EQ(madeReport.documentType, "UlvoDiagnosticReport");
    EXPECT_EQ(madeReport.schemaVersion, 8);
    EXPECT_FALSE(madeReport.hardwareDetailsIncluded);
    ASSERT_EQ(madeReport.displays.size(), 3U);
    EXPECT_EQ(madeReport.displays[2].displayName, "Display 3");
    EXPECT_EQ(madeReport.displays[2].serial.status, "present-redacted");

    // The matrix names the displays generically, externals counted in list order.
    EXPECT_EQ(madeMatrix.schema, "UlvoDDCCompatibilityMatrix");
    EXPECT_EQ(madeMatrix.version, 1);
    ASSERT_EQ(madeMatrix.rows.size(), 3U);
    EXPECT_EQ(row(madeMatrix, 0).displayLabel, "외장 디스플레이 1");
    EXPECT_EQ(row(madeMatrix, 1).displayLabel, "내장 디스플레이");
    EXPECT_EQ(row(madeMatrix, 2).displayLabel, "외장 디스플레이 2");
    for (const auto& made : madeMatrix.rows) {
        EXPECT_FALSE(made.displayIdentity.has_value()) << made.rowID;
        EXPECT_FALSE(made.busCount.has_value()) << made.rowID;
    }
}

// The text size and appearance the windows use reach the report as their stored texts.
TEST_F(DiagnosticAssemblyTest, ReportNamesTextSizeAndAppearanceByTheirStoredTexts) {
    start({monitor, panel});
    state().textSize = TextSize::extraLarge;
    state().appearance = Appearance::dark;

    const auto madeReport = report(assembledPrivacyPreserving);
    EXPECT_EQ(madeReport.appState.textSize, "extraLarge");
    EXPECT_EQ(madeReport.appState.appearance, "dark");
}

// With hardware details the report names a monitor with a serial and shows its model numbers, and
// the matrix shows labels and identities; free texts still lose names and home-folder paths, and
// the serial number itself stays out of the report.
TEST_F(DiagnosticAssemblyTest, HardwareDetailsKeepDisplayFactsButNotNamesInFreeTextOrPaths) {
    startPlanted();

    const auto madeReport = report(assembledHardwareDetails);
    EXPECT_TRUE(madeReport.hardwareDetailsIncluded);
    ASSERT_EQ(madeReport.displays.size(), 3U);
    EXPECT_EQ(madeReport.displays[0].isBuiltin, true);
    EXPECT_EQ(madeReport.displays[1].displayName, "Display 2 (serial missing)");
    EXPECT_EQ(madeReport.displays[2].displayName, monitorName);
    EXPECT_EQ(madeReport.displays[2].vendorNumber, std::optional<std::uint32_t>(1234));
    const auto& message = madeReport.appState.statusMessage;
    for (const auto* named : {alias, groupName, presetName, earlierProfileName, currentProfileName, lookAlikeName}) {
        EXPECT_EQ(message.find(named), std::string::npos) << named << " in " << message;
    }
    EXPECT_EQ(message.find(home + "/"), std::string::npos) << message;
    const auto reportText = readableDiagnosticDocument(DiagnosticReportCoder{}.encode(madeReport));
    EXPECT_EQ(reportText.find(monitorSerial), std::string::npos);
    EXPECT_EQ(reportText.find(home + "/"), std::string::npos);
    EXPECT_EQ(reportText.find(journalOnlyName), std::string::npos);

    const auto madeMatrix = matrix(assembledHardwareDetails);
    ASSERT_EQ(madeMatrix.rows.size(), 3U);
    // The interface's own label: the alias the user gave, the translated built-in name.
    EXPECT_EQ(row(madeMatrix, 0).displayLabel, alias);
    EXPECT_EQ(row(madeMatrix, 0).displayIdentity, std::optional<std::string>(DisplayIdentity::of(monitor).rawValue));
    EXPECT_EQ(row(madeMatrix, 0).busCount, std::optional<std::uint32_t>(1));
    EXPECT_EQ(row(madeMatrix, 1).displayLabel, "내장 디스플레이");
    EXPECT_EQ(row(madeMatrix, 2).displayLabel, lookAlikeName);
}

// A monitor that answered in an earlier run speaks through the saved evidence; one that only
// answered (or stayed silent) in this run speaks through this run's snapshot; a snapshot whose
// probe no longer matches the display counts for nothing.
TEST_F(DiagnosticAssemblyTest, MatrixRowsFollowTheEvidenceEachMonitorLeft) {
    startPlanted();

    auto made = matrix(assembledPrivacyPreserving);
    ASSERT_EQ(made.rows.size(), 3U);
    const auto& answered = row(made, 0);
    EXPECT_EQ(answered.rowID, "display-1");
    EXPECT_EQ(answered.deliveryClass, DDCDeliveryClass::fullResponse);
    EXPECT_EQ(answered.respondingCodes, (std::vector<std::string>{"0x10", "0x12"}));
    EXPECT_FALSE(answered.sharedIdentityEvidence);
    EXPECT_EQ(answered.evidenceMatchesCurrentConnection, std::optional<bool>(true));
    EXPECT_EQ(answered.evidenceIsStale, std::optional<bool>(false));
    EXPECT_TRUE(answered.lastCheckedDayUTC.has_value());
    EXPECT_EQ(row(made, 1).deliveryClass, DDCDeliveryClass::builtinDisplay);
    const auto& silent = row(made, 2);
    EXPECT_EQ(silent.deliveryClass, DDCDeliveryClass::busWithoutResponse);
    EXPECT_TRUE(silent.sharedIdentityEvidence);
    EXPECT_TRUE(silent.respondingCodes.empty());
    EXPECT_EQ(silent.nonRespondingCodes, (std::vector<std::string>{"0x10"}));
    EXPECT_FALSE(silent.lastCheckedDayUTC.has_value());
    EXPECT_EQ(made.summary.displayCount, 3);

    // The same snapshot left by a probe of another connection: the look-alike is unprobed.
    // (Another resolution is the same connection; another name is not.)
    auto otherConnection = lookAlike;
    otherConnection.name = "Another Connection";
    MonitorControlsTestAccess::ddcEvidence(*store).currentSessionDDCProbeKeysByDisplayID[lookAlike.id] =
        diagnosticProbeKeyOf(otherConnection);
    made = matrix(assembledPrivacyPreserving);
    EXPECT_EQ(row(made, 2).deliveryClass, DDCDeliveryClass::notProbedYet);
    EXPECT_TRUE(row(made, 2).nonRespondingCodes.empty());
    EXPECT_FALSE(row(made, 2).evidenceMatchesCurrentConnection.has_value());

    // Saved evidence eight days old asks for a new check.
    clock.advance(7 * 24 * 3600.0);
    made = matrix(assembledPrivacyPreserving);
    EXPECT_EQ(row(made, 0).deliveryClass, DDCDeliveryClass::recheckNeeded);
    EXPECT_EQ(row(made, 0).evidenceIsStale, std::optional<bool>(true));
}

// Two monitors that look identical share one saved entry, which says nothing about either: each
// row shows only what that monitor answered in this run.
TEST_F(DiagnosticAssemblyTest, LookAlikeMonitorsIgnoreTheSharedSavedEvidence) {
    auto twin = monitor;
    twin.id = 4;
    twin.bounds = {4072, 0, 2560, 1440};
    start({monitor, twin});
    plantSavedMonitorEvidence();

    DDCSnapshot probe;
    probe.displayID = twin.id;
    probe.busCount = 1;
    probe.values[DDCVCPCode::audioVolume] = {DDCVCPCode::audioVolume, 30, 100};
    auto snapshots = state().ddcSnapshots.value();
    snapshots[twin.id] = probe;
    state().ddcSnapshots = snapshots;
    MonitorControlsTestAccess::ddcEvidence(*store).currentSessionDDCProbeKeysByDisplayID[twin.id] =
        diagnosticProbeKeyOf(twin);

    const auto made = matrix(assembledPrivacyPreserving);
    ASSERT_EQ(made.rows.size(), 2U);
    EXPECT_TRUE(row(made, 0).sharedIdentityEvidence);
    EXPECT_EQ(row(made, 0).deliveryClass, DDCDeliveryClass::notProbedYet);
    EXPECT_TRUE(row(made, 0).respondingCodes.empty());
    EXPECT_TRUE(row(made, 1).sharedIdentityEvidence);
    EXPECT_EQ(row(made, 1).respondingCodes, (std::vector<std::string>{"0x62"}));
}

// The report lists displays by number whatever the display list's order, exports only lab
// observations of the connection a display has now, and shows a DDC snapshot only when this
// run probed the display on its present connection.
TEST_F(DiagnosticAssemblyTest, ReportOrdersByNumberAndDropsEvidenceOfOtherConnections) {
    startPlanted();
    // The monitor answered a probe in an earlier run only; its snapshot is still held.
    DDCSnapshot earlier;
    earlier.displayID = monitor.id;
    earlier.values[DDCVCPCode::brightness] = {DDCVCPCode::brightness, 70, 100};
    auto snapshots = state().ddcSnapshots.value();
    snapshots[monitor.id] = earlier;
    state().ddcSnapshots = snapshots;

    ColorPathLabObservation current;
    current.displayInstanceKey = displayInstanceKey(DisplayIdentity::of(lookAlike).rawValue, lookAlike.id);
    current.readBackStatus = GammaTransferTableEvidence::ReadBackStatus::matched;
    current.visualStatus = ColorPathLabObservation::VisualStatus::visible;
    ColorPathLabObservation beforeRenumbering;
    beforeRenumbering.displayInstanceKey = displayInstanceKey(DisplayIdentity::of(monitor).rawValue, 7);
    state().colorPathLabObservations =
        std::map<DisplayID, ColorPathLabObservation>{{lookAlike.id, current}, {monitor.id, beforeRenumbering}};

    const auto made = report(assembledHardwareDetails);
    ASSERT_EQ(made.displays.size(), 3U);
    EXPECT_EQ(made.displays[0].reportID, "Display 1");
    EXPECT_TRUE(made.displays[0].isBuiltin);
    EXPECT_EQ(made.displays[1].displayName, "Display 2 (serial missing)");
    EXPECT_EQ(made.displays[2].displayName, monitorName);

    ASSERT_TRUE(made.displays[1].colorPathLab.has_value());
    EXPECT_EQ(made.displays[1].colorPathLab->physicalScreenObservation, "visible");
    EXPECT_FALSE(made.displays[2].colorPathLab.has_value());

    EXPECT_TRUE(made.displays[1].ddc.snapshot.has_value());
    EXPECT_FALSE(made.displays[2].ddc.snapshot.has_value());
}

// How the status message is cleaned: names and paths always go; numbers go only from a
// privacy-preserving report and only when the message is about DDC values.
TEST_F(DiagnosticAssemblyTest, StatusMessageRedactionFollowsModeAndDDCContext) {
    struct Case {
        const char* name;
        std::string message;
        bool pendingWriteSaysIt;
        bool storeMarksDDCValues;
        std::string privacyPreservingResult;
        std::string hardwareDetailsResult;
    };
    const std::vector<Case> cases = {
        {"names a display and a path; no DDC context",
         std::string(monitorName) + " 3개 · /Users/jiwoo/Library/x.icc, next", false, false,
         "[redacted] 3개 · [redacted-path], next", "[redacted] 3개 · [redacted-path], next"},
        {"the longer of two overlapping names goes whole", std::string(monitorName) + " 켜짐", false, false,
         "[redacted] 켜짐", "[redacted] 켜짐"},
        {"names a VCP control", "모니터 밝기 70%", false, false, "모니터 밝기 [redacted-value]", "모니터 밝기 70%"},
        {"exactly a pending write's message, no control named", "요청 42 보내는 중", true, false,
         "요청 [redacted-value] 보내는 중", "요청 42 보내는 중"},
        {"the store marked the message as carrying values", "적용 값 55", false, true, "적용 값 [redacted-value]",
         "적용 값 55"},
    };
    // "Dell" alone is a saved name too, shorter than and inside the monitor's name.
    DisplayPreset shortName;
    shortName.id = "preset-dell";
    shortName.name = "Dell";
    preferencesStore->stored.customPresets = {shortName};
    start({monitor, panel});

    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::map<DDCWriteKey, DDCWriteStatus> statuses;
        if (testCase.pendingWriteSaysIt) {
            DDCWriteStatus status;
            status.key = {monitor.id, DDCVCPCode::contrast};
            status.message = testCase.message;
            statuses.emplace(status.key, status);
        }
        state().ddcWriteStatuses = statuses;
        store->assignStatusMessage(testCase.message);
        DiagnosticReportsTestAccess::statusMessageRequiresDDCValueRedaction(store->diagnosticReports()) =
            testCase.storeMarksDDCValues;

        EXPECT_EQ(report(assembledPrivacyPreserving).appState.statusMessage, testCase.privacyPreservingResult);
        EXPECT_EQ(report(assembledHardwareDetails).appState.statusMessage, testCase.hardwareDetailsResult);
    }
}

// A write status holds its Korean source text; in English the status line says it in English. The
// report gives the write status in English too and still takes the numbers out of a status line
// that repeats it.
TEST_F(DiagnosticAssemblyTest, AnEnglishReportTellsAWriteStatusInEnglishAndRedactsItsLine) {
    start({monitor, panel});
    state().language = Language::english;
    const std::string korean = "쓰기가 완료되지 않았습니다(모니터 밝기). 모니터에서 다시 읽은 값: 59%";
    const std::string english =
        "The write did not complete (monitor brightness). Value read back from the monitor: 59%";
    ASSERT_EQ(localizedString(Language::english, korean), english);
    DDCWriteStatus status;
    status.key = {monitor.id, DDCVCPCode::brightness};
    status.phase = DDCWriteStatusPhase::failed;
    status.message = korean;
    state().ddcWriteStatuses = std::map<DDCWriteKey, DDCWriteStatus>{{status.key, status}};
    store->assignStatusMessage(english);
    DiagnosticReportsTestAccess::statusMessageRequiresDDCValueRedaction(store->diagnosticReports()) = false;

    const auto made = report(assembledHardwareDetails);
    EXPECT_EQ(made.appState.statusMessage, english);
    const auto shown = std::find_if(made.displays.begin(), made.displays.end(),
                                    [&](const auto& display) { return !display.ddc.writeStatuses.empty(); });
    ASSERT_NE(shown, made.displays.end());
    EXPECT_EQ(shown->ddc.writeStatuses.at(0).message, english);
    EXPECT_EQ(report(assembledPrivacyPreserving).appState.statusMessage,
              "The write did not complete (monitor brightness). Value read back from the monitor");
}

// A name the store holds but could not save, or a record just deleted, lives on only in the
// status message; the report still hides it. A deletion names the record it was given even when
// that is the element of the list it replaces.
TEST_F(DiagnosticAssemblyTest, UnsavedAndJustDeletedNamesStayOutOfTheReport) {
    struct Case {
        const char* name;
        std::string planted;
        std::function<void(DisplayStore&)> act;
    };
    DisplayPreset preset;
    preset.id = "preset-night";
    preset.name = "Jiwoo Night Proof";
    DisplayScene scene;
    scene.id = "scene-studio";
    scene.name = "Seoyeon Studio Mode";
    CustomDDCInputSource source{"source-console", "Minseo PS5", 0x0F};
    DisplaySetupPreset setup;
    setup.id = "setup-home";
    setup.name = "Hyunwoo Home Desk";
    const std::vector<Case> cases = {
        {"a preset renamed while the save lock is refused", "Jiwoo Private Name",
         [&](DisplayStore& store) {
             preferencesStore->refuseMutations = true;
             store.presetsAndScenes().renameCustomPreset(preset, "Jiwoo Private Name");
             preferencesStore->refuseMutations = false;
         }},
        // Each deletion is handed the record as the store publishes it, as a list view would.
        {"a preset deleted", preset.name,
         [&](DisplayStore& store) {
             const auto& presets = store.state().customPresets.value();
             store.presetsAndScenes().deleteCustomPreset(
                 *std::find_if(presets.begin(), presets.end(), [&](const auto& each) { return each.id == preset.id; }));
         }},
        {"a work mode deleted", scene.name,
         [&](DisplayStore& store) {
             store.presetsAndScenes().deleteCustomScene(store.state().customScenes.value().at(0));
         }},
        {"a group deleted", groupName,
         [&](DisplayStore& store) {
             store.deskArrangement().deleteCustomDisplayGroup(store.state().customDisplayGroups.value().at(0));
         }},
        {"an input source deleted", source.name,
         [&](DisplayStore& store) {
             const auto& sources = store.state().customDDCInputSourcesByDisplayIdentity.value();
             store.customInputSources().deleteCustomDDCInputSource(
                 sources.at(DisplayIdentity::of(monitor).rawValue).at(0), monitor.id);
         }},
        {"a desk setup deleted", setup.name,
         [&](DisplayStore& store) {
             store.deskArrangement().deleteCustomSetupPreset(store.state().customSetupPresets.value().at(0));
         }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        preferencesStore->stored = Preferences::defaults();
        preferencesStore->stored.customPresets = {preset};
        preferencesStore->stored.customScenes = {scene};
        preferencesStore->stored.customSetupPresets = {setup};
        preferencesStore->stored.customDDCInputSourcesByDisplayIdentity = {
            {DisplayIdentity::of(monitor).rawValue, {source}}};
        start({monitor, panel});

        testCase.act(*store);
        ASSERT_NE(store->state().statusMessage.value().find(testCase.planted), std::string::npos)
            << store->state().statusMessage.value();
        for (const auto mode : {assembledPrivacyPreserving, assembledHardwareDetails}) {
            const auto message = report(mode).appState.statusMessage;
            EXPECT_EQ(message.find(testCase.planted), std::string::npos) << message;
            EXPECT_NE(message.find("[redacted]"), std::string::npos) << message;
        }
    }
}

// The notices and generic labels follow the interface language.
TEST_F(DiagnosticAssemblyTest, MatrixNoticesAndLabelsFollowTheLanguage) {
    struct Case {
        Language language;
        std::string builtInLabel;
        std::string externalLabel;
        std::string evidenceNotice;
        std::string evidenceScopeNotice;
        std::string limitationNotice;
    };
    const std::vector<Case> cases = {
        {Language::english, "Built-in display", "External display 1",
         "Built from checks you already ran in this app. Generating this table does not probe monitors or write "
         "any DDC/CI value.",
         "A screen without its own serial number, or one that currently looks identical to another screen, shares "
         "saved results with same-model screens, so its row shows only what it answered in this session.",
         "Results describe what this computer observed, not the monitor model in general. Linux names the connector "
         "a monitor is plugged into (such as DP-1 or HDMI-A-1) but does not expose the cable, dock, or adapter type, "
         "so this table never claims one."},
        {Language::korean, "내장 디스플레이", "외장 디스플레이 1",
         "이미 사용자가 실행한 확인 결과만 모았습니다. 이 표를 만드는 동작은 모니터를 새로 확인하거나 DDC/CI "
         "값을 쓰지 않습니다.",
         "고유번호가 없거나 지금 다른 화면과 똑같이 보이는 화면은 같은 모델과 저장 결과를 공유하므로, 그 줄에는 "
         "이번 세션에 직접 확인한 내용만 표시합니다.",
         "결과는 이 컴퓨터에서 관찰된 내용이며 모니터 모델 전체의 성질이 아닙니다. Linux는 모니터가 꽂힌 단자의 "
         "이름(DP-1, HDMI-A-1 등)은 알려 주지만 케이블·독·어댑터 종류는 알려주지 않으므로 이 표도 그것을 단정하지 "
         "않습니다."},
    };
    start({panel, monitor});
    for (const auto& testCase : cases) {
        SCOPED_TRACE(static_cast<int>(testCase.language));
        state().language = testCase.language;
        const auto made = matrix(assembledPrivacyPreserving);
        ASSERT_EQ(made.rows.size(), 2U);
        EXPECT_EQ(made.rows[0].displayLabel, testCase.builtInLabel);
        EXPECT_EQ(made.rows[1].displayLabel, testCase.externalLabel);
        EXPECT_EQ(made.evidenceNotice, testCase.evidenceNotice);
        EXPECT_EQ(made.evidenceScopeNotice, testCase.evidenceScopeNotice);
        EXPECT_EQ(made.limitationNotice, testCase.limitationNotice);
    }
}

// Without any visible display both documents are still made, empty, and both encode.
TEST_F(DiagnosticAssemblyTest, NoVisibleDisplayStillGivesBothDocuments) {
    start({});
    const auto madeReport = report(assembledPrivacyPreserving);
    EXPECT_TRUE(madeReport.displays.empty());
    EXPECT_FALSE(readableDiagnosticDocument(DiagnosticReportCoder{}.encode(madeReport)).empty());
    const auto madeMatrix = matrix(assembledHardwareDetails);
    EXPECT_TRUE(madeMatrix.rows.empty());
    EXPECT_EQ(madeMatrix.summary.displayCount, 0);
    EXPECT_EQ(madeMatrix.privacyMode, assembledHardwareDetails);
    EXPECT_FALSE(madeMatrix.evidenceNotice.empty());
    EXPECT_FALSE(readableDiagnosticDocument(madeMatrix.jsonData()).empty());
}

// Making a document never fails; a value JSON cannot hold (a mode whose refresh rate is not a
// number, shown only with hardware details) makes the encoding fail whole, with no bytes to save,
// while the privacy-preserving report of the same store, which leaves the mode out, encodes.
TEST_F(DiagnosticAssemblyTest, AReportThatCannotBeEncodedGivesNoBytesAtAll) {
    DisplayModeSnapshot broken;
    broken.width = 2560;
    broken.height = 1440;
    broken.pixelWidth = 2560;
    broken.pixelHeight = 1440;
    broken.refreshRate = std::numeric_limits<double>::quiet_NaN();
    monitor.currentMode = broken;
    start({monitor});

    const auto detailed = DiagnosticReportCoder{}.encode(report(assembledHardwareDetails));
    EXPECT_FALSE(detailed.succeeded());
    EXPECT_TRUE(detailed.text.empty());
    EXPECT_TRUE(DiagnosticReportCoder{}.encode(report(assembledPrivacyPreserving)).succeeded());
}

} // namespace
} // namespace ulvo::test
