/*
 * Takes the compatibility matrix through a whole run against three simulated displays: probe the
 * two external monitors, save the answers, load them back, build the matrix and write it as JSON.
 * The fixture points the platform services and the DDC side at the same world file, and this must
 * be done before a probe starts. One input then goes through the builder in both privacy modes,
 * and once more without the office monitor's session data. The I2C platform and the sleep function
 * are process-wide settings, so teardown hands null to both.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/DDCCompatibility/DDCCompatibilityMatrixBuilder.h"
#include "Models/DisplayIdentity.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Platform/I2CPlatform.h"
#include "Platform/PlatformServices.h"
#include "Platform/Simulated/SimulatedI2CPlatform.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "DDCCI/DDCCI.h"
#include "Services/Brightness/BacklightBrightnessController.h"
#include "Services/DDC/CapabilityCache/SettingsSuiteDDCCapabilityCacheStore.h"
#include "Services/DDC/Controller/DDCController.h"
#include "Services/DDC/Transport/DDCTransport.h"
#include "Services/Displays/DisplayManager.h"
#include "Foundation/DateCoding.h"
#include "Support/Fakes/FakeSleeper.h"
#include "Support/TempDir.h"
#include "Support/ThreadSafetyLimit.h"

namespace ulvo {
namespace {

using Codes = std::vector<std::string>;
using ::testing::HasSubstr;
using ::testing::Not;

// One process over a fresh simulated world (the default one: a built-in panel, the reference
// monitor with a serial number and the office monitor without one) and a fresh defaults folder,
// with the DDC library talking to the simulated monitors in this process without any real wait.
class DDCCompatibilityMatrixSimulatedWorldTest : public ::testing::Test {
protected:
    // A failed ASSERT here ends SetUp early, and GoogleTest then skips the test body but still
    // runs TearDown.
    void SetUp() override {
        const std::map<std::string, std::string> environment{
            {"ULVO_PLATFORM", "simulated"},
            {"ULVO_SIMULATION", worldPath().string()},
            {"ULVO_DEFAULTS_DIR", (dir / "defaults").string()},
            {"HOME", dir.path().string()},
        };
        // The lookup captures the map by value, so it stays usable even if it is called after
        // SetUp has returned. Names outside the map come back as nullopt, which keeps the real
        // environment of the machine out of the test.
        auto result =
            platform::PlatformServices::production([environment](const char* name) -> std::optional<std::string> {
                const auto found = environment.find(name);
                if (found == environment.end()) return std::nullopt;
                return found->second;
            });
        ASSERT_TRUE(result.services) << result.error.value_or("");
        services = std::move(*result.services);
        // Uses the same world path as ULVO_SIMULATION above. With a different path, the displays
        // listed by the services and the monitors that answer probes could come from different
        // worlds.
        platform::installI2CPlatform(std::make_shared<platform::sim::SimulatedI2CPlatform>(
            platform::sim::SimulatedWorldFile(worldPath()), std::make_shared<test::FakeSleeper>()));
        DDCCISetSleepFunction([](std::uint32_t) {});
    }

    void TearDown() override {
        DDCCISetSleepFunction(nullptr);
        platform::installI2CPlatform(nullptr);
    }

    std::filesystem::path worldPath() const { return dir / "world.json"; }

    // The manager and the brightness controller are local to this call; what comes back is a
    // vector of snapshot values that the test can keep after they are gone.
    std::vector<DisplaySnapshot> activeDisplays() {
        DisplayManager manager(services.displays);
        auto backlightCache = std::make_shared<BacklightCache>(services.backlight, services.displays);
        BacklightBrightnessController brightness(backlightCache, services.backlight);
        return manager.activeDisplays(brightness, {false, false, manager.screenNamesByDisplayID()});
    }

    // Waits for the probe up to the safety limit. On a timeout it records a failure and returns a
    // default snapshot, because an ASSERT cannot be used in a function that returns a value; the
    // test therefore carries on and may report further mismatches.
    DDCSnapshot probe(DisplayID displayID) {
        const auto snapshot = controller.probe(displayID, CancellationToken()).waitFor(ulvo::test::safety);
        EXPECT_TRUE(snapshot) << "probe of display " << displayID;
        return snapshot.value_or(DDCSnapshot{});
    }

    // Declared first so that it is destroyed last: the services below use paths inside this
    // folder.
    test::TempDir dir;
    platform::PlatformServices services;
    // Constructed together with the fixture, thus before SetUp installs the simulated platform. Do
    // not start a probe until SetUp has finished.
    DDCController controller{std::make_shared<DDCTransport>()};
};

TEST_F(DDCCompatibilityMatrixSimulatedWorldTest, BuildsTheMatrixFromProbesAndTheSavedCacheInBothModes) {
    // The order matters below: index 0 is the built-in panel, 1 the reference monitor and 2 the
    // office monitor, and the matrix rows are expected in the same order.
    const auto displays = activeDisplays();
    ASSERT_EQ(displays.size(), 3u);
    const auto& reference = displays[1];
    const auto& office = displays[2];
    ASSERT_EQ(reference.name, "Ulvo Reference 27");
    ASSERT_EQ(office.serialNumber, 0u);

    // This run probes both monitors; the results are saved, and read back as the next run
    // would see them.
    const auto checkedAt = *parseISO8601("2026-03-07T23:30:00-02:00");
    const auto referenceProbe = probe(reference.id);
    const auto officeProbe = probe(office.id);
    auto cache = DDCCapabilityCache::empty();
    cache.merge(referenceProbe, reference, checkedAt);
    cache.merge(officeProbe, office, checkedAt);
    const std::string storageKey(SettingsSuiteDDCCapabilityCacheStore::primaryStorageKey);
    ASSERT_TRUE(SettingsSuiteDDCCapabilityCacheStore(services.settingsSuite, storageKey).save(cache).succeeded());
    // Loads through a second store object under the same key, so the comparison below covers what
    // went through the settings and not what the first object might hold.
    const auto loaded = SettingsSuiteDDCCapabilityCacheStore(services.settingsSuite, storageKey).loadResult();
    ASSERT_FALSE(loaded.recoveredFromCorruption) << loaded.message.value_or("");
    ASSERT_EQ(loaded.cache, cache);

    DDCCompatibilityMatrixInput input;
    input.displays = displays;
    input.capabilityCache = loaded.cache;
    // Gives the two probed monitors the session evidence that the app would have gathered while
    // running. The panel gets no entry. The duration of 140 is what later has to land in the 100
    // to 499 ms bucket.
    for (const auto& [display, snapshot] : {std::pair{reference, referenceProbe}, std::pair{office, officeProbe}}) {
        DDCReliabilitySummary summary;
        summary.beginProbe();
        summary.completeProbe(snapshot, 140, false);
        input.reliabilitySummaries[display.id] = summary;
        input.sessionSnapshots[display.id] = snapshot;
    }
    for (const auto& display : displays) input.displayLabels[display.id] = display.title(Language::english);
    input.ambiguousDisplayIdentityRawValues = DisplayIdentityDescriptorBuilder::sharedIdentityRawValues(displays);
    input.language = Language::english;
    input.generatedAt = checkedAt + std::chrono::hours(1);

    // Nothing but the privacy mode changes between the passes, so the delivery classes, codes and
    // counts must come out the same in both.
    for (const auto mode : {DiagnosticPrivacyMode::privacyPreserving, DiagnosticPrivacyMode::hardwareDetails}) {
        SCOPED_TRACE(rawValue(mode));
        input.privacyMode = mode;
        const auto matrix = DDCCompatibilityMatrixBuilder::make(input);
        const bool details = mode == DiagnosticPrivacyMode::hardwareDetails;

        ASSERT_EQ(matrix.rows.size(), 3u);
        const auto& panelRow = matrix.rows[0];
        const auto& referenceRow = matrix.rows[1];
        const auto& officeRow = matrix.rows[2];

        EXPECT_EQ(panelRow.deliveryClass, DDCDeliveryClass::builtinDisplay);

        EXPECT_EQ(referenceRow.deliveryClass, DDCDeliveryClass::fullResponse);
        EXPECT_FALSE(referenceRow.sharedIdentityEvidence);
        EXPECT_EQ(referenceRow.respondingCodes,
                  (Codes{"0x10", "0x12", "0x16", "0x18", "0x1A", "0x60", "0x62", "0x8D"}));
        // The check was made at 23:30 on 7 March at UTC-2, which is 01:30 UTC on 8 March. The row
        // has to show the UTC day, not the day written in the input.
        EXPECT_EQ(referenceRow.lastCheckedDayUTC, "2026-03-08");
        EXPECT_EQ(referenceRow.sessionProbeStatus, DDCReliabilityProbeStatus::succeeded);
        EXPECT_EQ(referenceRow.sessionProbeDurationBucket, DDCReliabilityDurationBucket::oneHundredTo499ms);

        // Without a serial number the office monitor's saved entry is the model's, not its own.
        EXPECT_EQ(officeRow.deliveryClass, DDCDeliveryClass::partialResponse);
        EXPECT_TRUE(officeRow.sharedIdentityEvidence);
        EXPECT_EQ(officeRow.respondingCodes, (Codes{"0x10", "0x12"}));
        // Together with the two codes that answered, these six make up the same eight codes that
        // the reference monitor answered.
        EXPECT_EQ(officeRow.nonRespondingCodes, (Codes{"0x16", "0x18", "0x1A", "0x60", "0x62", "0x8D"}));
        // The saved entry does have a date, but it may belong to another monitor of that model, so
        // no day is shown.
        EXPECT_EQ(officeRow.lastCheckedDayUTC, std::nullopt);

        EXPECT_EQ(matrix.summary.displayCount, 3);
        EXPECT_EQ(matrix.summary.countsByDeliveryClass,
                  (std::map<DDCDeliveryClass, std::int64_t>{{DDCDeliveryClass::builtinDisplay, 1},
                                                            {DDCDeliveryClass::partialResponse, 1},
                                                            {DDCDeliveryClass::fullResponse, 1}}));

        const auto written = matrix.jsonData();
        ASSERT_TRUE(written.succeeded());
        // With the last argument false, malformed text gives a discarded value instead of an
        // exception, which lets the next line print the text that failed.
        const auto parsed = nlohmann::json::parse(written.text, nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << written.text;
        EXPECT_EQ(parsed.get<DDCCompatibilityMatrix>(), matrix);
        EXPECT_EQ(parsed.at("privacyMode"), rawValue(mode));

        const auto referenceIdentity = DisplayIdentity::of(reference).rawValue;
        if (details) {
            EXPECT_EQ(referenceRow.displayLabel, "Ulvo Reference 27");
            EXPECT_EQ(referenceRow.displayIdentity, referenceIdentity);
            EXPECT_EQ(referenceRow.busCount, 1u);
            EXPECT_EQ(officeRow.busCount, 1u) << "the EDID-matched service is its one bus";
            EXPECT_THAT(written.text, HasSubstr("Ulvo Office 24"));
        } else {
            EXPECT_EQ(panelRow.displayLabel, "Built-in display");
            EXPECT_EQ(referenceRow.displayLabel, "External display 1");
            EXPECT_EQ(officeRow.displayLabel, "External display 2");
            for (const auto& row : matrix.rows) {
                EXPECT_FALSE(row.displayIdentity.has_value());
                EXPECT_FALSE(row.busCount.has_value());
            }
            // Searches the whole document and not single members, so a name or identity that slips
            // in anywhere is found. The search is case-sensitive: "Built-in Display" must be
            // absent while the neutral label "Built-in display" may appear.
            for (const auto& hidden : {std::string("Ulvo Reference 27"), std::string("Ulvo Office 24"),
                                       std::string("Built-in Display"), std::string("808464432"), referenceIdentity}) {
                EXPECT_THAT(written.text, Not(HasSubstr(hidden)));
            }
        }
    }

    // Next time the office monitor has not been probed yet in this run: the model's saved
    // answers do not count for it.
    input.sessionSnapshots.erase(office.id);
    // Both session maps have to lose the entry. The loaded cache still holds the office result,
    // which is what makes the next expectations meaningful.
    input.reliabilitySummaries.erase(office.id);
    // The input still has the hardware-details mode from the last pass of the loop.
    const auto later = DDCCompatibilityMatrixBuilder::make(input);
    EXPECT_EQ(later.rows.at(2).deliveryClass, DDCDeliveryClass::notProbedYet);
    EXPECT_EQ(later.rows.at(2).respondingCodes, Codes{});
    // The reference monitor kept its session data, so removing the office entries must leave its
    // row as it was.
    EXPECT_EQ(later.rows.at(1).deliveryClass, DDCDeliveryClass::fullResponse);
}

} // namespace
} // namespace ulvo
