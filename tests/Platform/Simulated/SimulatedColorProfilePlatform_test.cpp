/*
 * Exercises the simulated color profile registry: walking the profiles of each display device,
 * setting and clearing a custom default, describing profile files, and telling observers of
 * changes. The registry is kept in the shared world file, so a second platform object on the same
 * path acts as another program. Most checks write through setCustomProfiles and then read the
 * result back by iterating. An observer on another object learns of a write when its own object
 * checks the change count.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Shared/IccProfileBytes.h"
#include "Platform/Simulated/SimulatedColorProfilePlatform.h"
#include "Platform/Simulated/SimulatedWorldTestSupport.h"

namespace ulvo::platform::sim::test {
namespace {

// Reads the constant's name directly rather than through the platform, so it does not depend on
// which constants a test has marked as missing there.
std::string key(ProfileRegistryConstant constant) {
    return profileRegistryConstantValue(constant);
}

// What one registry entry says, in a form that compares well.
struct Entry {
    std::string profileID;
    std::string path;
    bool isFactory = false, isDefault = false, isCurrent = false;
    // Compares all five members, so a test that names one expected entry also pins its flags.
    bool operator==(const Entry&) const = default;
};

// GoogleTest uses this to print entries when a comparison fails; the flags come out as 0 or 1, as
// in "f1 d0 c0".
std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << e.profileID << " " << e.path << " f" << e.isFactory << " d" << e.isDefault << " c" << e.isCurrent;
}

class SimulatedColorProfilePlatformTest : public SimulatedWorldTest {
protected:
    SimulatedColorProfilePlatform profiles{world};

    // Collects one device's entries in the order the registry visits them, which tests rely on
    // when they index the result. The iteration covers all devices, so entries of others are
    // skipped by returning true, which means carry on.
    std::vector<Entry> entriesOf(const std::string& uuid) {
        std::vector<Entry> entries;
        profiles.iterateDeviceProfiles([&](const ProfileRegistryDictionary& info) {
            EXPECT_EQ(info.at(key(ProfileRegistryConstant::deviceClass)),
                      ProfileRegistryValue(std::string(key(ProfileRegistryConstant::displayDeviceClass))));
            if (info.at(key(ProfileRegistryConstant::deviceID)) != ProfileRegistryValue(ProfileRegistryUUID(uuid)))
                return true;
            Entry entry;
            entry.profileID = std::get<std::string>(info.at(key(ProfileRegistryConstant::deviceProfileID)));
            // The path is wrapped in its own type within the variant; std::get throws if the
            // registry hands out another type, which fails the test.
            entry.path =
                std::get<ProfileRegistryFilePath>(info.at(key(ProfileRegistryConstant::deviceProfileURL))).path;
            entry.isFactory = std::get<bool>(info.at(key(ProfileRegistryConstant::deviceProfileIsFactory)));
            entry.isDefault = std::get<bool>(info.at(key(ProfileRegistryConstant::deviceProfileIsDefault)));
            entry.isCurrent = std::get<bool>(info.at(key(ProfileRegistryConstant::deviceProfileIsCurrent)));
            entries.push_back(entry);
            return true;
        });
        return entries;
    }

    // Takes any registry value, so tests can pass a file path to set a default, a null to clear
    // it, or a plain string to see it refused.
    bool setDefault(const std::string& uuid, ProfileRegistryValue value) {
        return profiles.setCustomProfiles(key(ProfileRegistryConstant::displayDeviceClass), ProfileRegistryUUID(uuid),
                                          {{key(ProfileRegistryConstant::deviceDefaultProfileID), std::move(value)}});
    }
};

const std::string folder = "/usr/share/color/icc/ulvo-simulated/";

// Setting a default moves both the default and current flags to the chosen entry, while the
// factory flag stays where it was. Entry "3" is already registered, so choosing its path marks
// that entry and adds no new one.
TEST_F(SimulatedColorProfilePlatformTest, TheFactoryProfileIsInUseUntilACustomDefaultIsSet) {
    EXPECT_EQ(entriesOf(officeUUID), (std::vector<Entry>{{"1", folder + "Ulvo Office 24.icc", true, true, true},
                                                         {"3", folder + "sRGB Profile.icc", false, false, false}}));

    // A lower-case UUID names the same device.
    std::string lower = officeUUID;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_TRUE(setDefault(lower, ProfileRegistryFilePath{folder + "sRGB Profile.icc"}));
    EXPECT_EQ(entriesOf(officeUUID), (std::vector<Entry>{{"1", folder + "Ulvo Office 24.icc", true, false, false},
                                                         {"3", folder + "sRGB Profile.icc", false, true, true}}));

    // Null removes the custom default, and the factory profile takes both flags back.
    ASSERT_TRUE(setDefault(officeUUID, ProfileRegistryNull{}));
    EXPECT_EQ(entriesOf(officeUUID)[0], (Entry{"1", folder + "Ulvo Office 24.icc", true, true, true}));
    // Other devices were never touched.
    EXPECT_EQ(entriesOf(builtinUUID)[0], (Entry{"1", folder + "Color LCD.icc", true, true, true}));
}

TEST_F(SimulatedColorProfilePlatformTest, AnUnregisteredFileBecomesACustomEntryNamedByItsOwnDescription) {
    const auto file = dir / "ulvo-advanced-test.icc";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the registry is given its path.
    std::ofstream(file, std::ios::binary) << ulvo::platform::test::iccProfileWithDescriptionTag(
        ulvo::platform::test::textDescriptionTag("Ulvo Advanced Color - Office Monitor 27"));
    ASSERT_TRUE(setDefault(referenceUUID, ProfileRegistryFilePath{file.string()}));

    const auto entries = entriesOf(referenceUUID);
    // Three registered entries plus the custom one, which comes last.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[3], (Entry{SimulatedColorProfilePlatform::customProfileID, file.string(), false, true, true}));
    EXPECT_FALSE(entries[0].isDefault);
    EXPECT_EQ(profiles.profileDescription(ProfileRegistryFilePath{file.string()}),
              "Ulvo Advanced Color - Office Monitor 27");
    // Registered profiles are described by the registry, since their files are not here.
    EXPECT_EQ(profiles.profileDescription(ProfileRegistryFilePath{folder + "Ulvo Reference 27 HDR PQ.icc"}),
              "Ulvo Reference 27 HDR PQ");
    // Neither registered nor on disk, so there is nowhere to take a description from.
    EXPECT_EQ(profiles.profileDescription(ProfileRegistryFilePath{(dir / "missing.icc").string()}), std::nullopt);
}

TEST_F(SimulatedColorProfilePlatformTest, RefusedWritesChangeNothing) {
    // Scripted before the snapshot below, because this call itself changes the world.
    ASSERT_TRUE(profiles.setDeviceFailsWrites(ProfileRegistryUUID(builtinUUID), true));
    const auto bytes = worldBytes();
    const ProfileRegistryFilePath srgb{folder + "sRGB Profile.icc"};

    EXPECT_FALSE(setDefault(builtinUUID, srgb)) << "the service refuses this device";
    EXPECT_FALSE(setDefault("00000000-0000-0000-0000-000000000000", srgb)) << "unknown device";
    EXPECT_FALSE(setDefault(officeUUID, ProfileRegistryFilePath{"relative/profile.icc"})) << "relative path";
    // The path is absolute, so it is the value's type alone that gets it refused.
    EXPECT_FALSE(setDefault(officeUUID, std::string("/not/a/url.icc"))) << "text instead of a URL";
    EXPECT_FALSE(profiles.setCustomProfiles("prtr", ProfileRegistryUUID(officeUUID),
                                            {{key(ProfileRegistryConstant::deviceDefaultProfileID), srgb}}))
        << "another device class";
    // The dictionary has an entry, but under a name that is not the default-profile key, as a
    // caller might pass when the constant could not be found.
    EXPECT_FALSE(profiles.setCustomProfiles(key(ProfileRegistryConstant::displayDeviceClass),
                                            ProfileRegistryUUID(officeUUID),
                                            {{"UlvoMissingProfileRegistryConstant.deviceDefaultProfileID", srgb}}))
        << "no default-profile key";
    EXPECT_EQ(worldBytes(), bytes);
}

TEST_F(SimulatedColorProfilePlatformTest, ConstantsCanBeMissingAtRunTime) {
    EXPECT_EQ(profiles.constant(ProfileRegistryConstant::deviceProfileURL), "DeviceProfileURL");
    ASSERT_TRUE(profiles.setConstantMissing(ProfileRegistryConstant::deviceProfileURL, true));
    EXPECT_EQ(profiles.constant(ProfileRegistryConstant::deviceProfileURL), std::nullopt);
    // Marking one constant as missing leaves the others in place.
    EXPECT_EQ(profiles.constant(ProfileRegistryConstant::deviceID), "DeviceID");
    ASSERT_TRUE(profiles.setConstantMissing(ProfileRegistryConstant::deviceProfileURL, false));
    EXPECT_EQ(profiles.constant(ProfileRegistryConstant::deviceProfileURL), "DeviceProfileURL");
}

TEST_F(SimulatedColorProfilePlatformTest, IterationStopsWhenTheVisitorSaysSo) {
    int visited = 0;
    // The first visit returns true (1 < 2) and the second false (2 < 2), so a count above 2 would
    // mean the result was ignored.
    profiles.iterateDeviceProfiles([&](const ProfileRegistryDictionary&) { return ++visited < 2; });
    EXPECT_EQ(visited, 2);
}

TEST_F(SimulatedColorProfilePlatformTest, ObserversHearOfChangesMadeByAnotherProgram) {
    int notices = 0;
    const auto token = profiles.addProfileChangeObserver([&] { ++notices; });
    // A token of zero would mean that no observer was added.
    ASSERT_NE(token, 0u);

    SimulatedColorProfilePlatform otherProgram{SimulatedWorldFile(worldPath)};
    int writerNotices = 0;
    otherProgram.addProfileChangeObserver([&] { ++writerNotices; });
    // Office has no custom default at this point, yet clearing it still counts as a change:
    // notices follow accepted writes, not differences in the outcome.
    ASSERT_TRUE(otherProgram.setCustomProfiles(
        key(ProfileRegistryConstant::displayDeviceClass), ProfileRegistryUUID(officeUUID),
        {{key(ProfileRegistryConstant::deviceDefaultProfileID), ProfileRegistryNull{}}}));
    // The writer hears of its own change at once; others when they look.
    EXPECT_EQ(writerNotices, 1);
    EXPECT_EQ(notices, 0);
    profiles.checkForProfileChanges();
    EXPECT_EQ(notices, 1);
    // The first check has moved the mark of what was seen, so a second one without a new write
    // stays silent.
    profiles.checkForProfileChanges();
    EXPECT_EQ(notices, 1);

    // A refused write is no change.
    ASSERT_TRUE(otherProgram.setDeviceFailsWrites(ProfileRegistryUUID(officeUUID), true));
    EXPECT_FALSE(otherProgram.setCustomProfiles(
        key(ProfileRegistryConstant::displayDeviceClass), ProfileRegistryUUID(officeUUID),
        {{key(ProfileRegistryConstant::deviceDefaultProfileID), ProfileRegistryNull{}}}));
    profiles.checkForProfileChanges();
    EXPECT_EQ(notices, 1);

    // The write that follows is accepted and would raise the count to 2 if the observer were still
    // registered.
    profiles.removeProfileChangeObserver(token);
    ASSERT_TRUE(otherProgram.setCustomProfiles(
        key(ProfileRegistryConstant::displayDeviceClass), ProfileRegistryUUID(builtinUUID),
        {{key(ProfileRegistryConstant::deviceDefaultProfileID), ProfileRegistryNull{}}}));
    profiles.checkForProfileChanges();
    EXPECT_EQ(notices, 1);
}

// Each change made since the last check is one notice; a registry whose count went back (the
// world was made anew) is one notice, however far back.
TEST_F(SimulatedColorProfilePlatformTest, ACheckGivesOneNoticePerChangeSinceTheLastOne) {
    int notices = 0;
    profiles.addProfileChangeObserver([&] { ++notices; });
    SimulatedColorProfilePlatform otherProgram{SimulatedWorldFile(worldPath)};
    // Office appears twice on purpose: notices are counted per change and not merged per device,
    // so three writes give three.
    for (const auto& uuid : {officeUUID, builtinUUID, officeUUID}) {
        ASSERT_TRUE(otherProgram.setCustomProfiles(
            key(ProfileRegistryConstant::displayDeviceClass), ProfileRegistryUUID(uuid),
            {{key(ProfileRegistryConstant::deviceDefaultProfileID), ProfileRegistryNull{}}}));
    }
    profiles.checkForProfileChanges();
    EXPECT_EQ(notices, 3);

    // Three writes have taken the count above 1, so this sets it back. Subtracting the old mark
    // would give no usable number of changes, hence the single notice: 3 + 1 = 4.
    world.modify([](nlohmann::json& document) { document["colorProfiles"]["changeCount"] = 1; });
    profiles.checkForProfileChanges();
    EXPECT_EQ(notices, 4);
    // The lower count is now the mark, so the step back is reported once and not at each later
    // check.
    profiles.checkForProfileChanges();
    EXPECT_EQ(notices, 4);
}

} // namespace
} // namespace ulvo::platform::sim::test
