#pragma once

#include <optional>

#include "Models/DDC/DDCConnectionToken.h"
#include "Models/DDC/DDCWriteRequest.h"
#include "Models/DDC/DDCWriteResult.h"
#include "Models/DisplayID.h"
#include "Services/DDC/WriteQueue/DDCDisplayUnblockResult.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/PendingResult.h"

namespace ulvo {

// How the display store hands monitor writes over. Every request is answered exactly once, and
// never with an exception: applied, superseded by a newer request, refused or failed.
class DDCWriteQueueing {
public:
    virtual ~DDCWriteQueueing() = default;

    // Queues `request`. Cancelling `cancellation` withdraws the request while it still waits; a
    // write already on its way to the monitor is not affected and reports its real result.
    virtual PendingResult<DDCWriteResult> submit(const DDCWriteRequest& request,
                                                 const CancellationToken& cancellation) = 0;

    // Answers `unblocked` once the lane (display, connection) is free of any settling period and
    // abandoned write (already answered when it is free now), or `unavailable` when
    // `cancellation` is cancelled first.
    virtual PendingResult<DDCDisplayUnblockResult> waitUntilDisplayUnblocked(
        DisplayID displayID, const std::optional<DDCConnectionToken>& connectionToken,
        const CancellationToken& cancellation) = 0;
};

} // namespace ulvo
