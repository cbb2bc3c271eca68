#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "Services/DDC/Controller/DDCConnectionLane.h"
#include "Services/DDC/Transport/DDCPhysicalExclusionKey.h"

namespace ulvo {

// Lends one lane per physical connection to whoever is about to talk to it. Lanes are
// reference-counted by their borrowers: a lane nobody holds is dropped, and the next borrow of
// its key creates a fresh one. Thread-safe; its lock guards only the map and is never held
// across a transaction.
//
// A dropped lane is usually given back on its own thread, which cannot wait for itself to end:
// the registry keeps it until a later borrow finds its last operation over, or until shutdown,
// and ends its thread then, so that no lane's thread outlives the registry's owner.
class DDCConnectionLaneRegistry {
public:
    DDCConnectionLaneRegistry() = default;
    DDCConnectionLaneRegistry(const DDCConnectionLaneRegistry&) = delete;
    DDCConnectionLaneRegistry& operator=(const DDCConnectionLaneRegistry&) = delete;
    // Shuts down.
    ~DDCConnectionLaneRegistry();

    // The lane of `key`, counted as borrowed once more; created when nobody holds one.
    std::shared_ptr<DDCConnectionLane> borrowSynchronously(const DDCPhysicalExclusionKey& key);

    // Gives back one borrow of `lane`. A lane that is no longer the one lent for `key` (or a key
    // nothing is lent for) changes nothing.
    void returnLane(const std::shared_ptr<DDCConnectionLane>& lane, const DDCPhysicalExclusionKey& key);

    // Ends the threads of the dropped lanes, waiting for what they still run (a lane's own thread
    // is left to end by itself). Lanes still lent are their borrowers' to finish. The registry
    // keeps lending.
    void shutdown();

private:
    struct Entry {
        std::shared_ptr<DDCConnectionLane> lane;
        // At least 1 while the entry exists.
        int borrowers = 0;
    };

    std::mutex lock_;
    std::unordered_map<DDCPhysicalExclusionKey, Entry> entries_;
    // Lanes nobody borrows any more whose threads have not been ended yet.
    std::vector<std::shared_ptr<DDCConnectionLane>> dropped_;
};

} // namespace ulvo
