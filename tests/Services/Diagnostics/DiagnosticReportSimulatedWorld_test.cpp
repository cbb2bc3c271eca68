/*
 * Runs the diagnostic report from end to end: simulated platform services list three displays, a
 * DDC probe of one monitor is merged into a capability cache, saved, and loaded through a second
 * set of services, and the builder and coder turn the result into JSON once per privacy mode. The
 * order matters, because the report input is filled from the reloaded cache and from the entry
 * that the merge returned. The text is then checked for its format, for its content, and for names
 * and serial numbers that must not appear in it.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/Diagnostics/DiagnosticReportCoder.h"
#include "Models/DisplayIdentity.h"
#include "Platform/I2CPlatform.h"
#include "Platform/PlatformServices.h"
#include "Services/Brightness/BacklightBrightnessController.h"
#include "Services/Brightness/BacklightCache.h"
#include "Services/DDC/CapabilityCache/SettingsSuiteDDCCapabilityCacheStore.h"
#include "Services/Diagnostics/DiagnosticReportBuilder.h"
#include "Services/Displays/DisplayManager.h"
#include "Foundation/DateCoding.h"
#include "Support/TempDir.h"

namespace ulvo::test {
namespace {

// The default simulated world (a built-in panel and two external monitors) read the way the
// application reads it, with a capability cache that went through the settings suite.
class DiagnosticReportSimulatedWorldTest : public ::testing::Test {
protected:
    // Clears the installed I2C platform after the test, so that one installed while it ran does
    // not carry over into the next test of this process.
    void TearDown() override { platform::installI2CPlatform(nullptr); }

    // Builds a new set of services on each call. Variables are looked up in the fixture's map, and
    // one that is missing there reads as unset instead of falling back to the real environment, so
    // the machine running the test does not influence it.
    platform::PlatformServices services() {
        auto result = platform::PlatformServices::production([this](const char* name) -> std::optional<std::string> {
            const auto found = environment.find(name);
            if (found == environment.end()) {
                return std::nullopt;
            }
            return found->second;
        });
        // ADD_FAILURE records the error and lets the function go on to return a value; the ASSERT
        // macros cannot be used here because they need a void function. The test body stops at its
        // own check of platform.displays.
        if (!result.services) {
            ADD_FAILURE() << result.error.value_or("no platform services");
            return {};
        }
        return *result.services;
    }

    // Declared before the environment, whose paths are built from it: members are initialised in
    // declaration order.
    TempDir dir;
    std::map<std::string, std::string> environment{
        {"ULVO_PLATFORM", "simulated"},
        {"ULVO_SIMULATION", (dir / "world.json").string()},
        {"ULVO_DEFAULTS_DIR", (dir / "defaults").string()},
        {"XDG_DATA_HOME", (dir / "data").string()},
        {"HOME", (dir / "home").string()},
    };
    // One hour before reportTime, so the report shows which of the two times it took as the time
    // of the check.
    const Date probedAt = parseISO8601("2026-03-01T09:00:00Z").value();
    const Date reportTime = parseISO8601("2026-03-01T10:00:00Z").value();
};

TEST_F(DiagnosticReportSimulatedWorldTest, ReportOfTheSimulatedDisplaysIsWrittenInTheWritersFormat) {
    const auto platform = services();
    ASSERT_TRUE(platform.displays);
    auto backlightCache = std::make_shared<BacklightCache>(platform.backlight, platform.displays);
    BacklightBrightnessController brightness(backlightCache, platform.backlight);
    DisplayManager manager(platform.displays);
    const auto displays = manager.activeDisplays(brightness, {true, true, manager.screenNamesByDisplayID()});
    // Fatal on a mismatch, because displays[1] below would otherwise read past the end of a
    // shorter list.
    ASSERT_EQ(displays.size(), 3u);
    const auto& monitor = displays[1];
    // Zero stands for no serial number. With a zero here the probe text below would hold no serial
    // number to redact, and the search for leaked numbers would skip this monitor.
    ASSERT_NE(monitor.serialNumber, 0u);

    // One monitor was probed in this run; its evidence is saved and read back as at start-up.
    DDCSnapshot probe;
    probe.displayID = monitor.id;
    probe.busCount = 1;
    probe.values[DDCVCPCode::brightness] = {DDCVCPCode::brightness, 60, 100};
    probe.values[DDCVCPCode::contrast] = {DDCVCPCode::contrast, 50, 100};
    // The reason carries both the monitor's name and its serial number on purpose, so that the
    // redaction has two different things to find inside free text.
    probe.unsupported[DDCVCPCode::audioVolume] =
        monitor.name + " 응답 없음 (" + std::to_string(monitor.serialNumber) + ")";
    auto cache = DDCCapabilityCache::empty();
    // Merging updates the cache in place and also returns the monitor's entry, whose key links the
    // probe of this session to the stored evidence further down.
    const auto entry = cache.merge(probe, monitor, probedAt);
    const auto key = std::string(SettingsSuiteDDCCapabilityCacheStore::primaryStorageKey);
    ASSERT_TRUE(SettingsSuiteDDCCapabilityCacheStore(platform.settingsSuite, key).save(cache).succeeded());
    // Loads through newly built services. They share only the environment with the first set, so
    // the evidence has to come back from what was saved under ULVO_DEFAULTS_DIR.
    const auto loaded = SettingsSuiteDDCCapabilityCacheStore(services().settingsSuite, key).loadResult();
    ASSERT_FALSE(loaded.recoveredFromCorruption);
    ASSERT_EQ(loaded.cache.entriesByDisplayIdentity.size(), 1u);

    DiagnosticReportInput input;
    input.displays = displays;
    input.ddcCapabilityCache = loaded.cache;
    input.ddcSnapshots[monitor.id] = probe;
    input.currentSessionDDCProbeKeysByDisplayID[monitor.id] = entry.key;
    input.currentSessionDDCCapabilityEntriesByDisplayID[monitor.id] = entry;
    input.appState.statusMessage = "모니터 밝기 60% 적용: " + monitor.name;
    input.homeDirectory = environment["HOME"];
    input.environment = DiagnosticEnvironment::current({{"CFBundleShortVersionString", "0.1.0"}}, "Linux");
    input.generatedAt = reportTime;

    const DiagnosticReportCoder coder;
    // The same input is reported in each mode and only privacyMode changes, so any difference
    // between the texts comes from the mode.
    for (const auto mode : diagnosticPrivacyModeAllCases) {
        SCOPED_TRACE(rawValue(mode));
        input.privacyMode = mode;
        const auto report = DiagnosticReportBuilder::report(input);
        const auto written = coder.encode(report);
        ASSERT_TRUE(written.succeeded()) << written.error->message;

        // Valid JSON, exactly as the writer prints it (sorted keys, " : ", indentation), and it
        // reads back as the report.
        const auto parsed = nlohmann::json::parse(written.text);
        // nlohmann::json keeps object keys sorted by default, so parsing drops the order in which
        // they were written. Text with keys in another order would differ after this round trip.
        EXPECT_EQ(JSONWriter(JSONLayout::pretty).write(parsed).text, written.text);
        EXPECT_EQ(parsed.get<DiagnosticReport>(), report);

        ASSERT_EQ(parsed["displays"].size(), 3u);
        const auto& monitorRecord = parsed["displays"][1];
        const auto& capability = monitorRecord["ddc"]["capability"];
        EXPECT_EQ(capability["badgeKind"], "confirmed");
        // The time of the probe, 09:00, and not the 10:00 at which the report was generated.
        EXPECT_EQ(capability["lastCheckedAt"], "2026-03-01T09:00:00Z");
        // Two controls that answered, brightness and contrast, plus the volume control that did
        // not.
        ASSERT_EQ(capability["controls"].size(), 3u);
        // Has to be fatal: parsed is const, and indexing a const nlohmann::json with a missing key
        // is undefined, so the snapshot must be known to exist before it is read.
        ASSERT_TRUE(monitorRecord["ddc"].contains("snapshot"));
        EXPECT_EQ(monitorRecord["ddc"]["snapshot"]["values"].size(), 2u);
        EXPECT_FALSE(parsed["displays"][2]["ddc"].contains("snapshot")) << "the other monitor was not probed";
        EXPECT_EQ(parsed["displays"][0]["displayKind"], "built-in");
        EXPECT_EQ(parsed["displays"][0]["hardwareBrightnessAvailable"], true);

        for (const auto& display : displays) {
            EXPECT_EQ(written.text.find(DisplayIdentity::of(display).rawValue), std::string::npos);
            // A display without a serial number is skipped, since the text "0" occurs in any
            // report with these dates.
            if (display.serialNumber != 0) {
                EXPECT_EQ(written.text.find(std::to_string(display.serialNumber)), std::string::npos);
            }
        }
        const auto unsupportedReason =
            monitorRecord["ddc"]["snapshot"]["unsupported"][0]["failureReason"].get<std::string>();
        if (mode == DiagnosticPrivacyMode::privacyPreserving) {
            // Names are searched for in this mode alone; the other mode shows them in displayName.
            for (const auto& display : displays) {
                EXPECT_EQ(written.text.find(display.name), std::string::npos) << display.name;
            }
            EXPECT_EQ(monitorRecord["displayName"], "Display 2");
            EXPECT_FALSE(monitorRecord.contains("bounds"));
            EXPECT_FALSE(capability["controls"][0].contains("technicalCode"));
            // Both the percentage and the name are replaced. The other mode keeps "60%" but still
            // redacts the name, because names in free text are removed in both modes.
            EXPECT_EQ(parsed["appState"]["statusMessage"], "모니터 밝기 [redacted-value] 적용: [redacted]");
            EXPECT_EQ(unsupportedReason, "[redacted] 응답 없음 ([redacted])");
        } else {
            EXPECT_EQ(monitorRecord["displayName"], monitor.name);
            EXPECT_EQ(monitorRecord["bounds"]["width"], static_cast<std::int64_t>(monitor.bounds.width));
            EXPECT_EQ(capability["controls"][0]["technicalCode"], "0x10");
            // The 60 of the probe's brightness reading, which shows that brightness is the first
            // control listed.
            EXPECT_EQ(capability["controls"][0]["currentValue"], 60);
            EXPECT_EQ(parsed["appState"]["statusMessage"], "모니터 밝기 60% 적용: [redacted]");
            EXPECT_EQ(unsupportedReason, "[redacted] 응답 없음 ([redacted])");
        }
    }
}

} // namespace
} // namespace ulvo::test
