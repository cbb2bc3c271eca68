#pragma once

#include <map>

#include "Services/DisplayStore/MediaKeys.h"
#include "Services/DisplayStore/DisplayStoreTestAccess.h"

namespace ulvo {

// The media keys' presses on their way to a display, and the drains that carry them.
struct DisplayStoreTestAccess::MediaKeysTestAccess {
    static std::map<DisplayID, ScheduledTask>& mediaKeyDrainTasks(MediaKeys& keys) { return keys.drainTasks_; }
    static std::map<DisplayID, PendingMediaKeyNativeAdjustment>& pendingMediaKeyNativeAdjustments(MediaKeys& keys) {
        return keys.pendingNativeAdjustments_;
    }
    static std::map<DisplayID, PendingMediaKeyDDCAdjustment>& pendingMediaKeyDDCAdjustments(MediaKeys& keys) {
        return keys.pendingDDCAdjustments_;
    }
};

using MediaKeysTestAccess = DisplayStoreTestAccess::MediaKeysTestAccess;

} // namespace ulvo
