#include "Services/DDC/Transport/DDCTransportHelper.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <time.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Models/DDC/DDCVCPCode.h"
#include "Platform/PlatformServices.h"
#include "Platform/Shared/DisplayReconfigurationRelay.h"
#include "DDCCI/DDCCI.h"

namespace ulvo {

namespace {

constexpr std::int32_t refused = DDCCIResultMissingOutput;
constexpr std::int32_t unresolved = DDCCIResultNoRoute;

// Reads to the end of input, but no more than `limit` bytes: false when the input
// could not be read or holds more.
bool readToEnd(int fd, std::string& bytes, std::size_t limit) {
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            if (static_cast<std::size_t>(count) > limit - bytes.size()) return false;
            bytes.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0) {
            return true;
        } else if (errno != EINTR) {
            return false;
        }
    }
}

// The relay of the helper's one transaction, for the library's waits to catch up on.
std::atomic<platform::DisplayReconfigurationRelay*> helperRelayForWaits{nullptr};

// The library's waits in the helper process: the whole wait, then whatever reconfiguration
// happened during it is passed on, so that the library's check of its epoch right after the
// wait sees it, without a watcher thread for a process that lives for one transaction.
void helperWaitThenCatchUp(std::uint32_t microseconds) {
    timespec remaining{static_cast<time_t>(microseconds / 1000000u),
                       static_cast<long>(microseconds % 1000000u) * 1000L};
    while (::nanosleep(&remaining, &remaining) == -1 && errno == EINTR) {
    }
    if (auto* relay = helperRelayForWaits.load()) relay->catchUp();
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + offset, bytes.size() - offset);
        if (count > 0) {
            offset += static_cast<std::size_t>(count);
        } else if (count < 0 && errno != EINTR) {
            return false;
        }
    }
    return true;
}

} // namespace

int DDCTransportHelper::run() {
    // A parent that has gone away must show as a failed write (74), not as a
    // process killed by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);

    std::string input;
    if (!readToEnd(STDIN_FILENO, input, maximumRequestSize)) return exitMalformedRequest;
    DDCTransportHelperRequest request;
    try {
        request = nlohmann::json::parse(input).get<DDCTransportHelperRequest>();
    } catch (const std::exception&) {
        return exitMalformedRequest;
    }

    // Kept for the whole run: the installed I2C stand-in may use the displays.
    platform::DDCTransactionServicesResult chosen;
    try {
        chosen = platform::PlatformServices::productionDDCTransaction();
    } catch (const std::exception& error) {
        chosen.error = error.what();
    }
    if (!chosen.services) {
        std::fprintf(stderr, "ulvo: %s\n", chosen.error ? chosen.error->c_str() : "no platform");
        return exitPlatformUnavailable;
    }

    DDCTransportHelperResponse answer;
    {
        // The library subscribes to notices on its first call; that must come
        // before the first notice can arrive.
        (void)DDCCICurrentHotplugEpoch();
        platform::DisplayReconfigurationRelay relay(chosen.services->displays, platform::ddcReconfigurationSink(),
                                                    platform::DisplayReconfigurationRelay::WatcherUse::none);
        helperRelayForWaits.store(&relay);
        DDCCISetSleepFunction(helperWaitThenCatchUp);
        answer = response(request, [&relay] { relay.catchUp(); });
        DDCCISetSleepFunction(nullptr);
        helperRelayForWaits.store(nullptr);
    }

    std::string output;
    try {
        output = nlohmann::json(answer).dump();
    } catch (const std::exception&) {
        return exitMalformedRequest;
    }
    if (!writeAll(STDOUT_FILENO, output)) return exitOutputFailed;
    return exitSuccess;
}

DDCTransportHelperResponse DDCTransportHelper::response(const DDCTransportHelperRequest& request,
                                                        const std::function<void()>& deliverPendingNotices) {
    const auto started = DDCCICurrentHotplugEpoch();
    auto answer = response(request);
    if (deliverPendingNotices) deliverPendingNotices();
    if (DDCCICurrentHotplugEpoch() != started)
        return DDCTransportHelperResponse::statusOnly(DDCCIResultConnectionChanged);
    return answer;
}

DDCTransportHelperResponse DDCTransportHelper::response(const DDCTransportHelperRequest& request) {
    const auto pinned = request.connectorIdentity;
    const auto epoch = [] { return DDCCICurrentHotplugEpoch(); };
    const auto knownCode = request.code ? ddcVCPCodeFromRawValue(*request.code) : std::nullopt;

    switch (request.operation) {
    case DDCTransportHelperOperation::resolve: {
        DDCCIConnection connection{};
        if (DDCCIResolveConnection(request.displayID, &connection) != DDCCIResultSuccess)
            return DDCTransportHelperResponse::statusOnly(unresolved);
        auto response = DDCTransportHelperResponse::statusOnly(DDCCIResultSuccess);
        response.connectorIdentity = connection.connectorIdentity;
        return response;
    }
    case DDCTransportHelperOperation::availability: {
        DDCTransportHelperResponse response;
        response.status =
            pinned ? DDCCIAvailabilityForConnection(request.displayID, *pinned, epoch(), &response.busCount)
                   : DDCCIAvailability(request.displayID, &response.busCount);
        return response;
    }
    case DDCTransportHelperOperation::read: {
        if (!knownCode) return DDCTransportHelperResponse::statusOnly(refused);
        const auto code = rawValue(*knownCode);
        DDCTransportHelperResponse response;
        response.status = pinned ? DDCCIReadVCPForConnection(request.displayID, *pinned, epoch(), code,
                                                                   &response.current, &response.maximum)
                                 : DDCCIReadVCP(request.displayID, code, &response.current, &response.maximum);
        return response;
    }
    case DDCTransportHelperOperation::write: {
        if (!knownCode || !request.value) return DDCTransportHelperResponse::statusOnly(refused);
        const auto code = rawValue(*knownCode);
        const auto status =
            pinned ? DDCCIWriteVCPForConnection(request.displayID, *pinned, epoch(), code, *request.value)
                   : DDCCIWriteVCP(request.displayID, code, *request.value);
        return DDCTransportHelperResponse::statusOnly(status);
    }
    }
    return DDCTransportHelperResponse::statusOnly(refused);
}

} // namespace ulvo
