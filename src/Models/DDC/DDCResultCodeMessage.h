#pragma once

#include <cstdint>
#include <string>

namespace ulvo {

// The Korean text shown for a DDC transport result code: 0 success, -1 to -10 from the DDC/CI
// library, -1000 a helper process that did not finish in time; any other code has one text of
// its own for an unknown problem.
std::string ddcResultCodeMessage(std::int32_t status);

} // namespace ulvo
