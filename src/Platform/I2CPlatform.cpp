#include "Platform/I2CPlatform.h"

#include <mutex>

#include "Platform/Simulated/SimulatedI2CPlatform.h"

namespace ulvo::platform {

std::optional<I2CResultCode> i2cResultCodeFromRawValue(std::int32_t rawValue) {
    switch (rawValue) {
    case 0: return I2CResultCode::success;
    case -1: return I2CResultCode::noDevice;
    case -2: return I2CResultCode::notAcknowledged;
    case -3: return I2CResultCode::noReply;
    case -4: return I2CResultCode::invalidArgument;
    case -5: return I2CResultCode::platformFailure;
    default: return std::nullopt;
    }
}

std::int32_t I2CPlatform::write(const I2CTarget& target, const I2CWriteRequest& request) {
    return transfer(target, I2CTransfer{request, 0, std::nullopt}).writeCode;
}

I2CReadResult I2CPlatform::read(const I2CTarget& target, const I2CReadRequest& request) {
    auto result = transfer(target, I2CTransfer{std::nullopt, 0, request});
    if (result.writeCode != 0) return {result.writeCode, {}};
    return {result.readCode, std::move(result.bytes)};
}

namespace {
std::mutex installationMutex;
std::shared_ptr<I2CPlatform> installedPlatform;
} // namespace

void installI2CPlatform(std::shared_ptr<I2CPlatform> platform) {
    std::lock_guard lock(installationMutex);
    installedPlatform = std::move(platform);
}

std::shared_ptr<I2CPlatform> installedI2CPlatform() {
    std::lock_guard lock(installationMutex);
    if (!installedPlatform) installedPlatform = std::make_shared<sim::SimulatedI2CPlatform>(sim::SimulatedWorldFile());
    return installedPlatform;
}

} // namespace ulvo::platform
