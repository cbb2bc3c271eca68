#include "Services/Displays/DisplayFullRefreshRunner.h"

#include <utility>

namespace ulvo {

DisplayFullRefreshRunner::DisplayFullRefreshRunner(std::shared_ptr<DisplayRefreshCollecting> collector,
                                                   MainQueue& mainQueue)
    : collector_(std::move(collector)), mainQueue_(mainQueue) {}

std::uint64_t DisplayFullRefreshRunner::start(const std::map<DisplayID, std::string>& screenNamesByDisplayID,
                                              Acceptor accept) {
    const auto generation = ++*generation_;
    auto pending = collector_->collectFullRefresh(screenNamesByDisplayID);
    // Results hold the generation weakly: once the runner (and whoever it hands results to) is
    // gone, a late result is dropped instead of reaching an acceptor that no longer exists.
    std::weak_ptr<std::uint64_t> latest = generation_;
    pending.onResolved([&mainQueue = mainQueue_, latest, generation,
                        accept = std::move(accept)](const DisplayFullRefreshResult& result) {
        mainQueue.post([latest, generation, accept, result] {
            const auto current = latest.lock();
            if (current && *current == generation) {
                accept(result);
            }
        });
    });
    return generation;
}

} // namespace ulvo
