#include "Services/DDC/Controller/DDCConnectionLaneRegistry.h"

#include <utility>

namespace ulvo {

std::shared_ptr<DDCConnectionLane> DDCConnectionLaneRegistry::borrowSynchronously(const DDCPhysicalExclusionKey& key) {
    std::lock_guard guard(lock_);
    auto& entry = entries_[key];
    if (!entry.lane) {
        entry.lane = std::make_shared<DDCConnectionLane>();
        entry.borrowers = 0;
    }
    ++entry.borrowers;
    return entry.lane;
}

void DDCConnectionLaneRegistry::returnLane(const std::shared_ptr<DDCConnectionLane>& lane,
                                           const DDCPhysicalExclusionKey& key) {
    // The lane leaves the map under the lock but is released after it: dropping the last
    // reference ends the lane's queue, which must not happen while other borrowers wait.
    std::shared_ptr<DDCConnectionLane> released;
    std::lock_guard guard(lock_);
    const auto found = entries_.find(key);
    if (found == entries_.end() || found->second.lane != lane) {
        return;
    }
    if (found->second.borrowers <= 1) {
        released = std::move(found->second.lane);
        entries_.erase(found);
    } else {
        --found->second.borrowers;
    }
}

} // namespace ulvo
