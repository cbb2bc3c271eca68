/*
 * Chooses between in-process and helper-process DDC transports and builds the one chosen.
 * production() without arguments feeds the process environment through isolation() into the
 * overload that does the building.
 */
#include "Services/DDC/Transport/DDCTransportFactory.h"

#include <cstdlib>

#include "Platform/Shared/PosixProcessLauncher.h"
#include "Services/DDC/Transport/ProcessIsolatedDDCTransport.h"
#include "Services/DDC/Transport/DDCTransport.h"

namespace ulvo::DDCTransportFactory {

DDCTransportIsolation isolation(const EnvironmentLookup& environment) {
    // An empty lookup counts as an unset variable, since calling an empty std::function would
    // throw.
    const auto requested = environment ? environment(inProcessEnvironmentVariable) : std::nullopt;
    // An unset variable compares unequal to "1", so it selects helper processes, as do "true" and
    // "01".
    return requested == "1" ? DDCTransportIsolation::inProcess : DDCTransportIsolation::helperProcess;
}

std::shared_ptr<DDCTransporting> production() {
    return production(isolation([](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value) return std::nullopt;
        // Copied because a later change to the environment may invalidate the pointer getenv
        // returned.
        return std::string(value);
    }));
}

std::shared_ptr<DDCTransporting> production(DDCTransportIsolation isolation) {
    switch (isolation) {
    case DDCTransportIsolation::inProcess: return std::make_shared<DDCTransport>();
    case DDCTransportIsolation::helperProcess: break;
    }
    // The running image itself, even when its file has since been replaced
    // or removed, so the helper always speaks this process's protocol.
    return std::make_shared<ProcessIsolatedDDCTransport>(
        "/proc/self/exe", ProcessIsolatedDDCTransport::productionOperationTimeout,
        HardTimeoutProcessRunner(std::make_shared<platform::PosixProcessLauncher>()));
}

} // namespace ulvo::DDCTransportFactory
