#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Services/DDC/Controller/DDCConnectionAwareWriting.h"
#include "Services/DDC/Controller/DDCControlling.h"
#include "Foundation/ManualClock.h"

namespace ulvo::test {

// A DDC controller in memory. Reads answer as scripted, at once or after moving virtual time
// on, or hang until the test answers them. Probes hang until the test answers them (or answer at
// once with a scripted snapshot). Direct writes are not expected: the store writes through its
// write queue, so a write fails the test.
class FakeDDCController : public DDCControlling {
public:
    // One probe the controller was asked for.
    struct ProbeCall {
        DisplayID displayID = 0;
        bool brightnessOnly = false;
        CancellationToken cancellation;
        PendingResult<DDCSnapshot> answer;
    };

    explicit FakeDDCController(ManualClock& clock) : clock_(clock) {}

    // Every read of an unscripted code answers at once with `current` = the code byte of 100.
    // Each read moves the clock on by `secondsPerRead` before it answers.
    void setSecondsPerRead(double seconds) { secondsPerRead_ = seconds; }
    void answer(DDCVCPCode code, DDCControlResult result) {
        std::lock_guard guard(mutex_);
        scripted_[code] = std::move(result);
    }
    // The read of `code` does not come back until `finishHangingRead` is called.
    void hang(DDCVCPCode code) {
        std::lock_guard guard(mutex_);
        hanging_.emplace(code, PendingResult<DDCControlResult>());
    }
    void finishHangingRead(DDCVCPCode code, DDCControlResult result) {
        PendingResult<DDCControlResult> pending;
        {
            std::lock_guard guard(mutex_);
            pending = hanging_.at(code);
        }
        pending.resolve(std::move(result));
    }
    std::vector<DDCVCPCode> readCodes() const {
        std::lock_guard guard(mutex_);
        return reads_;
    }

    // Probes from now on answer at once with `snapshot` (its display number set to the probed
    // one); nothing makes them hang again.
    void answerProbesAtOnce(std::optional<DDCSnapshot> snapshot) {
        std::lock_guard guard(mutex_);
        immediateProbeAnswer_ = std::move(snapshot);
    }
    std::vector<ProbeCall> probeCalls() const {
        std::lock_guard guard(mutex_);
        return probes_;
    }
    // Lets go of every probe the test left unanswered. A monitor always ends a probe (at the
    // latest its transaction times out), after which nothing holds it; this fake keeps each one
    // until the test answers it, and whoever waits for a probe holds the controller, so a probe
    // left unanswered would keep the controller and its waiters alive for good.
    void releaseUnansweredProbes() {
        std::vector<ProbeCall> released;
        {
            std::lock_guard guard(mutex_);
            released.swap(probes_);
        }
    }
    // Answers the probe asked `index`-th (0 first); false when it had already been answered.
    bool answerProbe(std::size_t index, DDCSnapshot snapshot) {
        PendingResult<DDCSnapshot> pending;
        {
            std::lock_guard guard(mutex_);
            pending = probes_.at(index).answer;
            snapshot.displayID = probes_.at(index).displayID;
        }
        return pending.resolve(std::move(snapshot));
    }
    std::size_t invalidationCount() const {
        std::lock_guard guard(mutex_);
        return invalidations_;
    }

    PendingResult<DDCControlResult> read(DisplayID, DDCVCPCode code, const CancellationToken& cancellation) override {
        EXPECT_FALSE(cancellation.isCancelled()) << "a dump read is never started cancelled";
        std::optional<DDCControlResult> result;
        {
            std::lock_guard guard(mutex_);
            reads_.push_back(code);
            if (const auto found = hanging_.find(code); found != hanging_.end()) {
                return found->second;
            }
            const auto found = scripted_.find(code);
            result =
                found != scripted_.end() ? found->second : DDCControlResult(DDCControlValue{code, rawValue(code), 100});
        }
        clock_.advance(secondsPerRead_);
        PendingResult<DDCControlResult> answered;
        answered.resolve(*result);
        return answered;
    }

    PendingResult<DDCSnapshot> probe(DisplayID displayID, const CancellationToken& cancellation) override {
        return recordProbe(displayID, false, cancellation);
    }
    PendingResult<DDCSnapshot> probeBrightness(DisplayID displayID, const CancellationToken& cancellation) override {
        return recordProbe(displayID, true, cancellation);
    }
    PendingResult<DDCControlResult> write(DisplayID, DDCVCPCode, std::uint16_t, const CancellationToken&) override {
        ADD_FAILURE() << "monitor writes go through the write queue";
        return PendingResult<DDCControlResult>();
    }
    void invalidateConnectionTokens() override {
        std::lock_guard guard(mutex_);
        ++invalidations_;
    }

private:
    PendingResult<DDCSnapshot> recordProbe(DisplayID displayID, bool brightnessOnly,
                                           const CancellationToken& cancellation) {
        ProbeCall call{displayID, brightnessOnly, cancellation, PendingResult<DDCSnapshot>()};
        std::optional<DDCSnapshot> immediate;
        {
            std::lock_guard guard(mutex_);
            probes_.push_back(call);
            immediate = immediateProbeAnswer_;
        }
        if (immediate) {
            immediate->displayID = displayID;
            call.answer.resolve(*immediate);
        }
        return call.answer;
    }

    ManualClock& clock_;
    double secondsPerRead_ = 0;

protected:
    mutable std::mutex mutex_;

private:
    std::map<DDCVCPCode, DDCControlResult> scripted_;
    std::map<DDCVCPCode, PendingResult<DDCControlResult>> hanging_;
    std::vector<DDCVCPCode> reads_;
    std::vector<ProbeCall> probes_;
    std::optional<DDCSnapshot> immediateProbeAnswer_;
    std::size_t invalidations_ = 0;
};

// The same controller pinning writes to a connection: each display has the token the test gives
// it, and a token is current while its epoch is the controller's epoch (1 at first; never 0).
class FakeConnectionAwareDDCController final : public FakeDDCController, public DDCConnectionAwareWriting {
public:
    using FakeDDCController::FakeDDCController;
    using FakeDDCController::write;

    void setConnectionToken(DisplayID displayID, std::optional<DDCConnectionToken> token) {
        std::lock_guard guard(mutex_);
        if (token) {
            tokens_[displayID] = *token;
        } else {
            tokens_.erase(displayID);
        }
    }
    // A reconnection: the epoch moves on, so every token named before is stale, and each
    // display's token is named again under the new epoch.
    void reconnect() {
        std::lock_guard guard(mutex_);
        ++epoch_;
        for (auto& [displayID, token] : tokens_) {
            token.hotplugEpoch = epoch_;
        }
    }
    std::uint64_t epoch() const {
        std::lock_guard guard(mutex_);
        return epoch_;
    }

    PendingResult<DDCControlResult> write(DisplayID, const DDCConnectionToken&, DDCVCPCode, std::uint16_t,
                                          const CancellationToken&) override {
        ADD_FAILURE() << "monitor writes go through the write queue";
        return PendingResult<DDCControlResult>();
    }
    std::optional<DDCConnectionToken> currentConnectionToken(DisplayID displayID) override {
        std::lock_guard guard(mutex_);
        const auto found = tokens_.find(displayID);
        return found == tokens_.end() ? std::nullopt : std::optional<DDCConnectionToken>(found->second);
    }
    bool isConnectionTokenCurrent(const DDCConnectionToken& token) override {
        std::lock_guard guard(mutex_);
        return token.hotplugEpoch != 0 && token.hotplugEpoch == epoch_;
    }
    // What the controller says when access to the buses is why no connection can be named.
    void setUnreachableAccessProblem(std::optional<platform::AccessProblem> problem) {
        std::lock_guard guard(mutex_);
        accessProblem_ = std::move(problem);
    }
    std::optional<platform::AccessProblem> unreachableAccessProblem() override {
        std::lock_guard guard(mutex_);
        return accessProblem_;
    }

private:
    std::map<DisplayID, DDCConnectionToken> tokens_;
    std::optional<platform::AccessProblem> accessProblem_;
    std::uint64_t epoch_ = 1;
};

} // namespace ulvo::test
