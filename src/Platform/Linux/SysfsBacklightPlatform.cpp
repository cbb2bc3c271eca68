/*
 * Reads and sets panel brightness through the files below folders_. The class folder is read
 * afresh for each listing, while the two handle maps only grow, so a handle can outlast its
 * device. listBacklights() comes first: it hands out the handles and takes the references that the
 * info, read and write methods check before turning a handle back into a device name. A write the
 * file refuses goes on to the login manager, and what came of it stays in accessProblems_ for
 * accessProblem(). mutex_ guards the maps.
 */
#include "Platform/Linux/SysfsBacklightPlatform.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Platform/Linux/DrmConnectors.h"
#include "Platform/Shared/Edid.h"

namespace ulvo::platform {

namespace {
// Accepts only text that is a whole decimal number once trimmed: "120" gives 120, while "12a", an
// empty line or a number too big for 64 bits gives nothing and EINVAL. `error` is written only on
// failure, so callers start it at 0.
std::optional<std::int64_t> readInteger(const std::filesystem::path& path, int* error = nullptr) {
    // Cleared so that a read failing without an errno is reported as EIO below, not as some
    // earlier call's error.
    errno = 0;
    const auto text = readSmallFile(path, 64);
    if (!text) {
        if (error) *error = errno ? errno : EIO;
        return std::nullopt;
    }
    const auto line = trimmedLine(*text);
    std::int64_t value = 0;
    const auto [end, parseError] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (line.empty() || parseError != std::errc() || end != line.data() + line.size()) {
        if (error) *error = EINVAL;
        return std::nullopt;
    }
    return value;
}

// The lower rank wins the panel. An unknown or unreadable type ranks last but is not dropped, so a
// panel's sole device is listed whatever its type.
int typeRank(const std::string& type) {
    if (type == "firmware") return 0;
    if (type == "platform") return 1;
    if (type == "raw") return 2;
    return 3;
}

bool isPermissionError(int error) {
    return error == EACCES || error == EPERM;
}

// A device can vanish between the folder check and the file access; these codes let the callers
// answer noDevice instead of a general error.
bool isGoneError(int error) {
    return error == ENOENT || error == ENODEV || error == ENXIO;
}

} // namespace

int SysfsBacklightPlatform::writeExistingFile(const std::filesystem::path& path, const std::string& text) {
    int fd;
    do {
        // Without O_CREAT a missing file fails with ENOENT and is not made.
        fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    std::size_t written = 0;
    // write() may take only part of the text, so each pass goes on from where the last one
    // stopped; an interrupted call is repeated.
    while (written < text.size()) {
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            // Saved first, since close() may change errno.
            const int error = errno;
            ::close(fd);
            return error;
        }
        written += static_cast<std::size_t>(count);
    }
    // close() can fail too, and its error then counts as the write's.
    return ::close(fd) == 0 ? 0 : errno;
}

SysfsBacklightPlatform::SysfsBacklightPlatform(Folders folders, FileWriter writer, LoginManagerWriter loginManager,
                                               LoginManagerPresence loginManagerPresence)
    : folders_(std::move(folders)), writer_(std::move(writer)), loginManager_(std::move(loginManager)),
      loginManagerPresence_(std::move(loginManagerPresence)) {}

// Tells how the last write that reached the writer ended. A call that setFloatParameter() turned
// away earlier, for a bad value say, leaves the older entry in place, and reading an entry does
// not clear it.
std::optional<AccessProblem> SysfsBacklightPlatform::accessProblem(BacklightHandle backlight) {
    std::lock_guard lock(mutex_);
    auto found = accessProblems_.find(backlight);
    if (found == accessProblems_.end()) return std::nullopt;
    return found->second;
}

// Gathers the usable devices, gives each a connector where one can be told, then sorts so that the
// preferred device of a panel comes first and the rest are skipped. With a "raw" and a "firmware"
// device both at card0-eDP-1, only the "firmware" one is returned.
std::vector<SysfsBacklightPlatform::ListedDevice> SysfsBacklightPlatform::listDevices() const {
    struct Candidate {
        std::string name;
        std::optional<std::string> connector;
        int rank = 0;
    };
    std::vector<Candidate> candidates;
    std::error_code ec;
    // The error_code forms do not throw: a missing folder gives an empty list, and a failure
    // midway keeps what was found so far.
    for (std::filesystem::directory_iterator it(folders_.backlightClass, ec), end; !ec && it != end; it.increment(ec)) {
        const auto folder = it->path();
        const auto maximum = readInteger(folder / "max_brightness");
        if (!maximum || *maximum <= 0) continue;
        Candidate candidate;
        candidate.name = folder.filename().string();
        candidate.rank = typeRank(trimmedLine(readSmallFile(folder / "type", 64).value_or("")));
        std::error_code linkError;
        const auto target = std::filesystem::read_symlink(folder / "device", linkError);
        if (!linkError) {
            // Only the link's last part counts: "../../card0-eDP-1" gives a connector, while a
            // link to the graphics card itself, such as "card0", has no dash and gives none.
            const auto targetName = target.filename().string();
            if (std::filesystem::exists(folders_.drmClass / targetName, linkError) &&
                targetName.rfind("card", 0) == 0 && targetName.find('-') != std::string::npos)
                candidate.connector = targetName;
        }
        candidates.push_back(std::move(candidate));
    }

    // Devices without a connector of their own belong to the one built-in panel.
    std::optional<std::string> builtinPanel;
    int builtinCount = 0;
    for (const auto& connector : readDrmConnectors(folders_.drmClass))
        if (connector.connected && isBuiltinConnectorName(connector.connectorName)) {
            ++builtinCount;
            builtinPanel = connector.name;
        }
    // With two connected built-in panels the loop leaves the name of the last one, which would be
    // a guess for a device without a link, so it is dropped.
    if (builtinCount != 1) builtinPanel.reset();
    for (auto& candidate : candidates)
        if (!candidate.connector) candidate.connector = builtinPanel;

    // Sorting by connector first puts one panel's devices side by side, which the comparison with
    // the previous entry below relies on. Rank and then name decide which of them leads and is
    // kept.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.connector != b.connector) return a.connector < b.connector;
        if (a.rank != b.rank) return a.rank < b.rank;
        return a.name < b.name;
    });
    std::vector<ListedDevice> listed;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // Devices with no panel at all are kept apart from each other: nothing
        // says they drive the same one.
        if (i > 0 && candidates[i].connector && candidates[i].connector == candidates[i - 1].connector) continue;
        listed.push_back({candidates[i].name, candidates[i].connector});
    }
    // Back to name order, which is also the order in which listBacklights() numbers new devices.
    std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return listed;
}

// Runs the whole listing again, so a device that exists but lost its panel to a preferred one is
// not found either.
std::optional<SysfsBacklightPlatform::ListedDevice> SysfsBacklightPlatform::listedDevice(
    const std::string& name) const {
    for (auto& device : listDevices())
        if (device.name == name) return device;
    return std::nullopt;
}

// Call with mutex_ held. The lookup by name gives a device that went away and came back its old
// handle; both maps are written together so that they stay each other's inverse.
BacklightHandle SysfsBacklightPlatform::handleFor(const std::string& name) {
    auto found = handlesByName_.find(name);
    if (found != handlesByName_.end()) return found->second;
    const auto handle = nextHandle_++;
    handlesByName_[name] = handle;
    namesByHandle_[handle] = name;
    return handle;
}

// Takes mutex_ itself, which is not recursive, so it must not be called with the lock held. The
// name is returned as a copy and stays valid after the lock is released.
std::optional<std::string> SysfsBacklightPlatform::deviceName(BacklightHandle backlight) const {
    std::lock_guard lock(mutex_);
    auto found = namesByHandle_.find(backlight);
    if (found == namesByHandle_.end()) return std::nullopt;
    return found->second;
}

// Stricter than the folder check in the read and write methods: the device must also still be the
// one listed for its panel.
bool SysfsBacklightPlatform::isPresent(BacklightHandle backlight) const {
    const auto name = deviceName(backlight);
    return name && listedDevice(*name);
}

BacklightListResult SysfsBacklightPlatform::listBacklights() {
    BacklightListResult result;
    std::error_code ec;
    if (!std::filesystem::is_directory(folders_.backlightClass, ec)) return result;
    // The files are read before the lock is taken, so a slow listing does not hold up deviceName()
    // or accessProblem().
    const auto devices = listDevices();
    std::lock_guard lock(mutex_);
    for (const auto& device : devices) {
        const auto handle = handleFor(device.name);
        // Taken anew on each listing; the info, read and write methods refuse a handle for which
        // holds() is false.
        references().take(handle);
        result.backlights.push_back(handle);
    }
    return result;
}

std::optional<nlohmann::json> SysfsBacklightPlatform::displayInfo(BacklightHandle backlight, std::uint32_t) {
    if (!references().holds(backlight)) return std::nullopt;
    const auto name = deviceName(backlight);
    if (!name) return std::nullopt;
    const auto device = listedDevice(*name);
    if (!device) return std::nullopt;
    // The device is known to exist from here on, so a missing connector or EDID gives an empty
    // object, whereas an unknown or vanished device gave nothing.
    auto info = nlohmann::json::object();
    if (device->connector)
        if (const auto bytes = readSmallFile(folders_.drmClass / *device->connector / "edid"))
            if (const auto edid =
                    parseEdid(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()))) {
                info[std::string(displayVendorIDKey)] = edid->vendorNumber;
                info[std::string(displayProductIDKey)] = edid->productCode;
                info[std::string(displaySerialNumberKey)] = edid->identitySerialNumber();
            }
    return info;
}

FloatParameterResult SysfsBacklightPlatform::getFloatParameter(BacklightHandle backlight, std::uint32_t,
                                                               std::string_view name) {
    if (!references().holds(backlight)) return {BacklightResultCode::badArgument, 0};
    const auto device = deviceName(backlight);
    if (!device) return {BacklightResultCode::badArgument, 0};
    const auto folder = folders_.backlightClass / *device;
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) return {BacklightResultCode::noDevice, 0};
    if (name != backlightBrightnessParameter) return {BacklightResultCode::unsupported, 0};
    int error = 0;
    const auto maximum = readInteger(folder / "max_brightness", &error);
    // Read only once the maximum is known, so `error` belongs to the first read that failed.
    const auto level = maximum ? readInteger(folder / "brightness", &error) : std::nullopt;
    if (!maximum || !level) {
        if (isPermissionError(error)) return {backlightPermissionDenied, 0};
        if (isGoneError(error)) return {BacklightResultCode::noDevice, 0};
        return {BacklightResultCode::error, 0};
    }
    if (*maximum <= 0) return {BacklightResultCode::error, 0};
    // A level of 300 with a maximum of 400 gives 0.75; a level outside the range is held to 0 or
    // 1.
    const double ratio = std::clamp(static_cast<double>(*level) / static_cast<double>(*maximum), 0.0, 1.0);
    return {BacklightResultCode::success, static_cast<float>(ratio)};
}

std::int32_t SysfsBacklightPlatform::setFloatParameter(BacklightHandle backlight, std::uint32_t, std::string_view name,
                                                       float value) {
    if (!references().holds(backlight)) return BacklightResultCode::badArgument;
    const auto device = deviceName(backlight);
    if (!device) return BacklightResultCode::badArgument;
    const auto folder = folders_.backlightClass / *device;
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) return BacklightResultCode::noDevice;
    if (name != backlightBrightnessParameter) return BacklightResultCode::unsupported;
    // Checked before the scaling: clamp lets NaN through, and llround has no defined result for
    // it.
    if (!std::isfinite(value)) return BacklightResultCode::badArgument;
    int error = 0;
    const auto maximum = readInteger(folder / "max_brightness", &error);
    if (!maximum) return isGoneError(error) ? BacklightResultCode::noDevice : BacklightResultCode::error;
    if (*maximum <= 0) return BacklightResultCode::error;
    const double level = std::clamp(static_cast<double>(value), 0.0, 1.0);
    // Halves round away from zero: 0.5 with a maximum of 255 is 127.5 and is written as 128.
    const auto raw = static_cast<std::int64_t>(std::llround(level * static_cast<double>(*maximum)));
    const auto file = folder / "brightness";
    // A missing writer counts as EIO, which is no refusal, so the login manager is not asked in
    // that case.
    error = writer_ ? writer_(file, std::to_string(raw) + "\n") : EIO;
    std::optional<AccessProblem> problem;
    if (isPermissionError(error) || error == EROFS) {
        problem = AccessProblem{error == EROFS ? AccessProblemKind::readOnly : AccessProblemKind::permissionDenied,
                                file.string(), AccessRemedy::runInDesktopSession, std::nullopt};
        if (loginManager_) {
            // The login manager takes 32 bits, so a larger raw level is capped; it cannot be
            // negative, as both factors were checked.
            problem->detail =
                loginManager_(*device, static_cast<std::uint32_t>(std::min<std::int64_t>(raw, UINT32_MAX)));
            if (!problem->detail) {
                // The login manager did the write: clearing both makes the call succeed below and
                // erases any older problem of this handle.
                problem.reset();
                error = 0;
            } else if (loginManagerPresence_ && !loginManagerPresence_()) {
                // Nobody to ask: the bus's own error says nothing the user can act on. A file the
                // user may not write can be made writable; a read-only /sys belongs to a
                // container or sandbox, whose desktop session outside has a login manager.
                problem->detail.reset();
                if (problem->kind == AccessProblemKind::permissionDenied)
                    problem->remedy = AccessRemedy::makeBacklightWritable;
            }
        }
    }
    {
        // Locked only now, so that neither the file write nor the login manager's answer is waited
        // for under the lock.
        std::lock_guard lock(mutex_);
        if (problem)
            accessProblems_[backlight] = *problem;
        else
            accessProblems_.erase(backlight);
    }
    if (error == 0) return BacklightResultCode::success;
    // Tested before the errno cases because `error` still holds the file's refusal, and EROFS
    // would otherwise end as a general error.
    if (problem) return backlightPermissionDenied;
    if (isGoneError(error)) return BacklightResultCode::noDevice;
    if (error == EINVAL) return BacklightResultCode::badArgument;
    return BacklightResultCode::error;
}

} // namespace ulvo::platform
