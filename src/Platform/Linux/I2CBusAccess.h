#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace ulvo::platform {

// One open I2C bus. Every operation returns 0 or the errno value of the
// failure.
class I2CBusConnection {
public:
    virtual ~I2CBusConnection() = default;
    // True when the adapter carries plain I2C messages (not just SMBus
    // commands); only such buses can carry DDC/CI and EDID reads.
    virtual bool supportsPlainI2C() = 0;
    // Addresses the following reads and writes to the 7-bit chip address.
    virtual int selectChip(std::uint8_t chipAddress) = 0;
    virtual int write(std::span<const std::uint8_t> bytes) = 0;
    // Fills the whole buffer; a short read is EIO.
    virtual int read(std::span<std::uint8_t> buffer) = 0;
};

struct I2CBusOpenResult {
    std::unique_ptr<I2CBusConnection> connection;
    int error = 0;
};

// Opens I2C bus device files. The production implementation drives
// /dev/i2c-N with the kernel's i2c-dev interface; tests give fake buses.
class I2CBusAccess {
public:
    virtual ~I2CBusAccess() = default;
    virtual I2CBusOpenResult open(const std::filesystem::path& device) = 0;
};

// i2c-dev: I2C_FUNCS, I2C_SLAVE (never forcing an address a kernel driver
// holds), and plain read() and write() calls.
class DevI2CBusAccess final : public I2CBusAccess {
public:
    I2CBusOpenResult open(const std::filesystem::path& device) override;
};

} // namespace ulvo::platform
