/*
 * Loads, reads and releases colour tables through the compositor's gamma controls on a connection
 * that may be shared with the displays. A call takes a use of that connection, finds the active
 * head for the display number, then asks for the gamma of the output with that name, all under the
 * same use. A connection found lost is dropped, so a later call can open a new one. Once finish()
 * has run, loads are refused, and the restoration class at the end relies on this to give the
 * tables back for good.
 */
#include "Platform/Linux/Wayland/WaylandGammaPlatform.h"

#include <algorithm>

#include "Platform/Linux/Wayland/WaylandProblemTexts.h"
#include "Platform/Linux/GammaRamp.h"
#include "Platform/Linux/Wayland/WaylandLayout.h"
#include "Platform/PlatformErrors.h"
#include "Platform/Shared/GammaTableValidation.h"

namespace ulvo::platform {

namespace {
// The code a load or read gives when the compositor cannot change the display's tables.
constexpr std::int32_t waylandGammaUnavailableCode = DisplayErrorCode::notImplemented;

// Both reasons for missing colour control share one code; unavailableReason() is what tells them
// apart. The return after the switch covers a value outside the listed ones.
std::int32_t waylandGammaErrorCode(WaylandGammaStatus status) {
    switch (status) {
    case WaylandGammaStatus::available: return DisplayErrorCode::success;
    case WaylandGammaStatus::noManager:
    case WaylandGammaStatus::outputFailed: return waylandGammaUnavailableCode;
    case WaylandGammaStatus::noOutput: return DisplayErrorCode::illegalArgument;
    case WaylandGammaStatus::connectionLost: return DisplayErrorCode::invalidConnection;
    }
    return DisplayErrorCode::failure;
}
} // namespace

// The result of find(). Name and connection are set only when error is success. The connection
// pointer is borrowed from the caller's use and must not be followed after that use ends or has
// dropped the connection.
struct WaylandGammaPlatform::Lookup {
    std::int32_t error = DisplayErrorCode::success;
    // The head's (and the compositor's output's) name.
    std::string name;
    // The connection it was found over; set when found.
    WaylandOutputConnection* connection = nullptr;
};

WaylandGammaPlatform::WaylandGammaPlatform(std::shared_ptr<WaylandSharedConnection> connection)
    : connection_(std::move(connection)) {}

WaylandGammaPlatform::WaylandGammaPlatform(std::string socketPath, WaylandClientLibraryLoader loadLibrary)
    : connection_(std::make_shared<WaylandSharedConnection>(std::move(socketPath), nullptr, std::move(loadLibrary))) {}

WaylandGammaPlatform::~WaylandGammaPlatform() {
    // The displays may keep the connection: the controls go now, as they would with a connection
    // of this object's own.
    auto use = connection_->use();
    // Asks only for a connection that is already open: without one there are no controls to
    // release, and destruction should not connect just to find that out.
    if (auto* connection = use.ifOpen()) connection->releaseGammaControls();
}

// Works on the caller's use and does not take its own, so the head found here and the gamma call
// that follows belong to one uninterrupted hold of the connection.
WaylandGammaPlatform::Lookup WaylandGammaPlatform::find(WaylandSharedConnection::Use& use, DisplayID display) {
    auto* connection = use.connection();
    if (!connection) return {DisplayErrorCode::invalidConnection, {}};
    const auto snapshot = connection->read();
    if (!snapshot) {
        // Its controls went with it: the compositor gave those outputs their tables back.
        use.dropLost();
        return {DisplayErrorCode::invalidConnection, {}};
    }
    const auto* head = activeWaylandHead(*snapshot, display);
    if (!head) return {DisplayErrorCode::illegalArgument, {}};
    // The name is copied into the result because the snapshot ends with this function.
    return {DisplayErrorCode::success, head->name, connection};
}

std::uint32_t WaylandGammaPlatform::gammaTableCapacity(DisplayID display) {
    auto use = connection_->use();
    const auto found = find(use, display);
    if (found.error != DisplayErrorCode::success) return 0;
    const auto state = found.connection->gamma(found.name);
    // The connection can also fail after find() succeeded, so the status is checked again. From
    // here on only the returned state is used, not the dropped connection.
    if (state.status == WaylandGammaStatus::connectionLost) use.dropLost();
    // Failures of any kind become 0, so callers needing the cause have to ask unavailableReason().
    return state.status == WaylandGammaStatus::available ? state.size : 0;
}

std::int32_t WaylandGammaPlatform::setTransferTables(DisplayID display, std::span<const float> red,
                                                     std::span<const float> green, std::span<const float> blue) {
    // Runs before the connection is taken, so bad tables are refused even when no compositor can
    // be reached.
    if (const auto invalid = validateGammaTransferTables(red, green, blue)) return invalid;
    auto use = connection_->use();
    // After the owner's end nothing may tint an output again.
    if (finished_) return DisplayErrorCode::cannotComplete;
    const auto found = find(use, display);
    if (found.error != DisplayErrorCode::success) return found.error;
    // The ramps are built in a callback because their length depends on the output's size, which
    // the connection supplies.
    const auto state = found.connection->setGamma(found.name, [&](std::uint32_t size) {
        std::vector<std::uint16_t> ramps;
        // The channels lie one after another. For a size of 256 that makes 768 entries: red at 0
        // to 255, green at 256 to 511, blue at 512 to 767. getTransferTables() splits loaded ramps
        // by the same layout.
        ramps.reserve(3 * static_cast<std::size_t>(size));
        for (const auto table : {red, green, blue}) {
            const auto ramp = hardwareRamp(table, size);
            ramps.insert(ramps.end(), ramp.begin(), ramp.end());
        }
        return ramps;
    });
    if (state.status == WaylandGammaStatus::connectionLost) use.dropLost();
    return waylandGammaErrorCode(state.status);
}

GammaReadResult WaylandGammaPlatform::getTransferTables(DisplayID display, std::uint32_t capacity) {
    GammaReadResult result;
    // Refused before the connection is taken, since no samples could be returned.
    if (capacity == 0) {
        result.error = DisplayErrorCode::illegalArgument;
        return result;
    }
    auto use = connection_->use();
    const auto found = find(use, display);
    if (found.error != DisplayErrorCode::success) {
        result.error = found.error;
        return result;
    }
    const auto state = found.connection->gamma(found.name);
    if (state.status == WaylandGammaStatus::connectionLost) use.dropLost();
    result.error = waylandGammaErrorCode(state.status);
    if (result.error != DisplayErrorCode::success) return result;
    // There is no request to read an output's tables: what this process set is what the
    // compositor shows while the control lives; without one the output shows its own, the identity.
    const std::size_t size = state.size;
    // Loaded ramps are used only if they hold exactly three channels of the current size. For a
    // size of 256, 768 entries are taken as they are, while an empty or differently sized set is
    // replaced by three identity channels, which keeps the subspans below in range.
    const auto ramps = state.loaded.size() == 3 * size ? state.loaded : [&] {
        const auto identity = identityHardwareRamp(size);
        std::vector<std::uint16_t> all;
        for (int channel = 0; channel < 3; ++channel) all.insert(all.end(), identity.begin(), identity.end());
        return all;
    }();
    // Never more samples than the output has entries: a capacity of 1024 on a size of 256 gives
    // 256. A capacity of 100 gives 100, and each channel is still passed whole, so the helper sees
    // all 256 entries.
    const auto count = std::min<std::size_t>(capacity, size);
    const std::span<const std::uint16_t> all(ramps);
    result.tables.red = tableFromHardwareRamp(all.subspan(0, size), count);
    result.tables.green = tableFromHardwareRamp(all.subspan(size, size), count);
    result.tables.blue = tableFromHardwareRamp(all.subspan(2 * size, size), count);
    result.sampleCount = static_cast<std::uint32_t>(count);
    return result;
}

void WaylandGammaPlatform::restoreCalibratedColour() {
    auto use = connection_->use();
    // Leaves finished_ alone, so later loads are still accepted, unlike after finish().
    if (auto* connection = use.ifOpen()) connection->releaseGammaControls();
}

std::vector<std::string> WaylandGammaPlatform::finish() {
    auto use = connection_->use();
    // Set before looking for a connection, so later loads are refused even if none was ever
    // opened.
    finished_ = true;
    auto* connection = use.ifOpen();
    return connection ? connection->releaseGammaControls() : std::vector<std::string>{};
}

std::string WaylandGammaPlatform::unavailableReason(DisplayID display) {
    auto use = connection_->use();
    const auto found = find(use, display);
    if (found.error == DisplayErrorCode::invalidConnection)
        return std::string(WaylandProblemTexts::colourConnectionLost);
    // What remains here is a display that is not active, which gets no sentence because colour
    // control is not what is missing.
    if (found.error != DisplayErrorCode::success) return {};
    const auto state = found.connection->gamma(found.name);
    switch (state.status) {
    case WaylandGammaStatus::available:
    case WaylandGammaStatus::noOutput: return {};
    case WaylandGammaStatus::noManager: return std::string(WaylandProblemTexts::colourControlNotOffered);
    case WaylandGammaStatus::outputFailed: return WaylandProblemTexts::colourControlWithheld(found.name);
    case WaylandGammaStatus::connectionLost:
        // Dropped here as in the other calls, so asking for a reason does not leave a dead
        // connection behind for the next one.
        use.dropLost();
        return std::string(WaylandProblemTexts::colourConnectionLost);
    }
    return {};
}

WaylandColorTableRestoration::WaylandColorTableRestoration(std::shared_ptr<WaylandGammaPlatform> gamma)
    : gamma_(std::move(gamma)) {}

ColorTableRestorationReport WaylandColorTableRestoration::keepRecord(const std::filesystem::path&, const std::string&) {
    // Nothing to record, and nothing an earlier run can have left: the compositor gave its outputs
    // their tables back when that run's controls went away.
    return {};
}

ColorTableRestorationReport WaylandColorTableRestoration::giveBack() {
    ColorTableRestorationReport report;
    // Uses finish() and not restoreCalibratedColour(), because a load arriving afterwards would
    // tint an output already reported as restored.
    report.restored = gamma_->finish();
    return report;
}

} // namespace ulvo::platform
