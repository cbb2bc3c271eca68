#pragma once

#include "Platform/ColorProfileEngine.h"

namespace ulvo::platform::sim {

// A colour-management engine of our own for matrix/curve RGB profiles, for runs that must not
// depend on the system's (tests, machines without Little CMS). It reads what an engine must read to
// convert through such a profile and refuses what one refuses:
// - it opens bytes that hold a whole header with the profile signature ("acsp" at 36) and a tag
//   table inside them that names no tag twice;
// - it reads a tag whose data lies inside the profile, of a type it knows (XYZ, curv, para, desc,
//   mluc, text) with contents that fit the tag's size;
// - it converts out of a profile whose colorants and curves it reads, and into one only when the
//   colorant matrix can be inverted (a determinant of at least 1e-4, as colour engines require).
// Complaints are in English, as an engine's are. Thread-safe.
class SimulatedColorProfileEngine final : public ColorProfileEngine {
public:
    std::unique_ptr<OpenedColorProfile> open(std::span<const std::uint8_t> bytes) const override;
};

} // namespace ulvo::platform::sim
