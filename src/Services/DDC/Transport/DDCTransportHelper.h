#pragma once

#include <cstddef>
#include <functional>

#include "Services/DDC/Transport/DDCTransportHelperRequest.h"
#include "Services/DDC/Transport/DDCTransportHelperResponse.h"

namespace ulvo {

// The child side of a process-isolated DDC transaction: one JSON request in on
// standard input, one JSON reply out on standard output, then the process ends.
class DDCTransportHelper {
public:
    // The reply was written.
    static constexpr int exitSuccess = 0;
    // The request could not be read or decoded, was longer than
    // maximumRequestSize, or the reply could not be encoded; nothing was
    // written.
    static constexpr int exitMalformedRequest = 64;
    // No platform to talk to the monitors through could be set up; nothing
    // was written and standard error says why.
    static constexpr int exitPlatformUnavailable = 69;
    // Writing the reply to standard output failed.
    static constexpr int exitOutputFailed = 74;

    // A request is a few dozen bytes; anything longer is refused after
    // reading one byte past this, so the helper's memory stays bounded
    // whatever its standard input holds.
    static constexpr std::size_t maximumRequestSize = 64 * 1024;

    // The helper process's whole run over standard input and output, on the
    // platform that PlatformServices::production() chooses, of which it builds
    // only what the transaction uses (productionDDCTransaction). For the length of
    // its one transaction the process passes that platform's display
    // reconfiguration notices to the C library, so that a transaction the
    // displays changed under answers "connection changed": it asks the
    // platform what changed after each of the library's waits (where the
    // library checks its epoch next) and at the end, and starts no watcher
    // thread. Returns the exit code.
    static int run();

    // Answers a decoded request through the C library of this process. A
    // request on a resolved connection is carried out at this process's own
    // current epoch, since the application's epoch means nothing here.
    static DDCTransportHelperResponse response(const DDCTransportHelperRequest& request);

    // As above; then `deliverPendingNotices` runs, to pass on reconfiguration
    // notices that have happened but not yet arrived, and when this process's
    // epoch moved while the request ran, the answer is "connection changed"
    // (DDCCIResultConnectionChanged, no values) whatever the library
    // said: the monitor answered, or was written, across a reconfiguration.
    static DDCTransportHelperResponse response(const DDCTransportHelperRequest& request,
                                               const std::function<void()>& deliverPendingNotices);
};

} // namespace ulvo
