#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "Platform/Shared/IccProfileBytes.h"
#include "Platform/Simulated/SimulatedColorProfilePlatform.h"
#include "Platform/Simulated/SimulatedWorldTestSupport.h"

namespace ulvo::platform::sim::test {
namespace {

std::string key(ColorSyncConstant constant) {
    return colorSyncConstantValue(constant);
}

// What one registry entry says, in a form that compares well.
struct Entry {
    std::string profileID;
    std::string path;
    bool isFactory = false, isDefault = false, isCurrent = false;
    bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << e.profileID << " " << e.path << " f" << e.isFactory << " d" << e.isDefault << " c" << e.isCurrent;
}

class SimulatedColorProfilePlatformTest : public SimulatedWorldTest {
protected:
    SimulatedColorProfilePlatform profiles{world};

    std::vector<Entry> entriesOf(const std::string& uuid) {
        std::vector<Entry> entries;
        profiles.iterateDeviceProfiles([&](const ColorSyncDictionary& info) {
            EXPECT_EQ(info.at(key(ColorSyncConstant::deviceClass)),
                      ColorSyncValue(std::string(key(ColorSyncConstant::displayDeviceClass))));
            if (info.at(key(ColorSyncConstant::deviceID)) != ColorSyncValue(ColorSyncUUID(uuid))) return true;
            Entry entry;
            entry.profileID = std::get<std::string>(info.at(key(ColorSyncConstant::deviceProfileID)));
            entry.path = std::get<ColorSyncFileURL>(info.at(key(ColorSyncConstant::deviceProfileURL))).path;
            entry.isFactory = std::get<bool>(info.at(key(ColorSyncConstant::deviceProfileIsFactory)));
            entry.isDefault = std::get<bool>(info.at(key(ColorSyncConstant::deviceProfileIsDefault)));
            entry.isCurrent = std::get<bool>(info.at(key(ColorSyncConstant::deviceProfileIsCurrent)));
            entries.push_back(entry);
            return true;
        });
        return entries;
    }

    bool setDefault(const std::string& uuid, ColorSyncValue value) {
        return profiles.setCustomProfiles(key(ColorSyncConstant::displayDeviceClass), ColorSyncUUID(uuid),
                                          {{key(ColorSyncConstant::deviceDefaultProfileID), std::move(value)}});
    }
};

const std::string folder = "/usr/share/color/icc/ulvo-simulated/";

TEST_F(SimulatedColorProfilePlatformTest, TheFactoryProfileIsInUseUntilACustomDefaultIsSet) {
    EXPECT_EQ(entriesOf(officeUUID), (std::vector<Entry>{{"1", folder + "Ulvo Office 24.icc", true, true, true},
                                                         {"3", folder + "sRGB Profile.icc", false, false, false}}));

    // A lower-case UUID names the same device.
    std::string lower = officeUUID;
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_TRUE(setDefault(lower, ColorSyncFileURL{folder + "sRGB Profile.icc"}));
    EXPECT_EQ(entriesOf(officeUUID), (std::vector<Entry>{{"1", folder + "Ulvo Office 24.icc", true, false, false},
                                                         {"3", folder + "sRGB Profile.icc", false, true, true}}));

    ASSERT_TRUE(setDefault(officeUUID, ColorSyncNull{}));
    EXPECT_EQ(entriesOf(officeUUID)[0], (Entry{"1", folder + "Ulvo Office 24.icc", true, true, true}));
    // Other devices were never touched.
    EXPECT_EQ(entriesOf(builtinUUID)[0], (Entry{"1", folder + "Color LCD.icc", true, true, true}));
}

TEST_F(SimulatedColorProfilePlatformTest, AnUnregisteredFileBecomesACustomEntryNamedByItsOwnDescription) {
    const auto file = dir / "ulvo-advanced-test.icc";
    std::ofstream(file, std::ios::binary) << ulvo::platform::test::iccProfileWithDescriptionTag(
        ulvo::platform::test::textDescriptionTag("Ulvo Advanced Color - Office Monitor 27"));
    ASSERT_TRUE(setDefault(referenceUUID, ColorSyncFileURL{file.string()}));

    const auto entries = entriesOf(referenceUUID);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[3], (Entry{SimulatedColorProfilePlatform::customProfileID, file.string(), false, true, true}));
    EXPECT_FALSE(entries[0].isDefault);
    EXPECT_EQ(profiles.profileDescription(ColorSyncFileURL{file.string()}), "Ulvo Advanced Color - Office Monitor 27");
    // Registered profiles are described by the registry, since their files are not here.
    EXPECT_EQ(profiles.profileDescription(ColorSyncFileURL{folder + "Ulvo Reference 27 HDR PQ.icc"}),
              "Ulvo Reference 27 HDR PQ");
    EXPECT_EQ(profiles.profileDescription(ColorSyncFileURL{(dir / "missing.icc").string()}), std::nullopt);
}

TEST_F(SimulatedColorProfilePlatformTest, RefusedWritesChangeNothing) {
    ASSERT_TRUE(profiles.setDeviceFailsWrites(ColorSyncUUID(builtinUUID), true));
    const auto bytes = worldBytes();
    const ColorSyncFileURL srgb{folder + "sRGB Profile.icc"};

    EXPECT_FALSE(setDefault(builtinUUID, srgb)) << "the service refuses this device";
    EXPECT_FALSE(setDefault("00000000-0000-0000-0000-000000000000", srgb)) << "unknown device";
    EXPECT_FALSE(setDefault(officeUUID, ColorSyncFileURL{"relative/profile.icc"})) << "relative path";
    EXPECT_FALSE(setDefault(officeUUID, std::string("/not/a/url.icc"))) << "text instead of a URL";
    EXPECT_FALSE(profiles.setCustomProfiles("prtr", ColorSyncUUID(officeUUID),
                                            {{key(ColorSyncConstant::deviceDefaultProfileID), srgb}}))
        << "another device class";
    EXPECT_FALSE(profiles.setCustomProfiles(key(ColorSyncConstant::displayDeviceClass), ColorSyncUUID(officeUUID),
                                            {{"UlvoMissingColorSyncConstant.kColorSyncDeviceDefaultProfileID", srgb}}))
        << "no default-profile key";
    EXPECT_EQ(worldBytes(), bytes);
}

TEST_F(SimulatedColorProfilePlatformTest, ConstantsCanBeMissingAtRunTime) {
    EXPECT_EQ(profiles.constant(ColorSyncConstant::deviceProfileURL), "DeviceProfileURL");
    ASSERT_TRUE(profiles.setConstantMissing(ColorSyncConstant::deviceProfileURL, true));
    EXPECT_EQ(profiles.constant(ColorSyncConstant::deviceProfileURL), std::nullopt);
    EXPECT_EQ(profiles.constant(ColorSyncConstant::deviceID), "DeviceID");
    ASSERT_TRUE(profiles.setConstantMissing(ColorSyncConstant::deviceProfileURL, false));
    EXPECT_EQ(profiles.constant(ColorSyncConstant::deviceProfileURL), "DeviceProfileURL");
}

TEST_F(SimulatedColorProfilePlatformTest, IterationStopsWhenTheVisitorSaysSo) {
    int visited = 0;
    profiles.iterateDeviceProfiles([&](const ColorSyncDictionary&) { return ++visited < 2; });
    EXPECT_EQ(visited, 2);
}

TEST_F(SimulatedColorProfilePlatformTest, ObserversHearOfChangesMadeByAnotherProgram) {
    int notices = 0;
    const auto token = profiles.addProfileChangeObserver([&] { ++notices; });
    ASSERT_NE(token, 0u);

    SimulatedColorProfilePlatform otherProgram{SimulatedWorldFile(worldPath)};
    int writerNotices = 0;
    otherProgram.addProfileChangeObserver([&] { ++writerNotices; });
    ASSERT_TRUE(otherProgram.setCustomProfiles(key(ColorSyncConstant::displayDeviceClass), ColorSyncUUID(officeUUID),
                                               {{key(ColorSyncConstant::deviceDefaultProfileID), ColorSyncNull{}}}));
    // The writer hears of its own change at once; others when they look.
    EXPECT_EQ(writerNotices, 1);
    EXPECT_EQ(notices, 0);
    profiles.checkForProfileChanges();
    EXPECT_EQ(notices, 1);
    profiles.checkForProfileChanges();
    EXPECT_EQ(notices, 1);

    // A refused write is no change.
    ASSERT_TRUE(otherProgram.setDeviceFailsWrites(ColorSyncUUID(officeUUID), true));
    EXPECT_FALSE(otherProgram.setCustomProfiles(key(ColorSyncConstant::displayDeviceClass), ColorSyncUUID(officeUUID),
                                                {{key(ColorSyncConstant::deviceDefaultProfileID), ColorSyncNull{}}}));
    profiles.checkForProfileChanges();
    EXPECT_EQ(notices, 1);

    profiles.removeProfileChangeObserver(token);
    ASSERT_TRUE(otherProgram.setCustomProfiles(key(ColorSyncConstant::displayDeviceClass), ColorSyncUUID(builtinUUID),
                                               {{key(ColorSyncConstant::deviceDefaultProfileID), ColorSyncNull{}}}));
    profiles.checkForProfileChanges();
    EXPECT_EQ(notices, 1);
}

} // namespace
} // namespace ulvo::platform::sim::test
