#pragma once

#include "Services/DisplayStore/DisplayDirectory.h"
#include "Services/DisplayStore/DisplayStoreTestAccess.h"

namespace ulvo {

// The identity descriptors the display directory last built, and their signature.
struct DisplayStoreTestAccess::DisplayDirectoryTestAccess {
    static auto& identityDescriptorCache(DisplayDirectory& directory) { return directory.descriptorCache_; }
};

using DisplayDirectoryTestAccess = DisplayStoreTestAccess::DisplayDirectoryTestAccess;

} // namespace ulvo
