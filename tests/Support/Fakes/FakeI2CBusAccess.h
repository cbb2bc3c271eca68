/*
 * Scripts I2C buses for tests. Opening finds a bus by its device file name and yields a connection
 * that refers to the map entry itself, so script changes made later still reach it. The chip
 * selected on a connection decides what its following writes and reads return, and failures come
 * back as errno values with 0 for success.
 */
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Platform/Linux/I2CBusAccess.h"

namespace ulvo::test {

// Buses in memory: what each chip answers, what was written, which errors to give.
struct FakeI2CBus {
    bool plainI2C = true;
    int openError = 0;
    std::map<std::uint8_t, std::vector<std::uint8_t>> answers; // by chip
    std::map<std::uint8_t, int> chipErrors;                    // selectChip
    std::map<std::uint8_t, int> writeErrors;                   // by chip
    std::map<std::uint8_t, int> readErrors;                    // by chip
};

struct FakeI2CBusLog {
    std::vector<std::string> events;
};

// The kernel's I2C buses in memory, by device file name; every open, chip selection, write and
// read is written down in `log` in order.
class FakeI2CBusAccess final : public platform::I2CBusAccess {
public:
    std::map<std::string, FakeI2CBus> buses; // by device file name
    std::shared_ptr<FakeI2CBusLog> log = std::make_shared<FakeI2CBusLog>();

    platform::I2CBusOpenResult open(const std::filesystem::path& device) override {
        // Logged before the lookup, so failed opens show up too; /dev/i2c-4 is looked up as
        // "i2c-4".
        log->events.push_back("open " + device.filename().string());
        auto found = buses.find(device.filename().string());
        if (found == buses.end()) return {nullptr, ENOENT};
        if (found->second.openError) return {nullptr, found->second.openError};
        return {std::make_unique<Connection>(found->second, log), 0};
    }

private:
    class Connection final : public platform::I2CBusConnection {
    public:
        Connection(FakeI2CBus& bus, std::shared_ptr<FakeI2CBusLog> log) : bus_(bus), log_(std::move(log)) {}
        bool supportsPlainI2C() override { return bus_.plainI2C; }
        int selectChip(std::uint8_t chip) override {
            log_->events.push_back("chip " + std::to_string(chip));
            // Kept even when the selection reports an error, so later transfers still go to this
            // chip.
            chip_ = chip;
            return bus_.chipErrors.count(chip) ? bus_.chipErrors[chip] : 0;
        }
        int write(std::span<const std::uint8_t> bytes) override {
            std::string text = "write";
            for (auto byte : bytes) text += " " + std::to_string(byte);
            log_->events.push_back(text);
            // A scripted entry wins, even one of 0; otherwise a chip absent from `answers` gives
            // ENXIO.
            return bus_.writeErrors.count(chip_) ? bus_.writeErrors[chip_] : (bus_.answers.count(chip_) ? 0 : ENXIO);
        }
        int read(std::span<std::uint8_t> buffer) override {
            log_->events.push_back("read " + std::to_string(buffer.size()));
            if (bus_.readErrors.count(chip_)) return bus_.readErrors[chip_];
            auto found = bus_.answers.find(chip_);
            if (found == bus_.answers.end()) return ENXIO;
            // No short reads: 3 stored bytes for a buffer of 4 give EIO and leave the buffer
            // untouched. Each read starts again at the first stored byte.
            if (found->second.size() < buffer.size()) return EIO;
            std::copy_n(found->second.begin(), buffer.size(), buffer.begin());
            return 0;
        }

    private:
        // Points into `buses`, so the entry must outlive the connection.
        FakeI2CBus& bus_;
        std::shared_ptr<FakeI2CBusLog> log_;
        std::uint8_t chip_ = 0;
    };
};

} // namespace ulvo::test
