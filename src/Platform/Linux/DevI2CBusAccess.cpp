/*
 * Opens a Linux I2C bus device and exchanges plain messages with a chip on it. The opened
 * descriptor passes to a connection object, which closes it when destroyed. The chip has to be
 * selected before reading or writing, since those calls carry no address. Failures come back as
 * errno values, 0 meaning success.
 */
#include <cerrno>
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "Platform/Linux/I2CBusAccess.h"

namespace ulvo::platform {

namespace {
class DevI2CBusConnection final : public I2CBusConnection {
public:
    explicit DevI2CBusConnection(int fd) : fd_(fd) {}
    ~DevI2CBusConnection() override { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    DevI2CBusConnection(const DevI2CBusConnection&) = delete;
    DevI2CBusConnection& operator=(const DevI2CBusConnection&) = delete;

    bool supportsPlainI2C() override {
        unsigned long functions = 0;
        // A bus that does not answer the query counts as one without plain I2C.
        if (::ioctl(fd_, I2C_FUNCS, &functions) != 0) return false;
        return (functions & I2C_FUNC_I2C) != 0;
    }

    int selectChip(std::uint8_t chipAddress) override {
        if (::ioctl(fd_, I2C_SLAVE, static_cast<unsigned long>(chipAddress)) != 0) return errno;
        return 0;
    }

    int write(std::span<const std::uint8_t> bytes) override {
        for (;;) {
            const ssize_t count = ::write(fd_, bytes.data(), bytes.size());
            if (count < 0 && errno == EINTR) continue;
            if (count < 0) return errno;
            // One message: the bus either carried all of it or none.
            return static_cast<std::size_t>(count) == bytes.size() ? 0 : EIO;
        }
    }

    int read(std::span<std::uint8_t> buffer) override {
        for (;;) {
            const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
            // A signal that arrives before any data only restarts the call.
            if (count < 0 && errno == EINTR) continue;
            if (count < 0) return errno;
            // Fewer bytes than asked for become EIO, so 0 means the whole buffer was filled.
            return static_cast<std::size_t>(count) == buffer.size() ? 0 : EIO;
        }
    }

private:
    int fd_;
};
} // namespace

I2CBusOpenResult DevI2CBusAccess::open(const std::filesystem::path& device) {
    int fd;
    do {
        fd = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return {nullptr, errno};
    return {std::make_unique<DevI2CBusConnection>(fd), 0};
}

} // namespace ulvo::platform
