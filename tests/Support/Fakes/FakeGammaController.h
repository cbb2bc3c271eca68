#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Models/GammaTransferTables.h"
#include "Services/Gamma/GammaControlling.h"

namespace ulvo::test {

// A gamma controller in memory. Plain writes are recorded with their adjustment; displays listed in
// `refusing` answer with that platform code instead (and, as the real controller does, the reason
// `withoutTables` gives the display, if any). Verified writes are recorded with the thread
// they ran on and how many ran at once, and report the tables read back as matching; one to
// `throwingDisplay` throws, as a display that vanishes mid-write. Code that must not verify or
// restore sets the matching flag, making such a call a test failure.
class FakeGammaController final : public GammaControlling {
public:
    static constexpr DisplayID throwingDisplay = 99;

    std::map<DisplayID, std::int32_t> refusing;
    // Displays that take no colour tables, with the platform's reason.
    std::map<DisplayID, std::string> withoutTables;
    bool verifiedWritesForbidden = false;
    bool restoreForbidden = false;

    GammaTransferTables makeTransferTables(const ColorAdjustment& adjustment) const override {
        return ulvo::makeTransferTables(adjustment, 256);
    }
    std::optional<DisplayControlError> apply(const ColorAdjustment& adjustment, DisplayID to) const override {
        if (const auto code = refusing.find(to); code != refusing.end()) {
            const auto reason = withoutTables.find(to);
            return DisplayControlError::displayService(code->second,
                                                       reason == withoutTables.end() ? "" : reason->second);
        }
        std::lock_guard lock(mutex_);
        writes_.emplace_back(to, adjustment);
        return std::nullopt;
    }
    GammaVerifiedWriteResult applyWithReadBack(const ColorAdjustment&, DisplayID to, std::uint64_t) const override {
        if (verifiedWritesForbidden) {
            ADD_FAILURE() << "this code writes without read-back";
            return GammaCancellationError{};
        }
        const int running = ++running_;
        {
            std::lock_guard lock(mutex_);
            verifiedDisplays_.push_back(to);
            threads_.push_back(std::this_thread::get_id());
            mostAtOnce_ = std::max(mostAtOnce_, running);
        }
        --running_;
        if (to == throwingDisplay) throw std::runtime_error("display vanished");
        return GammaTransferTableEvidence{GammaTransferTableEvidence::ReadBackStatus::matched};
    }
    std::optional<std::string> softwareColorUnavailableReason(DisplayID display) const override {
        if (const auto found = withoutTables.find(display); found != withoutTables.end()) return found->second;
        return std::nullopt;
    }
    // The generation advances as the real gate's does: on every invalidation and restore.
    std::uint64_t currentOperationGeneration() const override { return generation_; }
    void invalidatePendingOperations() const override { ++generation_; }
    void restoreCalibratedColour() const override {
        if (restoreForbidden) ADD_FAILURE() << "unexpected ColorSync restore";
        ++generation_;
        ++restores_;
    }
    int restores() const { return restores_; }

    // Plain writes, in order.
    std::vector<std::pair<DisplayID, ColorAdjustment>> writes() const {
        std::lock_guard lock(mutex_);
        return writes_;
    }
    // The displays of the verified writes, in order, and the threads they ran on.
    std::vector<DisplayID> verifiedDisplays() const {
        std::lock_guard lock(mutex_);
        return verifiedDisplays_;
    }
    std::vector<std::thread::id> threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }
    int mostAtOnce() const {
        std::lock_guard lock(mutex_);
        return mostAtOnce_;
    }

private:
    mutable std::atomic<int> running_{0};
    mutable std::atomic<std::uint64_t> generation_{0};
    mutable std::atomic<int> restores_{0};
    mutable std::mutex mutex_;
    mutable std::vector<std::pair<DisplayID, ColorAdjustment>> writes_;
    mutable std::vector<DisplayID> verifiedDisplays_;
    mutable std::vector<std::thread::id> threads_;
    mutable int mostAtOnce_ = 0;
};

} // namespace ulvo::test
