#include "Services/DDC/Controller/DDCConnectionLaneRegistry.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace ulvo {

DDCConnectionLaneRegistry::~DDCConnectionLaneRegistry() {
    shutdown();
}

std::shared_ptr<DDCConnectionLane> DDCConnectionLaneRegistry::borrowSynchronously(const DDCPhysicalExclusionKey& key) {
    // Dropped lanes whose last operation is over end here, after the lock: ending one waits for
    // its thread, which only has its loop to leave.
    std::vector<std::shared_ptr<DDCConnectionLane>> ended;
    std::lock_guard guard(lock_);
    const auto over = std::stable_partition(dropped_.begin(), dropped_.end(),
                                            [](const auto& lane) { return lane->hasUnfinishedOperations(); });
    ended.assign(std::make_move_iterator(over), std::make_move_iterator(dropped_.end()));
    dropped_.erase(over, dropped_.end());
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
    std::lock_guard guard(lock_);
    const auto found = entries_.find(key);
    if (found == entries_.end() || found->second.lane != lane) {
        return;
    }
    if (found->second.borrowers <= 1) {
        // Kept, not released: this is usually the lane's own thread, which cannot end itself.
        dropped_.push_back(std::move(found->second.lane));
        entries_.erase(found);
    } else {
        --found->second.borrowers;
    }
}

void DDCConnectionLaneRegistry::shutdown() {
    std::vector<std::shared_ptr<DDCConnectionLane>> ending;
    {
        std::lock_guard guard(lock_);
        ending.swap(dropped_);
    }
    // A lane's last operation may still be answering its callers, holding the lane; once that is
    // over, this is the lane's last reference, and dropping it joins the lane's thread. The lane of
    // the calling thread is left to end by itself.
    for (auto& lane : ending) {
        if (!lane->isCurrent()) lane->waitForOperationsToEnd();
        lane.reset();
    }
}

} // namespace ulvo
