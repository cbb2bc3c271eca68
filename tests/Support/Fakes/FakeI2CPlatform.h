#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/I2CPlatform.h"

namespace ulvo::test {

// Passes every call on to another I2C platform (the simulated world in most
// tests), writes down each transfer with its outcome, and lets a test meddle
// with outcomes or act in the middle of a call.
class FakeI2CPlatform final : public platform::I2CPlatform {
public:
    struct Transfer {
        platform::I2CTarget target;
        platform::I2CTransfer transfer;
        platform::I2CTransferResult result;
    };

    explicit FakeI2CPlatform(std::shared_ptr<platform::I2CPlatform> inner) : inner_(std::move(inner)) {}

    platform::I2CDisplayIdentityResult displayIdentity(std::uint32_t displayID) override {
        ++identityCalls;
        if (beforeIdentity) beforeIdentity();
        return inner_->displayIdentity(displayID);
    }

    platform::I2CConnectorResult connector(std::uint32_t displayID) override {
        ++connectorCalls;
        auto result = inner_->connector(displayID);
        if (alterConnector) alterConnector(result);
        return result;
    }

    platform::I2CMonitorBusesResult monitorBuses() override {
        ++monitorBusesCalls;
        return inner_->monitorBuses();
    }

    platform::I2CTransferResult transfer(const platform::I2CTarget& target,
                                         const platform::I2CTransfer& transfer) override {
        auto result = inner_->transfer(target, transfer);
        if (alterTransfer) alterTransfer(target, result);
        transfers.push_back({target, transfer, result});
        return result;
    }

    std::optional<platform::AccessProblem> accessProblem() override { return accessProblemAnswer; }

    int identityCalls = 0;
    int connectorCalls = 0;
    int monitorBusesCalls = 0;
    std::vector<Transfer> transfers;
    std::function<void()> beforeIdentity;
    std::function<void(platform::I2CConnectorResult&)> alterConnector;
    std::function<void(const platform::I2CTarget&, platform::I2CTransferResult&)> alterTransfer;
    // Why the buses cannot be used, when a test makes access the reason.
    std::optional<platform::AccessProblem> accessProblemAnswer;

private:
    std::shared_ptr<platform::I2CPlatform> inner_;
};

} // namespace ulvo::test
