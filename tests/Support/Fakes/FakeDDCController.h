#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Services/DDC/Controller/DDCControlling.h"
#include "Foundation/ManualClock.h"

namespace ulvo::test {

// A DDC controller in memory: each code answers as scripted, at once or after moving virtual
// time on, or hangs until the test answers it. Only reads are expected (a VCP dump reads and
// nothing else); any other call fails the test.
class FakeDDCController final : public DDCControlling {
public:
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

    PendingResult<DDCSnapshot> probe(DisplayID, const CancellationToken&) override { return unexpected<DDCSnapshot>(); }
    PendingResult<DDCSnapshot> probeBrightness(DisplayID, const CancellationToken&) override {
        return unexpected<DDCSnapshot>();
    }
    PendingResult<DDCControlResult> write(DisplayID, DDCVCPCode, std::uint16_t, const CancellationToken&) override {
        return unexpected<DDCControlResult>();
    }
    void invalidateConnectionTokens() override { ADD_FAILURE() << "a dump invalidates nothing"; }

private:
    template <typename T>
    static PendingResult<T> unexpected() {
        ADD_FAILURE() << "a dump only reads";
        return PendingResult<T>();
    }

    ManualClock& clock_;
    double secondsPerRead_ = 0;
    mutable std::mutex mutex_;
    std::map<DDCVCPCode, DDCControlResult> scripted_;
    std::map<DDCVCPCode, PendingResult<DDCControlResult>> hanging_;
    std::vector<DDCVCPCode> reads_;
};

} // namespace ulvo::test
