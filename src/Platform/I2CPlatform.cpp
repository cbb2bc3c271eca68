#include "Platform/I2CPlatform.h"

#include <mutex>

namespace ulvo::platform {

// A code outside 0 to -5, such as a bus's own 7, gives nothing, so callers must keep the raw
// number to report it.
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

// What a process that set up no platform reaches: nothing. Made-up monitors in its place would
// take writes meant for real ones and report them done.
class UninstalledI2CPlatform final : public I2CPlatform {
public:
    static constexpr std::int32_t unavailable = rawValue(I2CResultCode::platformFailure);
    I2CDisplayIdentityResult displayIdentity(std::uint32_t) override { return {unavailable, {}}; }
    I2CConnectorResult connector(std::uint32_t) override { return {unavailable, {}}; }
    I2CMonitorBusesResult monitorBuses() override { return {unavailable, {}}; }
    I2CTransferResult transfer(const I2CTarget&, const I2CTransfer&) override { return {unavailable, 0, {}}; }
};
} // namespace

void installI2CPlatform(std::shared_ptr<I2CPlatform> platform) {
    std::lock_guard lock(installationMutex);
    installedPlatform = std::move(platform);
}

// The caller's copy shares ownership, so a platform replaced meanwhile lives until that copy goes.
std::shared_ptr<I2CPlatform> installedI2CPlatform() {
    std::lock_guard lock(installationMutex);
    if (installedPlatform) return installedPlatform;
    static const auto uninstalled = std::make_shared<UninstalledI2CPlatform>();
    return uninstalled;
}

} // namespace ulvo::platform
