#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

#include "Platform/I2CPlatform.h"
#include "Platform/Simulated/SimulatedI2CPlatform.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "DDCCI/DDCCI.h"
#include "Support/Fakes/FakeSleeper.h"
#include "Support/SimulatedI2CWorld.h"
#include "Support/TempDir.h"

namespace ulvo::test {

// The small I2C test world installed behind the C library of this process,
// with every wait (the library's 40 ms pauses, the monitors' delays) skipped.
class SimulatedDDCWorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SimulatedI2CWorld::write(worldPath(), SimulatedI2CWorld::make());
        platform::installI2CPlatform(std::make_shared<platform::sim::SimulatedI2CPlatform>(
            platform::sim::SimulatedWorldFile(worldPath()), std::make_shared<FakeSleeper>()));
        DDCCISetSleepFunction([](std::uint32_t) {});
    }

    void TearDown() override {
        DDCCISetSleepFunction(nullptr);
        platform::installI2CPlatform(nullptr);
    }

    std::filesystem::path worldPath() const { return dir_ / "world.json"; }

    platform::sim::SimulatedWorldFile world() const { return platform::sim::SimulatedWorldFile(worldPath()); }

    // The stored value of a VCP code of the monitor with `hardwareIdentity`.
    std::uint16_t storedValue(std::uint64_t hardwareIdentity, std::uint8_t code) const {
        const auto document = world().read();
        for (const auto& monitor : document.at("monitors"))
            if (monitor.at("registryID").get<std::uint64_t>() == hardwareIdentity)
                return monitor.at("vcp").at(std::to_string(code)).at("current").get<std::uint16_t>();
        ADD_FAILURE() << "no monitor " << hardwareIdentity;
        return 0;
    }

private:
    TempDir dir_;
};

} // namespace ulvo::test
