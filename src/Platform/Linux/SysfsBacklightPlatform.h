#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Shared/ReferenceCountedBacklightPlatform.h"

namespace ulvo::platform {

// Built-in brightness through the kernel's backlight devices,
// /sys/class/backlight/<device>/{brightness,max_brightness,type,device}.
//
// Devices: one per panel. A laptop often offers several devices for the one
// panel (an ACPI "firmware" device beside the GPU's "raw" one); listing them
// all would make the panel's backlight device ambiguous, so only one device per panel
// is listed, preferring "firmware", then "platform", then "raw" (then by
// name). A device belongs to the DRM connector its "device" link points to
// (card0-eDP-1 and the like); a device without such a link belongs to the
// machine's one connected built-in connector when there is exactly one.
// Devices whose max_brightness is not a positive number cannot be driven and
// are left out.
//
// The display-info dictionary holds the vendor, product and serial numbers of
// the panel's EDID (read from /sys/class/drm/<connector>/edid), so that the
// panel's display finds its backlight device; without a readable EDID it is empty.
//
// Handles stand for device names and stay the same for the life of the
// object; a device that went away is refused with noDevice.
//
// Brightness is brightness / max_brightness; a write stores the value scaled
// to max_brightness and rounded. The file belongs to root unless a udev rule or
// group says otherwise; a write it refuses (permission, or /sys mounted
// read-only) goes to the login manager, which sets the brightness for the user
// of the active session. When that fails too the write reports
// backlightPermissionDenied and accessProblem() says which file, why, and what
// the login manager answered, or, when no login manager answers on the bus at
// all, that the file itself must be made writable.
class SysfsBacklightPlatform final : public ReferenceCountedBacklightPlatform {
public:
    struct Folders {
        std::filesystem::path backlightClass = "/sys/class/backlight";
        std::filesystem::path drmClass = "/sys/class/drm";
    };

    // The code of a read or write refused by file permissions.
    static constexpr std::int32_t backlightPermissionDenied = BacklightResultCode::notPermitted;

    // Writes text to an existing file (never creating one); 0 or the errno
    // value of the failure.
    using FileWriter = std::function<int(const std::filesystem::path& path, const std::string& text)>;
    static int writeExistingFile(const std::filesystem::path& path, const std::string& text);

    // Sets the named device's raw level through the login manager; nothing when done, else why not
    // in the login manager's words. None: nobody else can write it.
    using LoginManagerWriter = std::function<std::optional<std::string>(const std::string& device, std::uint32_t raw)>;
    // Whether a login manager answers on the system bus at all; asked only after the writer
    // failed, to tell a refusal from nobody there. None: one is taken to answer.
    using LoginManagerPresence = std::function<bool()>;

    SysfsBacklightPlatform() : SysfsBacklightPlatform(Folders{}) {}
    explicit SysfsBacklightPlatform(Folders folders, FileWriter writer = writeExistingFile,
                                    LoginManagerWriter loginManager = nullptr,
                                    LoginManagerPresence loginManagerPresence = nullptr);

    BacklightListResult listBacklights() override;
    std::optional<nlohmann::json> displayInfo(BacklightHandle backlight, std::uint32_t options) override;
    FloatParameterResult getFloatParameter(BacklightHandle backlight, std::uint32_t options,
                                           std::string_view name) override;
    std::int32_t setFloatParameter(BacklightHandle backlight, std::uint32_t options, std::string_view name,
                                   float value) override;

    std::optional<AccessProblem> accessProblem(BacklightHandle backlight) override;

private:
    struct ListedDevice {
        std::string name;
        // The DRM connector folder of the panel, when known.
        std::optional<std::string> connector;
    };
    std::vector<ListedDevice> listDevices() const;
    std::optional<ListedDevice> listedDevice(const std::string& name) const;
    BacklightHandle handleFor(const std::string& name);
    std::optional<std::string> deviceName(BacklightHandle backlight) const;
    bool isPresent(BacklightHandle backlight) const override;

    Folders folders_;
    FileWriter writer_;
    LoginManagerWriter loginManager_;
    LoginManagerPresence loginManagerPresence_;
    mutable std::mutex mutex_;
    BacklightHandle nextHandle_ = 1;
    std::map<std::string, BacklightHandle> handlesByName_;
    std::map<BacklightHandle, std::string> namesByHandle_;
    std::map<BacklightHandle, AccessProblem> accessProblems_;
};

} // namespace ulvo::platform
