/*
 * Builds the QuillaneAppUpdateCoordinator of a production run from the current bundle information,
 * an absent sandbox entitlement and an empty third argument; the transport and the window callback
 * pass through untouched.
 */
#include "App/Composition/QuillaneUpdateComposition.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "App/Composition/QuillaneBundleInformation.h"
#include "Services/Updates/QuillaneAppUpdateCoordinator.h"

namespace ulvo {

std::unique_ptr<QuillaneAppUpdateCoordinator> makeProductionUpdateCoordinator(
    std::shared_ptr<HTTPTransporting> transport, std::function<void()> presentUserRequestedWindow) {
    // Both parameters arrive by value, so moving them adds no further copy.
    return QuillaneAppUpdateCoordinator::production(QuillaneBundleInformation::current(),
                                                    QuillaneSandboxEntitlement::absent, {}, std::move(transport),
                                                    std::move(presentUserRequestedWindow));
}

} // namespace ulvo
