/*
 * Answers display queries from a list that a test fills in, and records the changes asked for
 * without carrying them out. Queries by id look the display up in `displays` at each call, so an
 * edit to that list shows in the next answer. Mode switches and origin configurations leave the
 * list as it is: they append to a record and return the result code the test has set. Mode reads
 * go to a log of their own behind a mutex, and modeReads() hands out a copy. Reconfiguration
 * callbacks are neither kept nor called.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/DisplayPlatform.h"

namespace ulvo::test {

// One display of the fake platform.
struct FakeDisplay {
    platform::DisplayID id = 0;
    std::uint32_t vendor = 0;
    std::uint32_t model = 0;
    std::uint32_t serial = 0;
    bool isMain = false;
    bool isBuiltin = false;
    platform::PlatformRect bounds;
    std::optional<platform::DisplayMode> currentMode;
    // Nothing: the mode list cannot be read.
    std::optional<std::vector<platform::DisplayMode>> modes = std::vector<platform::DisplayMode>{};
    // Empty: the platform names no port for it.
    std::string connector;
};

// Leaves the current mode unset, the mode list empty but readable, and the connector empty; a test
// that needs them sets them on the returned value.
inline FakeDisplay fakeDisplay(platform::DisplayID id, std::uint32_t vendor, std::uint32_t model, std::uint32_t serial,
                               bool isMain, bool isBuiltin, platform::PlatformRect bounds = {}) {
    FakeDisplay display;
    display.id = id;
    display.vendor = vendor;
    display.model = model;
    display.serial = serial;
    display.isMain = isMain;
    display.isBuiltin = isBuiltin;
    display.bounds = bounds;
    return display;
}

// The values are passed on by position, so their order here has to match the order of the fields
// in platform::DisplayMode.
inline platform::DisplayMode platformMode(std::int32_t id, std::int64_t width, std::int64_t height,
                                          std::int64_t pixelWidth, std::int64_t pixelHeight, double refreshRate,
                                          std::uint32_t driverFlags = 3) {
    return {id, width, height, pixelWidth, pixelHeight, refreshRate, driverFlags};
}

// Display services in memory, logging the calls that read displays and modes.
class FakeDisplayPlatform final : public platform::DisplayPlatform {
public:
    // Any value but 0 makes activeDisplayList() report it with an empty list, while queries by id
    // still answer from `displays`.
    std::int32_t listError = 0;
    std::vector<FakeDisplay> displays;
    // Independent of `displays`: a display added there gets no screen description unless the test
    // adds one here too.
    std::vector<platform::ScreenDescription> screenList;
    std::int32_t setModeResult = 0;
    // Each display's UUID; a display not listed has none.
    std::map<platform::DisplayID, std::string> uuids;
    // Holds every switch asked for, including those answered with an error through
    // `setModeResult`.
    std::vector<std::pair<platform::DisplayID, platform::DisplayMode>> modeSwitches;

    // "currentMode <n>", "allModes <n> <duplicates?>" for every mode read.
    std::vector<std::string> modeReads() const {
        std::lock_guard guard(mutex_);
        return modeReads_;
    }

    platform::DisplayListResult activeDisplayList() override {
        platform::DisplayListResult result;
        result.error = listError;
        if (listError == 0) {
            for (const auto& display : displays) result.displays.push_back(display.id);
        }
        return result;
    }
    // An id that is not in `displays` gives 0 here and in the two number queries below, the same
    // as a display whose fields were left at their defaults.
    std::uint32_t vendorNumber(platform::DisplayID id) override { return find(id) ? find(id)->vendor : 0; }
    std::uint32_t modelNumber(platform::DisplayID id) override { return find(id) ? find(id)->model : 0; }
    std::uint32_t serialNumber(platform::DisplayID id) override { return find(id) ? find(id)->serial : 0; }
    bool isMain(platform::DisplayID id) override { return find(id) && find(id)->isMain; }
    bool isBuiltin(platform::DisplayID id) override { return find(id) && find(id)->isBuiltin; }
    std::optional<std::string> connectorName(platform::DisplayID id) override {
        if (!find(id) || find(id)->connector.empty()) return std::nullopt;
        return find(id)->connector;
    }
    platform::PlatformRect bounds(platform::DisplayID id) override {
        return find(id) ? find(id)->bounds : platform::PlatformRect{};
    }
    // Looks only in `uuids`, never in `displays`, so an id can have a UUID here without being an
    // active display.
    std::optional<std::string> displayUUID(platform::DisplayID id) override {
        const auto found = uuids.find(id);
        if (found == uuids.end()) return std::nullopt;
        return found->second;
    }
    std::optional<std::string> colorSpaceName(platform::DisplayID) override { return std::nullopt; }

    std::optional<platform::DisplayMode> currentMode(platform::DisplayID id) override {
        // Logged before the lookup, so a read of an unknown id is recorded as well.
        log("currentMode " + std::to_string(id));
        return find(id) ? find(id)->currentMode : std::nullopt;
    }
    std::optional<std::vector<platform::DisplayMode>> allModes(platform::DisplayID id, bool duplicates) override {
        log("allModes " + std::to_string(id) + (duplicates ? " with duplicates" : " without duplicates"));
        // `duplicates` changes only the log entry; the same list comes back either way. Nothing is
        // returned both for an unknown id and for a display whose `modes` is unset, whereas a
        // display with an empty list returns that empty list.
        return find(id) ? find(id)->modes : std::nullopt;
    }
    // Does not touch the display's `currentMode`, so a later read still gives the old mode unless
    // the test changes it.
    std::int32_t setMode(platform::DisplayID id, const platform::DisplayMode& mode) override {
        modeSwitches.emplace_back(id, mode);
        return setModeResult;
    }

    // ---- Origin configuration ----
    // What each configuration call answers (not implemented unless a test says otherwise) and the
    // handle begin hands out; every call is logged in `configurationCalls` as "begin",
    // "configure <ref> <display> <x> <y>", "complete <ref> <option>" or "cancel <ref>".
    std::int32_t beginConfigurationResult = 1006;
    platform::DisplayConfigurationRef beginConfigurationHandle = 7;
    std::int32_t configureOriginResult = 1006;
    std::int32_t completeConfigurationResult = 1006;
    std::int32_t cancelConfigurationResult = 1006;
    std::vector<std::string> configurationCalls;

    // The handle is written even when the result is an error, so a caller has to go by the result
    // and not by the handle.
    std::int32_t beginConfiguration(platform::DisplayConfigurationRef* configuration) override {
        configurationCalls.push_back("begin");
        *configuration = beginConfigurationHandle;
        return beginConfigurationResult;
    }
    std::int32_t configureOrigin(platform::DisplayConfigurationRef configuration, platform::DisplayID display,
                                 std::int32_t x, std::int32_t y) override {
        // With the default handle, moving display 2 to (-1920, 0) is logged as "configure 7 2
        // -1920 0". The handle is logged as received, not checked against the one handed out.
        configurationCalls.push_back("configure " + std::to_string(configuration) + " " + std::to_string(display) +
                                     " " + std::to_string(x) + " " + std::to_string(y));
        return configureOriginResult;
    }
    std::int32_t completeConfiguration(platform::DisplayConfigurationRef configuration,
                                       platform::DisplayConfigureOption option) override {
        // The option is logged as its underlying number, since std::to_string does not take a
        // scoped enum.
        configurationCalls.push_back("complete " + std::to_string(configuration) + " " +
                                     std::to_string(static_cast<std::uint32_t>(option)));
        return completeConfigurationResult;
    }
    std::int32_t cancelConfiguration(platform::DisplayConfigurationRef configuration) override {
        configurationCalls.push_back("cancel " + std::to_string(configuration));
        return cancelConfigurationResult;
    }

    std::vector<platform::ScreenDescription> screens() override { return screenList; }
    std::optional<platform::PlatformPoint> cursorLocation() override { return std::nullopt; }

    // The callback is dropped and the answer is fixed, so a test cannot trigger a reconfiguration
    // through this fake.
    platform::ReconfigurationRegistration registerReconfigurationCallback(platform::ReconfigurationCallback) override {
        return {1006, 0};
    }
    std::int32_t removeReconfigurationCallback(platform::ReconfigurationCallbackToken) override { return 1006; }
    void checkForReconfiguration() override {}
    bool startReconfigurationWatcher() override { return false; }
    void stopReconfigurationWatcher() override {}

private:
    // Returns the first display with this id, or null when there is none. The pointer leads into
    // `displays` and holds only until that vector changes, which is why callers look up again
    // rather than keep it. If two entries share an id, the list of active displays names both but
    // queries see only the first.
    const FakeDisplay* find(platform::DisplayID id) const {
        const auto found = std::find_if(displays.begin(), displays.end(), [&](const auto& d) { return d.id == id; });
        return found == displays.end() ? nullptr : &*found;
    }
    void log(std::string call) {
        std::lock_guard guard(mutex_);
        modeReads_.push_back(std::move(call));
    }

    // Guards `modeReads_` alone; the public fields and the other records are accessed without it.
    mutable std::mutex mutex_;
    std::vector<std::string> modeReads_;
};

} // namespace ulvo::test
