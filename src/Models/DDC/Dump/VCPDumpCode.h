#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Models/DDC/DDCVCPCode.h"

namespace ulvo {

// One code of the dump list with its MCCS name. The names label the report's entries in every
// interface language; they are not the Korean labels of DDCVCPCode.
struct VCPDumpCode {
    DDCVCPCode code = DDCVCPCode::brightness;
    std::string name;

    // The 28 codes a dump reads, in the order it reads them (ascending code order).
    static const std::vector<VCPDumpCode>& curatedDumpOrder();

    // "0x" and the byte in two upper-case hexadecimal digits: "0x10", "0x8D", "0x0A".
    static std::string hex(std::uint8_t byte);

    bool operator==(const VCPDumpCode&) const = default;
};

} // namespace ulvo
