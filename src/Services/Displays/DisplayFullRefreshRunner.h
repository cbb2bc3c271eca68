#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Models/DisplayID.h"
#include "Services/Displays/DisplayRefreshCollecting.h"
#include "Foundation/MainQueue.h"

namespace ulvo {

// Runs full refreshes for the main thread. Each start opens a new refresh generation; a result
// comes back through the main queue and is handed on only while its generation is still the
// latest, so a slow collection that finishes after a newer one began never overwrites newer
// displays. A result that arrives after the runner is gone is dropped. Used on the main thread
// only.
class DisplayFullRefreshRunner {
public:
    using Acceptor = std::function<void(const DisplayFullRefreshResult&)>;

    DisplayFullRefreshRunner(std::shared_ptr<DisplayRefreshCollecting> collector, MainQueue& mainQueue);

    // Starts a collection with the screen names read just before. `accept` runs on the main thread
    // with its result, unless another refresh has been started in the meantime. Returns the
    // refresh's generation.
    std::uint64_t start(const std::map<DisplayID, std::string>& screenNamesByDisplayID, Acceptor accept);

    // The generation of the latest refresh started; 0 before the first.
    std::uint64_t currentGeneration() const { return *generation_; }

private:
    std::shared_ptr<DisplayRefreshCollecting> collector_;
    MainQueue& mainQueue_;
    // Results on their way check it on the main thread.
    std::shared_ptr<std::uint64_t> generation_ = std::make_shared<std::uint64_t>(0);
};

} // namespace ulvo
