#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Sleeper.h"
#include "Platform/I2CPlatform.h"
#include "Platform/Linux/I2CBusAccess.h"
#include "Platform/Shared/DisplayConnection.h"

namespace ulvo::platform {

// I2C to monitors over the kernel's I2C buses (/dev/i2c-N).
//
// Connector path: a display's connector is the DRM connector the monitor
// is plugged into (/sys/class/drm/cardX-<connector>), found by comparing the
// EDID the window system reports with each connected connector's "edid"
// (when two connectors carry the same EDID, the connector names decide). It
// has one bus (bus 0): the I2C adapter its "ddc" link points to. Built-in
// panels have none, so nothing ever talks DDC/CI to a laptop panel.
//
// EDID-matched path: every /dev/i2c-N whose adapter carries plain I2C and
// answers an EDID (header and checksum) at chip 0x50 is a monitor bus, listed
// with its 128-byte base block. Adapters that only speak SMBus (the
// motherboard's, with memory modules at 0x50) are never probed.
//
// Identities are made up, stable for a bus and checked on every use:
//   bits 63-60  kind: 4 for a connector, 5 for a monitor bus;
//   bits 51-20  FNV-1a of the connector name (connector) or of the
//               adapter's name in /sys/class/i2c-dev/i2c-N/name (monitor bus);
//   bits 19-0   the bus number N.
// An id whose connector or adapter no longer matches is noDevice.
//
// A transaction opens the bus, addresses the chip and writes the data address
// followed by the bytes as one message; after the reply delay (waited out
// through the sleeper) it reads `length` bytes as a plain read. The data
// address of a read names the host side of the exchange (0x51 for DDC/CI) and
// is not sent. Errors: the bus cannot be found, noDevice; it cannot be opened
// for lack of permission or the chip address is held by a kernel driver,
// platformFailure (accessProblem() then says which and why); the write is not acknowledged, notAcknowledged; the read
// fails or comes back short, noReply.
class LinuxI2CPlatform final : public I2CPlatform {
public:
    struct Folders {
        std::filesystem::path sysfs = "/sys";
        std::filesystem::path dev = "/dev";
        // Where udev reads rules and systemd modules-load.d files, the one that wins first: the
        // administrator's, the run-time's, then the distribution's.
        std::vector<std::filesystem::path> udevRuleFolders = {"/etc/udev/rules.d", "/run/udev/rules.d",
                                                              "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};
        std::vector<std::filesystem::path> modulesLoadFolders = {"/etc/modules-load.d", "/run/modules-load.d",
                                                                 "/usr/lib/modules-load.d", "/lib/modules-load.d"};
        // The group database, read for whether an `i2c` group exists.
        std::filesystem::path groupFile = "/etc/group";
    };

    // The names Ulvo's access files are installed under.
    static constexpr const char* udevRuleName = "60-ulvo-i2c.rules";
    static constexpr const char* moduleFileName = "ulvo-i2c-dev.conf";

    // `sleeper` waits out a transfer's reply delay; without one nothing is waited.
    LinuxI2CPlatform(DisplayConnectionLookup displays, std::shared_ptr<I2CBusAccess> buses, std::shared_ptr<Sleeper> sleeper,
                     Folders folders);
    LinuxI2CPlatform(DisplayConnectionLookup displays, std::shared_ptr<I2CBusAccess> buses)
        : LinuxI2CPlatform(std::move(displays), std::move(buses), std::make_shared<SystemSleeper>(), Folders{}) {}

    I2CDisplayIdentityResult displayIdentity(std::uint32_t displayID) override;
    I2CConnectorResult connector(std::uint32_t displayID) override;
    I2CMonitorBusesResult monitorBuses() override;
    I2CTransferResult transfer(const I2CTarget& target, const I2CTransfer& transfer) override;

    // No /dev/i2c-* and no i2c-dev class in sysfs: i2c-dev is not loaded. A connected connector's
    // "ddc" bus without its /dev/i2c-N (or, the module loaded, no node at all): that device file is
    // missing. Otherwise the display adapters' buses are opened and the DDC/CI chip addressed: the
    // first refused for permission, or whose chip a kernel driver holds, is the problem. The
    // display adapters' buses are the connected connectors' "ddc" buses; without any, every bus
    // but the motherboard's SMBus adapters, which the shipped udev rule rightly leaves to root.
    // A problem whose remedy is the udev rule or the modules-load.d file says where those are
    // installed (the first of the folders that has one, unless an empty file or a link to
    // /dev/null there masks it) and whether an `i2c` group exists.
    std::optional<AccessProblem> accessProblem() override;

    static std::uint64_t connectorIdentity(const std::string& connectorFolderName, std::uint32_t bus);
    static std::uint64_t busIdentity(const std::string& adapterName, std::uint32_t bus);

    // The chip address at which monitors answer with their EDID.
    static constexpr std::uint8_t edidChipAddress = 0x50;
    // The chip address of a monitor's DDC/CI.
    static constexpr std::uint8_t ddcChipAddress = 0x37;

private:
    std::optional<std::uint32_t> busOf(const I2CTarget& target) const;
    std::string adapterName(std::uint32_t bus) const;
    std::filesystem::path deviceFile(std::uint32_t bus) const;
    AccessProblem withAccessFiles(AccessProblem problem) const;

    DisplayConnectionLookup displays_;
    std::shared_ptr<I2CBusAccess> buses_;
    std::shared_ptr<Sleeper> sleeper_;
    Folders folders_;
};

} // namespace ulvo::platform
