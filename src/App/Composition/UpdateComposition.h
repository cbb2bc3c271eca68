#pragma once

#include <functional>
#include <memory>

namespace ulvo {

class HTTPTransporting;
class AppUpdateCoordinator;

// The update coordinator of an interface run: this build's bundle information, a process that
// is not sandboxed, and no updater (there is none on this platform), so the state settles on
// "unsupported" or "unavailable". The download count, never reached without an updater, would
// go through `transport`; `presentUserRequestedWindow` brings the application's windows forward.
std::unique_ptr<AppUpdateCoordinator> makeProductionUpdateCoordinator(std::shared_ptr<HTTPTransporting> transport,
                                                                      std::function<void()> presentUserRequestedWindow);

} // namespace ulvo
