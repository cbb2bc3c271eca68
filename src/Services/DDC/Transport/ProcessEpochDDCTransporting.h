#pragma once

#include <cstdint>

#include "Services/DDC/Transport/DDCTransporting.h"

namespace ulvo {

// A transport whose tokens carry this process's hot-plug epoch, which the DDC library keeps: the
// in-process transport and the one that runs each transaction in a helper check against the same
// epoch, so a reconfiguration seen here refuses the tokens of both.
class ProcessEpochDDCTransporting : public DDCTransporting {
public:
    std::uint64_t currentHotplugEpoch() final;
    void advanceHotplugEpoch() final;
};

} // namespace ulvo
