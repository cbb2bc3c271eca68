/*
 * Stands in for the monitor write queue in tests: nothing is sent, and each submission is stored
 * with a pending answer that the caller also receives. A test looks up a submission by its
 * position in arrival order and resolves it, which reaches the caller because copies of a
 * PendingResult share one answer. One mutex guards both records, and the accessors return copies,
 * so a test can inspect them while other threads submit.
 */
#pragma once

#include <mutex>
#include <vector>

#include "Services/DDC/WriteQueue/DDCWriteQueueing.h"

namespace ulvo::test {

// Records every submitted write and leaves its answer to the test: resolve the PendingResult of a
// submission (or use answerApplied / answerFailed). Unblock waits answer at once unless
// `holdUnblockWaits` is set.
class FakeDDCWriteQueue final : public DDCWriteQueueing {
public:
    struct Submission {
        DDCWriteRequest request;
        CancellationToken cancellation;
        PendingResult<DDCWriteResult> result;
    };

    // Looked at when a wait is asked for, so clearing it later does not release waits already
    // held; the test resolves those through unblockWaits().
    bool holdUnblockWaits = false;

    PendingResult<DDCWriteResult> submit(const DDCWriteRequest& request,
                                         const CancellationToken& cancellation) override {
        std::lock_guard guard(mutex_);
        submissions_.push_back({request, cancellation, {}});
        return submissions_.back().result;
    }
    PendingResult<DDCDisplayUnblockResult> waitUntilDisplayUnblocked(DisplayID displayID,
                                                                     const std::optional<DDCConnectionToken>&,
                                                                     const CancellationToken&) override {
        std::lock_guard guard(mutex_);
        unblockWaits_.push_back({displayID, {}});
        if (!holdUnblockWaits) {
            // Resolving under the lock is harmless here: no one else has this result yet, so no
            // waiter can call back into the queue.
            unblockWaits_.back().second.resolve(DDCDisplayUnblockResult::unblocked);
        }
        return unblockWaits_.back().second;
    }

    std::vector<Submission> submissions() const {
        std::lock_guard guard(mutex_);
        return submissions_;
    }
    std::vector<std::pair<DisplayID, PendingResult<DDCDisplayUnblockResult>>> unblockWaits() const {
        std::lock_guard guard(mutex_);
        return unblockWaits_;
    }
    // Answers submission `index` with the value read back after the write.
    void answerApplied(std::size_t index, std::uint16_t readBack, std::uint16_t maximum) {
        // The index counts from 0, and at() throws if that submission has not arrived yet.
        // submissions() has released the mutex by the time resolve runs, so code woken by the
        // answer can submit again without deadlocking.
        const auto submission = submissions().at(index);
        submission.result.resolve(
            resultOf(submission.request,
                     DDCWriteResultOutcome::applied(DDCControlValue{submission.request.key.code, readBack, maximum}),
                     std::nullopt));
    }
    void answerFailed(std::size_t index, std::string message, std::optional<DDCWriteFailureCategory> category) {
        const auto submission = submissions().at(index);
        submission.result.resolve(
            resultOf(submission.request, DDCWriteResultOutcome::failed(std::move(message)), category));
    }

    // The result the queue gives for `request`: its fields copied, with this outcome.
    static DDCWriteResult resultOf(const DDCWriteRequest& request, DDCWriteResultOutcome outcome,
                                   std::optional<DDCWriteFailureCategory> category) {
        return DDCWriteResult{request.id,         request.key, request.rawValue, request.kind, request.connectionToken,
                              std::move(outcome), category};
    }

private:
    mutable std::mutex mutex_;
    std::vector<Submission> submissions_;
    std::vector<std::pair<DisplayID, PendingResult<DDCDisplayUnblockResult>>> unblockWaits_;
};

} // namespace ulvo::test
