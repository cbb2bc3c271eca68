#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "Services/DDC/Controller/DDCConnectionLane.h"
#include "Services/DDC/Transport/DDCPhysicalExclusionKey.h"

namespace ulvo {

// Lends one lane per physical connection to whoever is about to talk to it. Lanes are
// reference-counted by their borrowers: a lane nobody holds is dropped, and the next borrow of
// its key creates a fresh one. Thread-safe; its lock guards only the map and is never held
// across a transaction.
class DDCConnectionLaneRegistry {
public:
    // The lane of `key`, counted as borrowed once more; created when nobody holds one.
    std::shared_ptr<DDCConnectionLane> borrowSynchronously(const DDCPhysicalExclusionKey& key);

    // Gives back one borrow of `lane`. A lane that is no longer the one lent for `key` (or a key
    // nothing is lent for) changes nothing.
    void returnLane(const std::shared_ptr<DDCConnectionLane>& lane, const DDCPhysicalExclusionKey& key);

private:
    struct Entry {
        std::shared_ptr<DDCConnectionLane> lane;
        // At least 1 while the entry exists.
        int borrowers = 0;
    };

    std::mutex lock_;
    std::unordered_map<DDCPhysicalExclusionKey, Entry> entries_;
};

} // namespace ulvo
