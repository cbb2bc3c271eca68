#pragma once

#include <optional>
#include <string>
#include <utility>

namespace ulvo::platform {

// Why a device file of the hardware could not be used although the hardware may well be there.
enum class AccessProblemKind {
    // The file exists, but this user may not open it (EACCES, EPERM).
    permissionDenied,
    // The file lies on a file system mounted read-only (EROFS): a container or sandbox.
    readOnly,
    // No /dev/i2c-* exists at all: the i2c-dev module that makes them is not loaded.
    i2cModuleNotLoaded,
    // Other /dev/i2c-* exist, but not the one of the bus the monitor is on (a /dev that udev did
    // not fill, or a container or sandbox that was given only some device files).
    busNodeMissing,
    // The bus opened, but a kernel driver holds the monitor's address (EBUSY).
    heldByKernelDriver,
};

// The one thing the user can do about it.
enum class AccessRemedy {
    // Apply the udev rule installed with the program (or install it), or join the i2c group where
    // there is one; log in again.
    applyUdevRuleOrJoinI2CGroup,
    // Load i2c-dev now (modprobe); the installed modules-load.d file loads it at boot.
    loadI2CDevModule,
    // Make the missing device file again (modprobe, udevadm trigger), or pass it into the
    // container or sandbox the program runs in.
    recreateBusNode,
    // Unload the kernel driver that claims the monitor (ddcci and its backlight driver).
    unloadKernelDriver,
    // The file cannot be written and the login manager would not write it either: run the program
    // inside the user's own desktop session, where the login manager sets the brightness.
    runInDesktopSession,
    // The file cannot be written and no login manager answers on the system bus to write it
    // instead: without one the file itself must be made writable (a udev rule for the backlight
    // that lets the video group write it, and membership in that group).
    makeBacklightWritable,
};

// A hardware access that failed for a reason the user can mend: which file, why, and what to do.
// Made by the platform layer; the layers above turn it into words.
struct AccessProblem {
    AccessProblem() = default;
    AccessProblem(AccessProblemKind kind, std::string path, AccessRemedy remedy,
                  std::optional<std::string> detail = std::nullopt)
        : kind(kind), path(std::move(path)), remedy(remedy), detail(std::move(detail)) {}

    AccessProblemKind kind = AccessProblemKind::permissionDenied;
    // The file that could not be opened or written ("/dev/i2c-*" when none exists).
    std::string path;
    AccessRemedy remedy = AccessRemedy::applyUdevRuleOrJoinI2CGroup;
    // What another party said about it (the login manager's refusal), when there is such a party.
    std::optional<std::string> detail;
    // For the I2C buses: Ulvo's udev rule and modules-load.d file where udev and systemd read them
    // (their full paths; nothing where they are not installed, as for a build that never installed
    // them or installed them under /usr/local), and whether this system has an `i2c` group.
    std::optional<std::string> installedUdevRule;
    std::optional<std::string> installedModuleFile;
    bool i2cGroupExists = false;

    bool operator==(const AccessProblem&) const = default;
};

} // namespace ulvo::platform
