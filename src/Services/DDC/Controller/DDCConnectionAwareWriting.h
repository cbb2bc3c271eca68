#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Models/DDC/DDCConnectionToken.h"
#include "Platform/AccessProblem.h"
#include "Services/DDC/Controller/DDCWriting.h"

namespace ulvo {

// A writer that can pin a write to one physical connection at one hot-plug epoch, so that a value
// meant for one monitor never reaches another after a reconnection.
class DDCConnectionAwareWriting : public virtual DDCWriting {
public:
    using DDCWriting::write;

    // As write(displayID, code, value, cancellation), but fails with `connectionChanged`, before
    // anything reaches the bus, unless the display's connection is still `expectedToken`.
    virtual PendingResult<DDCControlResult> write(DisplayID displayID, const DDCConnectionToken& expectedToken,
                                                  DDCVCPCode code, std::uint16_t value,
                                                  const CancellationToken& cancellation) = 0;

    // The display's connection as it is now, or nothing when it cannot be resolved. Blocks the
    // calling thread for a whole resolve (a helper process in production): call it off the main
    // thread.
    virtual std::optional<DDCConnectionToken> currentConnectionToken(DisplayID displayID) = 0;

    // Whether the token still names a connection: its epoch is not 0 and is the current one.
    virtual bool isConnectionTokenCurrent(const DDCConnectionToken& token) = 0;

    // When no connection can be named for a display: the access problem (which file, why, what to
    // do) when this user's access to the buses is why; nothing otherwise, and nothing from writers
    // that cannot tell. May open device files, briefly.
    virtual std::optional<platform::AccessProblem> unreachableAccessProblem() { return std::nullopt; }
};

} // namespace ulvo
