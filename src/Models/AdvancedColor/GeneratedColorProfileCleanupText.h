#pragma once

#include <cstdint>
#include <string>

namespace ulvo {

// The Korean status text of a clean-up of generated profile files: the deleted and kept counts,
// and the failed count only when something failed.
std::string generatedColorProfileCleanupText(std::int64_t deletedCount, std::int64_t keptCount,
                                             std::int64_t failedCount);

} // namespace ulvo
