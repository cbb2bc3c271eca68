#pragma once

#include "Models/DDC/DDCSnapshot.h"
#include "Models/DDC/DDCVCPCode.h"
#include "Models/DisplayID.h"
#include "Services/DDC/Controller/DDCWriting.h"

namespace ulvo {

// How the display store and the VCP dump talk to monitors: capability probes, single reads and
// (through DDCWriting) writes with a read-back. Every asynchronous operation is answered exactly
// once, on a thread of the controller's choosing; cancelling its token stops it at its next
// check, never in the middle of a transaction.
class DDCControlling : public virtual DDCWriting {
public:
    // Reads the eight probe codes. Never fails: every failure is in the snapshot's `unsupported`
    // and `lastError`.
    virtual PendingResult<DDCSnapshot> probe(DisplayID displayID, const CancellationToken& cancellation) = 0;

    // The same for brightness alone.
    virtual PendingResult<DDCSnapshot> probeBrightness(DisplayID displayID, const CancellationToken& cancellation) = 0;

    // Reads one code: its value, a DDCControllerError whose text says why the code did not
    // answer, or DDCCancellationError.
    virtual PendingResult<DDCControlResult> read(DisplayID displayID, DDCVCPCode code,
                                                 const CancellationToken& cancellation) = 0;

    // Makes every connection token handed out so far stale, so that every operation still to
    // come on one of them is refused. Immediate.
    virtual void invalidateConnectionTokens() = 0;

    // For the owner that goes: cancels every operation under way and returns once none of them
    // touches a monitor any more (each stops at its next check; a transaction already on the wire
    // runs to its own limit), and answers every later one as cancelled without touching a monitor.
    // From a handler of one of its answers it waits for the other operations only. Calling it
    // again does nothing more. Nothing to do (the default) for a controller with no threads.
    virtual void shutdown() {}
};

} // namespace ulvo
