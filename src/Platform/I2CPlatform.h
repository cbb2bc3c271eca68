#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "Platform/AccessProblem.h"

namespace ulvo::platform {

// Outcome of an I2C operation as a signed 32-bit code: 0 is success, the named
// failures are negative, and a bus that fails a write may report a code of its
// own, which is passed through unchanged (so any non-zero code is a failure).
enum class I2CResultCode : std::int32_t {
    success = 0,
    // No such display, connector, bus or monitor bus, or its monitor is gone.
    noDevice = -1,
    // Nothing at the chip or data address acknowledged the transfer.
    notAcknowledged = -2,
    // The device did not answer the read.
    noReply = -3,
    // A required argument is missing or out of range.
    invalidArgument = -4,
    // The platform behind the interface could not be used.
    platformFailure = -5,
};

constexpr std::int32_t rawValue(I2CResultCode code) {
    return static_cast<std::int32_t>(code);
}

std::optional<I2CResultCode> i2cResultCodeFromRawValue(std::int32_t rawValue);

// The largest number of bytes one write or read may carry.
inline constexpr std::uint32_t maximumI2CTransferLength = 256;

// How the display list reports a display's identity.
struct I2CDisplayIdentity {
    std::uint32_t displayID = 0;
    bool builtin = false;
    std::uint32_t vendorNumber = 0;
    std::uint32_t modelNumber = 0;
    std::uint32_t serialNumber = 0;
    bool operator==(const I2CDisplayIdentity&) const = default;
};

// A display's connector with the I2C buses it drives.
struct I2CConnector {
    std::uint64_t hardwareIdentity = 0;
    std::uint32_t busCount = 0;
    bool operator==(const I2CConnector&) const = default;
};

// An I2C bus that carries a monitor's I2C and is matched to its display by the
// EDID it reports.
struct I2CMonitorBus {
    std::uint64_t hardwareIdentity = 0;
    std::vector<std::uint8_t> edid;
    bool operator==(const I2CMonitorBus&) const = default;
};

// One bus of a connector, counted from 0.
struct I2CBusAddress {
    std::uint64_t connectorIdentity = 0;
    std::uint32_t bus = 0;
    bool operator==(const I2CBusAddress&) const = default;
};

struct I2CMonitorBusAddress {
    std::uint64_t hardwareIdentity = 0;
    bool operator==(const I2CMonitorBusAddress&) const = default;
};

using I2CTarget = std::variant<I2CBusAddress, I2CMonitorBusAddress>;

// A write of `bytes` to the device at the 7-bit `chipAddress`; on the wire the
// data address travels as the first byte after the chip address.
struct I2CWriteRequest {
    std::uint8_t chipAddress = 0;
    std::uint8_t dataAddress = 0;
    std::vector<std::uint8_t> bytes;
    bool operator==(const I2CWriteRequest&) const = default;
};

// A read of `length` bytes from the device at the 7-bit `chipAddress`.
struct I2CReadRequest {
    std::uint8_t chipAddress = 0;
    std::uint8_t dataAddress = 0;
    std::uint32_t length = 0;
    bool operator==(const I2CReadRequest&) const = default;
};

// One transaction: an optional write, then (after at least `replyDelaySeconds`)
// an optional read. The read is skipped when the write fails.
struct I2CTransfer {
    std::optional<I2CWriteRequest> write;
    double replyDelaySeconds = 0;
    std::optional<I2CReadRequest> read;
    bool operator==(const I2CTransfer&) const = default;
};

struct I2CReadResult {
    std::int32_t code = 0;
    std::vector<std::uint8_t> bytes;
    bool operator==(const I2CReadResult&) const = default;
};

// `writeCode` is the outcome of reaching the device and of the write: a
// transaction that cannot start (no such device, bad arguments, the platform
// failing) reports it here whether or not it had a write. `readCode` and
// `bytes` are the read's (0 and empty when there was none or the write failed).
struct I2CTransferResult {
    std::int32_t writeCode = 0;
    std::int32_t readCode = 0;
    std::vector<std::uint8_t> bytes;
    bool operator==(const I2CTransferResult&) const = default;
};

struct I2CDisplayIdentityResult {
    std::int32_t code = 0;
    I2CDisplayIdentity identity;
    bool operator==(const I2CDisplayIdentityResult&) const = default;
};

struct I2CConnectorResult {
    std::int32_t code = 0;
    I2CConnector connector;
    bool operator==(const I2CConnectorResult&) const = default;
};

struct I2CMonitorBusesResult {
    std::int32_t code = 0;
    std::vector<I2CMonitorBus> monitorBuses;
    bool operator==(const I2CMonitorBusesResult&) const = default;
};

// The I2C side of the platform: where each display's monitor can be reached
// and one transaction with it. Operations block the calling thread for the
// bus traffic; implementations may be called from any thread.
class I2CPlatform {
public:
    virtual ~I2CPlatform() = default;

    // The identity of an active display; noDevice when there is none.
    virtual I2CDisplayIdentityResult displayIdentity(std::uint32_t displayID) = 0;

    // The display's connector; noDevice when the display has none.
    virtual I2CConnectorResult connector(std::uint32_t displayID) = 0;

    // Every monitor bus that carries a connected monitor's I2C, with its EDID.
    virtual I2CMonitorBusesResult monitorBuses() = 0;

    virtual I2CTransferResult transfer(const I2CTarget& target, const I2CTransfer& transfer) = 0;

    // When monitors cannot be reached, whether the reason is this user's access to the buses
    // (and which file, and what to do); nothing when access is not the problem or the platform
    // has no such notion. Asked after a failure, never on the hot path: it may open device files.
    virtual std::optional<AccessProblem> accessProblem() { return std::nullopt; }

    std::int32_t write(const I2CTarget& target, const I2CWriteRequest& request);
    I2CReadResult read(const I2CTarget& target, const I2CReadRequest& request);
};

// The implementation that backs the C interface in this process. Until one is installed (or
// after nothing is installed) the C interface reaches no monitor: every call answers
// platformFailure. The simulated world is used only where a process installs it.
void installI2CPlatform(std::shared_ptr<I2CPlatform> platform);
std::shared_ptr<I2CPlatform> installedI2CPlatform();

} // namespace ulvo::platform
