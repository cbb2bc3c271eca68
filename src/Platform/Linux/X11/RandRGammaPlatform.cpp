/*
 * Reads and loads CRTC gamma ramps for displays over the X connection. A call borrows the session
 * for one closure, which looks up the display's CRTC and ramp size afresh with gammaTargetOfOutput
 * and leaves its outcome in a variable captured by reference. That variable starts as
 * invalidConnection or 0, so this is what the caller gets if the closure does not run. A write
 * goes through validation, resampling, the keeper and then the server, in that order. Restoring
 * skips the display lookup and addresses the CRTCs directly.
 */
#include "Platform/Linux/X11/RandRGammaPlatform.h"

#include <algorithm>
#include <cmath>

#include "Platform/Linux/GammaRamp.h"
#include "Platform/Linux/X11/RandRColorTableRestoration.h"
#include "Platform/Linux/X11/RandRScreenAccess.h"
#include "Platform/Linux/X11/RandRWireProtocol.h"

namespace ulvo::platform {

namespace {
// Loads one ramp into a CRTC; the server's answer is left to the caller's next round trip.
void loadCrtcGammaRamp(RandRConnection::Session& session, std::uint32_t crtc, const std::vector<std::uint16_t>& red,
                       const std::vector<std::uint16_t>& green, const std::vector<std::uint16_t>& blue) {
    session.send(encodeRandRSetCrtcGamma(session.randrOpcode(), crtc, red, green, blue));
}
} // namespace

RandRGammaPlatform::RandRGammaPlatform(std::shared_ptr<RandRConnection> connection,
                                       std::shared_ptr<ColorTableKeeper> keeper)
    : connection_(std::move(connection)), keeper_(std::move(keeper)) {}

std::uint32_t RandRGammaPlatform::gammaTableCapacity(DisplayID display) {
    std::uint32_t capacity = 0;
    connection_->use([&](RandRConnection::Session& session) {
        if (const auto target = gammaTargetOfOutput(session, display))
            capacity = static_cast<std::uint32_t>(target->size);
    });
    return capacity;
}

std::int32_t RandRGammaPlatform::setTransferTables(DisplayID display, std::span<const float> red,
                                                   std::span<const float> green, std::span<const float> blue) {
    // Checked before the session is borrowed, so tables that fail cost no round trip and reach
    // neither the keeper nor the server.
    if (const auto invalid = validateGammaTransferTables(red, green, blue)) return invalid;

    std::int32_t result = DisplayErrorCode::invalidConnection;
    connection_->use([&](RandRConnection::Session& session) {
        const auto target = gammaTargetOfOutput(session, display);
        if (!target) {
            result = DisplayErrorCode::illegalArgument;
            return;
        }
        // The CRTC decides the length: 256 values for a CRTC with a ramp of 1024 become 1024
        // entries in each channel.
        const auto size = static_cast<std::size_t>(target->size);
        const auto r = hardwareRamp(red, size);
        const auto g = hardwareRamp(green, size);
        const auto b = hardwareRamp(blue, size);
        // The keeper has to hear of the load before it is sent: once the new ramp is in the CRTC,
        // the earlier one can no longer be read from it.
        if (keeper_ && keeper_->followsLoads()) {
            RandROutputGammaAccess access(session);
            const auto name = access.outputName(display);
            if (name && !keeper_->willLoad(access, *name, HardwareGammaRamp{r, g, b})) {
                result = DisplayErrorCode::cannotComplete;
                return;
            }
        }
        // Drops errors left by the lookup or by the keeper's reads, so that an error taken after
        // the sync belongs to this load.
        session.clearErrors();
        loadCrtcGammaRamp(session, target->crtc, r, g, b);
        result = session.syncAndTakeError() == 0 ? DisplayErrorCode::success : DisplayErrorCode::failure;
    });
    return result;
}

GammaReadResult RandRGammaPlatform::getTransferTables(DisplayID display, std::uint32_t capacity) {
    GammaReadResult result;
    result.error = DisplayErrorCode::invalidConnection;
    if (capacity == 0) {
        result.error = DisplayErrorCode::illegalArgument;
        return result;
    }
    connection_->use([&](RandRConnection::Session& session) {
        const auto target = gammaTargetOfOutput(session, display);
        if (!target) {
            result.error = DisplayErrorCode::illegalArgument;
            return;
        }
        session.clearErrors();
        const auto gamma = session.reply(session.send(encodeRandRGetCrtcGamma(session.randrOpcode(), target->crtc)),
                                         decodeRandRCrtcGammaReply);
        // The sync also brings in an error the server raised for the request. An empty ramp counts
        // as a failure, since it has no entry to resample.
        if (session.syncAndTakeError() != 0 || !gamma || gamma->red.empty()) {
            result.error = DisplayErrorCode::failure;
            return;
        }
        // The caller gets no more entries than the ramp has: a capacity of 1024 on a ramp of 256
        // gives 256, a capacity of 16 gives 16. Red's length serves for all three channels because
        // RandR's reply carries one size for them.
        const auto count = std::min<std::size_t>(capacity, gamma->red.size());
        result.tables.red = tableFromHardwareRamp(gamma->red, count);
        result.tables.green = tableFromHardwareRamp(gamma->green, count);
        result.tables.blue = tableFromHardwareRamp(gamma->blue, count);
        result.sampleCount = static_cast<std::uint32_t>(count);
        result.error = DisplayErrorCode::success;
    });
    return result;
}

namespace {
// Reports to the keeper that every shown output is about to be given the identity ramp, like any
// other load, so that what an output showed before is still given back at the end; false when
// the keeper refuses.
bool reportIdentityRampLoads(ColorTableKeeper& keeper, RandRConnection::Session& session,
                             const RandRScreenResources& resources) {
    // RandR's connection state of an output that has no monitor, and no CRTC.
    constexpr int disconnectedOutput = 1;
    constexpr std::uint32_t noCrtc = 0;
    // The size requests all go out before the first reply is awaited, which saves a round trip for
    // each further output.
    std::vector<std::pair<std::string, std::uint64_t>> shownRequests;
    const auto infos = readRandROutputInfos(session, resources.outputs, resources.configTimestamp);
    for (const auto& info : infos)
        if (info && info->connection != disconnectedOutput && info->crtc != noCrtc)
            shownRequests.emplace_back(info->name,
                                       session.send(encodeRandRGetCrtcGammaSize(session.randrOpcode(), info->crtc)));
    // The replies are collected in full before the keeper gets access to the same session. An
    // output without a ramp size is left out, as there is no ramp to report for it.
    std::vector<std::pair<std::string, int>> shown;
    for (const auto& [name, request] : shownRequests)
        if (const auto size = session.reply(request, decodeRandRCrtcGammaSizeReply); size && size->size > 0)
            shown.emplace_back(name, size->size);
    RandROutputGammaAccess access(session);
    // Mirrored outputs share a CRTC but are reported one by one, because the keeper goes by output
    // name.
    for (const auto& [name, size] : shown) {
        const auto ramp = identityHardwareRamp(static_cast<std::size_t>(size));
        if (!keeper.willLoad(access, name, HardwareGammaRamp{ramp, ramp, ramp})) return false;
    }
    return true;
}
} // namespace

void RandRGammaPlatform::restoreCalibratedColour() {
    connection_->use([&](RandRConnection::Session& session) {
        session.clearErrors();
        const auto resources = readRandRScreenResources(session);
        if (!resources) return;
        // This comes before the first load, so a refusal leaves every CRTC as it was.
        if (keeper_ && keeper_->followsLoads() && !reportIdentityRampLoads(*keeper_, session, *resources)) return;
        std::vector<std::uint64_t> sizeRequests;
        // Goes by CRTC and not by output, so a CRTC that no output uses at present is reset too.
        for (const auto crtc : resources->crtcs)
            sizeRequests.push_back(session.send(encodeRandRGetCrtcGammaSize(session.randrOpcode(), crtc)));
        for (std::size_t i = 0; i < resources->crtcs.size(); ++i) {
            const auto size = session.reply(sizeRequests[i], decodeRandRCrtcGammaSizeReply);
            // The requests run parallel to the CRTC list, so index i pairs a size with its CRTC.
            // One without a reply or without a ramp is passed over and the others are still reset.
            if (!size || size->size == 0) continue;
            const auto ramp = identityHardwareRamp(static_cast<std::size_t>(size->size));
            loadCrtcGammaRamp(session, resources->crtcs[i], ramp, ramp, ramp);
        }
        // Nothing to report: the next write or read shows what the CRTCs hold.
        session.syncAndTakeError();
    });
}

} // namespace ulvo::platform
