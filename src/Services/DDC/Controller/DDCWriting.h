#pragma once

#include <cstdint>

#include "Models/DDC/DDCVCPCode.h"
#include "Models/DisplayID.h"
#include "Services/DDC/Controller/DDCOperationResult.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/PendingResult.h"

namespace ulvo {

// Whatever writes one VCP value to a display's monitor and reads it back. The DDC controller is
// the production writer; the write queue holds it as this.
class DDCWriting {
public:
    virtual ~DDCWriting() = default;

    // Writes `value` to `code` and then reads the code back. Answered exactly once, on a thread of
    // the writer's choosing, with the value read back (not compared with `value`), a
    // DDCControllerError, or DDCCancellationError when `cancellation` was cancelled before the
    // write reached the monitor. A transaction already on the wire is never interrupted.
    virtual PendingResult<DDCControlResult> write(DisplayID displayID, DDCVCPCode code, std::uint16_t value,
                                                  const CancellationToken& cancellation) = 0;
};

} // namespace ulvo
