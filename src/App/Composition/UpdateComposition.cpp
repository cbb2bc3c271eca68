/*
 * Builds the AppUpdateCoordinator of a production run, fixing everything but the transport and the
 * callback, which the caller supplies.
 */
#include "App/Composition/UpdateComposition.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "App/Composition/BundleInformation.h"
#include "Services/Updates/AppUpdateCoordinator.h"

namespace ulvo {

std::unique_ptr<AppUpdateCoordinator> makeProductionUpdateCoordinator(
    std::shared_ptr<HTTPTransporting> transport, std::function<void()> presentUserRequestedWindow) {
    // Both were taken by value, so they are handed on without another copy.
    return AppUpdateCoordinator::production(BundleInformation::current(), SandboxEntitlement::absent, {},
                                            std::move(transport), std::move(presentUserRequestedWindow));
}

} // namespace ulvo
