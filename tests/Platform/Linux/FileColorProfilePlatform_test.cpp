/*
 * Colour profiles are kept here as files, in one folder per display named by its UUID, with the
 * display's custom default recorded in a default.json beside them. The fixture builds small ICC
 * profiles in memory, writes them under a temporary root, lets a platform object read that root,
 * and condenses what it lists into short lines to compare. Changes go in through setCustomProfiles
 * or straight to the disk, and reach observers through a check or the running watcher. The last
 * tests read descriptions through Little CMS, also while the file is being swapped for a named
 * pipe.
 */
#include "Platform/Linux/FileColorProfilePlatform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>

#include "Platform/Linux/LcmsProfileDescription.h"
#include "Support/NamedPipeSafetyNet.h"
#include "Support/NamedPipeSwapper.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// This UUID sorts before the monitor's, and the tests expect its entries first even where the
// monitor's files were written earlier.
constexpr const char* panelUUID = "0B1C2D3E-4F50-8172-9384-A5B6C7D8E9F0";
constexpr const char* monitorUUID = "1A2B3C4D-5E6F-8071-8293-A4B5C6D7E8F9";

// Writes the most significant byte first, as ICC files store numbers: 0x04200000 becomes the bytes
// 04 20 00 00 through shifts of 24, 16, 8 and 0. The string must already reach offset + 4, because
// indexing does not make it grow.
void put32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (24 - 8 * i));
}

std::string bigEndian32(std::uint32_t value) {
    std::string bytes(4, '\0');
    put32(bytes, 0, value);
    return bytes;
}

// A display profile holding nothing but its description: version 2 with a
// text description, or version 4 with a multi-localized text (UTF-16).
std::string iccProfile(const std::string& description, bool version4 = false, const std::u16string& localized = {},
                       const std::string& language = "en", const std::string& country = "US") {
    std::string tag;
    if (!version4) {
        // The length counts the closing zero byte, hence the + 1: "Display P3" has 10 characters
        // and is stored with a length of 11.
        tag = "desc" + std::string(4, '\0') + bigEndian32(static_cast<std::uint32_t>(description.size() + 1)) +
              description + std::string(1, '\0');
        tag += bigEndian32(0) + bigEndian32(0); // no Unicode text
        // These fields have a fixed size and must be present even when unused, or the tag would
        // end before a reader expects it to.
        tag += std::string(2 + 1 + 67, '\0');   // no ScriptCode text
    } else {
        // The text is stored as big-endian UTF-16, so the units are split by hand, high byte
        // first; copying them from memory would swap the bytes on a little-endian machine.
        std::string text;
        for (char16_t unit : localized) {
            text += static_cast<char>(unit >> 8);
            text += static_cast<char>(unit & 0xFF);
        }
        // One record of 12 bytes: language, country, length and offset. The text starts at 28,
        // which is 16 bytes of tag header plus that record, so language and country must be two
        // letters each. The length is in bytes, twice the number of UTF-16 units.
        tag = "mluc" + std::string(4, '\0') + bigEndian32(1) + bigEndian32(12) + language + country +
              bigEndian32(static_cast<std::uint32_t>(text.size())) + bigEndian32(28) + text;
    }
    while (tag.size() % 4) tag += '\0';
    std::string header(128, '\0');
    put32(header, 8, version4 ? 0x04200000 : 0x02100000);
    // The replacements put in as many characters as they take out, so the header stays 128 bytes
    // long and the later offsets stay right.
    header.replace(12, 4, "mntr");
    header.replace(16, 4, "RGB ");
    header.replace(20, 4, "XYZ ");
    header.replace(36, 4, "acsp");
    // The three values are fixed-point numbers with 16 fractional bits: 0xF6D6 / 65536 is about
    // 0.9642, 0x00010000 is 1.0 and 0xD32D / 65536 is about 0.8249.
    put32(header, 68, 0x0000F6D6); // D50
    put32(header, 72, 0x00010000);
    put32(header, 76, 0x0000D32D);
    // The tag's data starts after the header, the tag count and the single table entry: 128 + 4 +
    // 12 = 144. A second tag would need 12 more bytes here.
    std::string table =
        bigEndian32(1) + "desc" + bigEndian32(128 + 4 + 12) + bigEndian32(static_cast<std::uint32_t>(tag.size()));
    std::string profile = header + table + tag;
    // The profile's total size belongs in the first four header bytes and is known only once the
    // parts are joined, so it is filled in last.
    put32(profile, 0, static_cast<std::uint32_t>(profile.size()));
    return profile;
}

// Gives each test its own temporary folder. The profile root inside it does not exist until a test
// writes a profile or the platform creates it.
class FileColorProfilePlatformTest : public ::testing::Test {
protected:
    std::filesystem::path file(const std::filesystem::path& relative, const std::string& bytes) {
        const auto path = dir / relative;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // The folder name is taken as given, so a test can also plant folders whose names are not
    // valid UUIDs.
    std::filesystem::path profile(const std::string& uuid, const std::string& name) {
        return file(std::filesystem::path("profiles") / uuid / name, iccProfile(name));
    }

    // Each entry as "<device> <id> <flags: F factory, D default, C current>".
    std::vector<std::string> entries(FileColorProfilePlatform& platform) {
        std::vector<std::string> result;
        platform.iterateDeviceProfiles([&](const ProfileRegistryDictionary& info) {
            EXPECT_EQ(std::get<std::string>(info.at("DeviceClass")), "mntr");
            // A missing key or a value that is not a bool makes at() or std::get throw, so a
            // malformed entry fails the test instead of showing as "-".
            const auto flag = [&](const char* key, char letter) {
                return std::get<bool>(info.at(key)) ? std::string(1, letter) : std::string("-");
            };
            result.push_back(std::get<ProfileRegistryUUID>(info.at("DeviceID")).text.substr(0, 4) + " " +
                             std::get<std::string>(info.at("DeviceProfileID")) + " " +
                             flag("DeviceProfileIsFactory", 'F') + flag("DeviceProfileIsDefault", 'D') +
                             flag("DeviceProfileIsCurrent", 'C'));
            return true;
        });
        return result;
    }

    static ProfileRegistryDictionary customDefault(ProfileRegistryValue value) {
        return {{profileRegistryConstantValue(ProfileRegistryConstant::deviceDefaultProfileID), std::move(value)}};
    }

    ulvo::test::TempDir dir;
    // Initialised from dir, so it must stay declared after it.
    std::filesystem::path root = dir / "profiles";
};

// The files are written out of order to show that the list is sorted: the factory profile first,
// then the others by name. With no custom default the factory profile is both default and current,
// while the panel, which has no factory.icc, gets no flags at all.
TEST_F(FileColorProfilePlatformTest, ListsEachDisplaysProfilesFactoryFirst) {
    profile(monitorUUID, "Wide Gamut.icm");
    profile(monitorUUID, "factory.icc");
    profile(monitorUUID, "Calibrated.icc");
    profile(panelUUID, "Panel.icc"); // no factory profile on Linux unless one is put there
    file(std::filesystem::path("profiles") / monitorUUID / "notes.txt", "not a profile");
    profile("not-a-uuid", "factory.icc");
    profile("1a2b3c4d-5e6f-8071-8293-a4b5c6d7e8f9", "factory.icc"); // not in canonical form

    FileColorProfilePlatform platform(root);
    EXPECT_THAT(entries(platform), ElementsAre("0B1C Panel.icc ---", "1A2B factory.icc FDC", "1A2B Calibrated.icc ---",
                                               "1A2B Wide Gamut.icm ---"));

    // Every entry carries the file, and iteration stops when asked to.
    std::vector<std::string> paths;
    // The callback returns true after the first path and false after the second, so the monitor's
    // remaining two profiles must not be visited.
    platform.iterateDeviceProfiles([&](const ProfileRegistryDictionary& info) {
        paths.push_back(std::get<ProfileRegistryFilePath>(info.at("DeviceProfileURL")).path);
        return paths.size() < 2;
    });
    EXPECT_THAT(paths,
                ElementsAre((root / panelUUID / "Panel.icc").string(), (root / monitorUUID / "factory.icc").string()));
}

// Walks one display through its states: a registered file as default, the same file spelled
// another way, a file from elsewhere, and back to the factory profile. The D and C flags move
// together while F stays with factory.icc.
TEST_F(FileColorProfilePlatformTest, SetsAndRemovesTheCustomDefault) {
    profile(monitorUUID, "factory.icc");
    const auto calibrated = profile(monitorUUID, "Calibrated.icc");
    const auto elsewhere = file("generated/Ulvo Warm.icc", iccProfile("Ulvo Warm"));
    FileColorProfilePlatform platform(root);

    ASSERT_TRUE(platform.setCustomProfiles("mntr", ProfileRegistryUUID(monitorUUID),
                                           customDefault(ProfileRegistryFilePath{calibrated})));
    EXPECT_THAT(entries(platform), ElementsAre("1A2B factory.icc F--", "1A2B Calibrated.icc -DC"));
    // A path spelled differently still names the registered file.
    ASSERT_TRUE(platform.setCustomProfiles(
        "mntr", ProfileRegistryUUID(monitorUUID),
        customDefault(ProfileRegistryFilePath{(root / monitorUUID / "." / "Calibrated.icc").string()})));
    // If paths were compared letter by letter, the "." in the middle would make this an unknown
    // file and add a CustomProfile entry.
    EXPECT_THAT(entries(platform), ElementsAre("1A2B factory.icc F--", "1A2B Calibrated.icc -DC"));

    // A file elsewhere appears as an extra profile.
    ASSERT_TRUE(platform.setCustomProfiles("mntr", ProfileRegistryUUID(monitorUUID),
                                           customDefault(ProfileRegistryFilePath{elsewhere})));
    EXPECT_THAT(entries(platform),
                ElementsAre("1A2B factory.icc F--", "1A2B Calibrated.icc ---", "1A2B CustomProfile -DC"));

    // The null value brings the factory profile back.
    ASSERT_TRUE(
        platform.setCustomProfiles("mntr", ProfileRegistryUUID(monitorUUID), customDefault(ProfileRegistryNull{})));
    EXPECT_THAT(entries(platform), ElementsAre("1A2B factory.icc FDC", "1A2B Calibrated.icc ---"));
    // Going back to the factory profile deletes the record itself instead of storing an empty one.
    EXPECT_FALSE(std::filesystem::exists(root / monitorUUID / "default.json"));
    EXPECT_TRUE(
        platform.setCustomProfiles("mntr", ProfileRegistryUUID(monitorUUID), customDefault(ProfileRegistryNull{})))
        << "removing an absent default succeeds";
}

// Nothing exists under the root at the start, so setting the default has to create the display's
// folder. With no profile files in it, the custom default is the single entry listed.
TEST_F(FileColorProfilePlatformTest, GivesADisplayWithoutAFolderACustomDefault) {
    const auto generated = file("generated/Ulvo.icc", iccProfile("Ulvo"));
    FileColorProfilePlatform platform(root);
    // The UUID's spelling does not matter; the folder is named canonically.
    ASSERT_TRUE(platform.setCustomProfiles("mntr", ProfileRegistryUUID("0b1c2d3e-4f50-8172-9384-a5b6c7d8e9f0"),
                                           customDefault(ProfileRegistryFilePath{generated})));
    EXPECT_THAT(entries(platform), ElementsAre("0B1C CustomProfile -DC"));
    EXPECT_TRUE(std::filesystem::exists(root / panelUUID / "default.json"));
}

// The registry keeps a device's default as it was set: when its file is deleted while the monitor
// is away, the monitor comes back with a default that names a file that is no longer there. This is
// why the store never deletes a generated file that any display, connected or not, has as default.
TEST_F(FileColorProfilePlatformTest, ADefaultWhoseFileIsDeletedStillNamesTheMissingFile) {
    profile(monitorUUID, "factory.icc");
    const auto generated = file("generated/Ulvo Warm.icc", iccProfile("Ulvo Warm"));
    FileColorProfilePlatform platform(root);
    ASSERT_TRUE(platform.setCustomProfiles("mntr", ProfileRegistryUUID(monitorUUID),
                                           customDefault(ProfileRegistryFilePath{generated})));

    std::filesystem::remove(generated);

    // A second platform object has to learn the default from the disk, so the result cannot come
    // from something the first one remembered.
    FileColorProfilePlatform afterwards(root);
    EXPECT_THAT(entries(afterwards), ElementsAre("1A2B factory.icc F--", "1A2B CustomProfile -DC"));
    std::vector<std::string> defaultPaths;
    afterwards.iterateDeviceProfiles([&](const ProfileRegistryDictionary& info) {
        if (std::get<bool>(info.at("DeviceProfileIsDefault"))) {
            defaultPaths.push_back(std::get<ProfileRegistryFilePath>(info.at("DeviceProfileURL")).path);
        }
        return true;
    });
    // Must be an ASSERT: front() below would be undefined on an empty vector.
    ASSERT_THAT(defaultPaths, ElementsAre(generated.string()));
    EXPECT_FALSE(std::filesystem::exists(defaultPaths.front()));
}

// Each case has one thing wrong with it and must return false. The checks after the loop then show
// that no refused write left a record behind or moved the default.
TEST_F(FileColorProfilePlatformTest, RefusesWritesItCannotHonour) {
    const auto good = profile(monitorUUID, "factory.icc");
    FileColorProfilePlatform platform(root);
    const ProfileRegistryUUID device(monitorUUID);
    const struct {
        const char* label;
        std::string deviceClass;
        ProfileRegistryUUID device;
        ProfileRegistryDictionary profiles;
    } cases[] = {
        {"printer class", "prtr", device, customDefault(ProfileRegistryFilePath{good})},
        {"device id leaving the folder", "mntr", ProfileRegistryUUID("../../etc"),
         customDefault(ProfileRegistryFilePath{good})},
        {"empty device id", "mntr", ProfileRegistryUUID(""), customDefault(ProfileRegistryFilePath{good})},
        {"relative file", "mntr", device, customDefault(ProfileRegistryFilePath{"factory.icc"})},
        {"missing file", "mntr", device, customDefault(ProfileRegistryFilePath{(dir / "gone.icc").string()})},
        {"folder instead of file", "mntr", device, customDefault(ProfileRegistryFilePath{dir.path().string()})},
        {"text instead of a file", "mntr", device, customDefault(std::string("factory.icc"))},
        {"no default key", "mntr", device, {{"DeviceProfileID", ProfileRegistryFilePath{good}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(platform.setCustomProfiles(c.deviceClass, c.device, c.profiles));
    }
    EXPECT_THAT(entries(platform), ElementsAre("1A2B factory.icc FDC"));
    EXPECT_FALSE(std::filesystem::exists(root / monitorUUID / "default.json"));
    EXPECT_FALSE(std::filesystem::exists(dir / "etc"));
}

// The JSON stops before its value, as after an interrupted write. The broken record must count as
// no record, so the factory profile stays default and the list still works.
TEST_F(FileColorProfilePlatformTest, IgnoresAnUnreadableDefaultRecord) {
    profile(monitorUUID, "factory.icc");
    file(std::filesystem::path("profiles") / monitorUUID / "default.json", "{\"customDefaultURL\": ");
    FileColorProfilePlatform platform(root);
    EXPECT_THAT(entries(platform), ElementsAre("1A2B factory.icc FDC"));
}

// Changes come from three sides: through the platform, as a new file and as a deleted record. Each
// is counted once, and a check with nothing new adds no notice.
TEST_F(FileColorProfilePlatformTest, NotifiesOncePerChangeWhoeverMadeIt) {
    const auto calibrated = profile(monitorUUID, "Calibrated.icc");
    FileColorProfilePlatform platform(root);
    int notices = 0;
    const auto token = platform.addProfileChangeObserver([&] { ++notices; });
    ASSERT_NE(token, 0u);

    // Through this object: delivered before the call returns.
    ASSERT_TRUE(platform.setCustomProfiles("mntr", ProfileRegistryUUID(monitorUUID),
                                           customDefault(ProfileRegistryFilePath{calibrated})));
    // No watcher is running, so the observer must have been called on this thread inside
    // setCustomProfiles; that is why a plain int is enough.
    EXPECT_EQ(notices, 1);
    platform.checkForProfileChanges();
    EXPECT_EQ(notices, 1) << "a change is delivered once";

    // By anyone else: seen on the next check.
    profile(panelUUID, "factory.icc");
    platform.checkForProfileChanges();
    EXPECT_EQ(notices, 2);
    std::filesystem::remove(root / monitorUUID / "default.json");
    platform.checkForProfileChanges();
    EXPECT_EQ(notices, 3);
    platform.checkForProfileChanges();
    EXPECT_EQ(notices, 3);

    platform.removeProfileChangeObserver(token);
    profile(panelUUID, "Second.icc");
    platform.checkForProfileChanges();
    // The new file is a real change, so the count stays at 3 because the observer was removed.
    EXPECT_EQ(notices, 3);
}

// Here the notice may come from another thread, so the count is kept under a mutex and the test
// waits for it.
TEST_F(FileColorProfilePlatformTest, WatcherDeliversChangesFromOtherWriters) {
    FileColorProfilePlatform platform(root);
    std::mutex mutex;
    std::condition_variable changed;
    int notices = 0;
    platform.addProfileChangeObserver([&] {
        std::lock_guard lock(mutex);
        ++notices;
        changed.notify_all();
    });
    ASSERT_TRUE(platform.startProfileChangeWatcher());

    // A new display folder, then a profile inside it.
    profile(panelUUID, "factory.icc");
    {
        std::unique_lock lock(mutex);
        // The predicate is tested before waiting, so a notice that came early is not lost. It asks
        // for at least one, as the new folder and the file in it may be told separately. The 20
        // seconds are a limit and are spent only on failure.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return notices >= 1; }));
    }
    // The observer uses mutex, changed and notices, which are destroyed before the platform
    // declared above them, so the watcher must stop while they still exist.
    platform.stopProfileChangeWatcher();
    EXPECT_THAT(entries(platform), ElementsAre("0B1C factory.icc FDC"));
}

// Separates two outcomes: a valid profile whose text is empty gives "", while something that is no
// readable profile gives nullopt.
TEST_F(FileColorProfilePlatformTest, ReadsDescriptionsWithLittleCMS) {
    FileColorProfilePlatform platform(root);
    const auto ascii = file("a.icc", iccProfile("Display P3"));
    const auto korean = file("k.icc", iccProfile("", true, u"색상 프로파일", "ko", "KR"));
    const auto empty = file("e.icc", iccProfile("", true, u""));
    // Longer than the 128-byte header, so it is not refused merely for being too short to hold
    // one.
    const auto junk = file("junk.icc", std::string(300, 'x'));

    EXPECT_EQ(platform.profileDescription({ascii.string()}), "Display P3");
    EXPECT_EQ(platform.profileDescription({korean.string()}), "색상 프로파일");
    EXPECT_EQ(platform.profileDescription({empty.string()}), "");
    EXPECT_EQ(platform.profileDescription({junk.string()}), std::nullopt);
    EXPECT_EQ(platform.profileDescription({(dir / "missing.icc").string()}), std::nullopt);
    EXPECT_EQ(platform.profileDescription({""}), std::nullopt);
    EXPECT_EQ(lcmsProfileDescription(dir.path()), std::nullopt) << "a folder";
}

TEST_F(FileColorProfilePlatformTest, AProfileSwappedForANamedPipeWhileItIsReadIsNeverWaitedOn) {
    // Another program puts a named pipe and the profile in turn where the profile is read: a
    // reader that looks at the path and then opens it by name meets the pipe sooner or later.
    const auto path = dir / "swapped.icc";
    ulvo::test::NamedPipeSwapper swapper(path, iccProfile("Swapped"));
    // Keeps the loop finite if the swaps come too slowly; the checks at the end then report that.
    constexpr int swappedReadsAtMost = 200000;
    ASSERT_TRUE(swapper.ready());
    struct SwappedReads {
        int described = 0;
        int refused = 0;
        int wrong = 0;
    };
    // The reads run under a guard that gives back nothing when they hang, so a blocked open
    // becomes a failed test and not a stuck test run.
    const auto reads = ulvo::test::resultWithoutHanging<SwappedReads>(
        [&] {
            SwappedReads seen;
            // Until the pipe and the file have taken turns many times and the file was read at
            // least once, however the two threads are scheduled.
            for (int call = 0; call < swappedReadsAtMost && (seen.described == 0 || swapper.swaps() < 500); ++call) {
                const auto description = lcmsProfileDescription(path);
                if (!description) {
                    // Meeting the pipe must end in a refusal. Refusals are counted but not
                    // required, since their number depends on how the two threads are scheduled.
                    ++seen.refused;
                } else if (*description == "Swapped") {
                    ++seen.described;
                } else {
                    ++seen.wrong;
                }
            }
            return seen;
        },
        {swapper.pipe()});
    ASSERT_TRUE(reads.has_value()) << "a read waited for a writer on the named pipe put in the profile's place";
    // Any other text would mean that a read mixed up or cut short what it found.
    EXPECT_EQ(reads->wrong, 0);
    // The profile itself is still read whenever it is the file there.
    EXPECT_GT(reads->described, 0);
    EXPECT_GE(swapper.swaps(), 500) << "the pipe and the file did not take turns often enough to show anything";
}

// The refused texts are, in order: lower case, no hyphens, one digit short, a last character that
// is not hexadecimal, a path of parent folders, and nothing.
TEST(CanonicalUUIDTextTest, AcceptsOnlyUpperCaseHyphenatedUUIDs) {
    EXPECT_TRUE(isCanonicalUUIDText(panelUUID));
    for (const char* text : {"0b1c2d3e-4f50-8172-9384-a5b6c7d8e9f0", "0B1C2D3E4F5081729384A5B6C7D8E9F0",
                             "0B1C2D3E-4F50-8172-9384-A5B6C7D8E9F", "0B1C2D3E-4F50-8172-9384-A5B6C7D8E9FG",
                             "../../../../../../../../../../../../..", ""})
        EXPECT_FALSE(isCanonicalUUIDText(text)) << text;
}

} // namespace
} // namespace ulvo::platform
