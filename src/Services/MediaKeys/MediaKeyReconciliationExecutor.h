#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "Models/MediaKeys/MediaKeyInterceptionStatus.h"
#include "Services/MediaKeys/MediaKeyIntercepting.h"

namespace ulvo {

// Switches media-key interception on and off one request at a time and ignores a request older
// than the newest one it has seen, so that a slow, older reconciliation can neither switch the
// interceptor after a newer one nor overwrite its result. Requests carry the store's
// reconciliation generation, which only grows.
//
// Threads: reconcile() blocks for as long as the interceptor does (up to about a second) and
// belongs off the main thread; calls from several threads run one after another.
class MediaKeyReconciliationExecutor {
public:
    explicit MediaKeyReconciliationExecutor(std::shared_ptr<MediaKeyIntercepting> interceptor);

    // Nothing, without touching the interceptor, when `generation` is lower than the newest
    // generation seen; otherwise remembers it and returns the interceptor's answer to
    // reconcileFeatures(features).
    std::optional<MediaKeyInterceptionStatus> reconcile(std::uint64_t generation, MediaKeyFeatures features);

    std::uint64_t latestGeneration() const;

private:
    const std::shared_ptr<MediaKeyIntercepting> interceptor_;
    mutable std::mutex lock_;
    std::uint64_t latestGeneration_ = 0;
};

} // namespace ulvo
