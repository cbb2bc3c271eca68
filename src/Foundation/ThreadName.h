#pragma once

#include <string_view>

namespace ulvo {

// Names the calling thread after an executor's label so that debuggers and
// process listings show which lane it is. The system keeps only 15 bytes, so
// the end of the label, which tells lanes apart ("brightness-io.3"), is kept.
void nameCurrentThread(std::string_view label);

} // namespace ulvo
