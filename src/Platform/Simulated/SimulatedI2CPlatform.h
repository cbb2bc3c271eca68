#pragma once

#include <memory>

#include "Foundation/Sleeper.h"
#include "Platform/I2CPlatform.h"
#include "Platform/Simulated/SimulatedWorldFile.h"

namespace ulvo::platform::sim {

// I2C over the simulated world. Each transaction is applied to the world under
// its lock, so what one process sets another reads back. A monitor whose
// display is offline or missing does not answer, and neither its connector
// nor its monitor bus is listed. The time a transaction takes (the driver's reply
// delay, a monitor's scripted delays) is waited out after the lock is given
// back, so a slow monitor never holds up other processes; what it wrote has
// then already landed.
class SimulatedI2CPlatform final : public I2CPlatform {
public:
    explicit SimulatedI2CPlatform(SimulatedWorldFile world,
                                  std::shared_ptr<Sleeper> sleeper = std::make_shared<SystemSleeper>());

    I2CDisplayIdentityResult displayIdentity(std::uint32_t displayID) override;
    I2CConnectorResult connector(std::uint32_t displayID) override;
    I2CMonitorBusesResult monitorBuses() override;
    I2CTransferResult transfer(const I2CTarget& target, const I2CTransfer& transfer) override;

private:
    SimulatedWorldFile world_;
    std::shared_ptr<Sleeper> sleeper_;
};

} // namespace ulvo::platform::sim
