#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/I2CPlatform.h"
#include "Platform/Simulated/SimulatedI2CPlatform.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Platform/ulvo_i2c.h"
#include "DDCCI/DDCCI.h"
#include "Support/Fakes/FakeI2CPlatform.h"
#include "Support/Fakes/FakeSleeper.h"
#include "Support/SimulatedI2CWorld.h"
#include "Support/TempDir.h"

namespace ulvo::test {

inline std::string hexBytes(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (auto byte : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        if (!text.empty()) text += ' ';
        text += digits;
    }
    return text;
}

// A transfer as it goes over the wire, e.g. "bus 0: 6E 51 82 01 10 AC | 40 ms
// | 6F 51 x11 -> 6E 88 ...": the 8-bit write address, the data address and
// the bytes; the reply delay; the 8-bit read address, the data address and
// the length, with what came back.
inline std::string describe(const FakeI2CPlatform::Transfer& recorded) {
    std::string text;
    if (const auto* bus = std::get_if<platform::I2CBusAddress>(&recorded.target))
        text = "bus " + std::to_string(bus->bus) + ":";
    else
        text = "monitorBus:";
    const auto& transfer = recorded.transfer;
    if (transfer.write) {
        text +=
            " " + hexBytes({static_cast<std::uint8_t>(transfer.write->chipAddress << 1), transfer.write->dataAddress});
        if (!transfer.write->bytes.empty()) text += " " + hexBytes(transfer.write->bytes);
    }
    if (transfer.read) {
        if (transfer.write)
            text += " | " + std::to_string(static_cast<int>(transfer.replyDelaySeconds * 1000 + 0.5)) + " ms |";
        text +=
            " " +
            hexBytes({static_cast<std::uint8_t>((transfer.read->chipAddress << 1) | 1), transfer.read->dataAddress}) +
            " x" + std::to_string(transfer.read->length);
        if (recorded.result.writeCode == 0 && recorded.result.readCode == 0)
            text += " -> " + hexBytes(recorded.result.bytes);
    }
    return text;
}

// Every test starts with the small world of SimulatedI2CWorld (or another it
// writes), no reconfiguration in progress, and waits that are written down
// instead of taken.
class DDCCITest : public ::testing::Test {
protected:
    void SetUp() override {
        librarySleeps().clear();
        duringLibrarySleep() = nullptr;
        DDCCISetSleepFunction([](std::uint32_t microseconds) {
            librarySleeps().push_back(microseconds);
            if (duringLibrarySleep()) duringLibrarySleep()();
        });
        useWorld(SimulatedI2CWorld::make());
        endReconfiguration();
    }

    void TearDown() override {
        DDCCISetSleepFunction(nullptr);
        duringLibrarySleep() = nullptr;
        platform::installI2CPlatform(nullptr);
        endReconfiguration();
    }

    // Replaces the world and starts a fresh recording over it.
    void useWorld(const nlohmann::json& world) {
        SimulatedI2CWorld::write(worldPath, world);
        duringPlatformSleep = nullptr;
        platformSleeper = std::make_shared<FakeSleeper>();
        platformSleeper->onSleep([this](double) {
            if (duringPlatformSleep) duringPlatformSleep();
        });
        recorder = std::make_shared<FakeI2CPlatform>(std::make_shared<platform::sim::SimulatedI2CPlatform>(
            platform::sim::SimulatedWorldFile(worldPath), platformSleeper));
        platform::installI2CPlatform(recorder);
    }

    void changeWorld(const std::function<void(nlohmann::json&)>& change) {
        platform::sim::SimulatedWorldFile(worldPath).modify(change);
    }

    nlohmann::json monitorEntry(std::size_t index) const {
        return platform::sim::SimulatedWorldFile(worldPath).read()["monitors"][index];
    }

    std::vector<std::string> wire() const {
        std::vector<std::string> lines;
        for (const auto& transfer : recorder->transfers) lines.push_back(describe(transfer));
        return lines;
    }

    static void beginReconfiguration() { ulvo_i2c_post_reconfiguration(2, ULVO_I2C_BEGIN_CONFIGURATION_FLAG); }

    // Closes a reconfiguration left open; does nothing when none is.
    static void endReconfiguration() {
        (void)DDCCICurrentHotplugEpoch();
        ulvo_i2c_post_reconfiguration(2, 0);
    }

    static std::vector<std::uint32_t>& librarySleeps() {
        static std::vector<std::uint32_t> sleeps;
        return sleeps;
    }

    // Runs inside each of the library's waits.
    static std::function<void()>& duringLibrarySleep() {
        static std::function<void()> action;
        return action;
    }

    TempDir dir;
    std::filesystem::path worldPath = dir / "world.json";
    std::shared_ptr<FakeI2CPlatform> recorder;
    // The waits the I2C platform takes (the reply delay of a request).
    std::shared_ptr<FakeSleeper> platformSleeper;
    std::function<void()> duringPlatformSleep;
};

} // namespace ulvo::test
