#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Models/DDC/DDCResultCodeMessage.h"
#include "Services/DDC/Transport/DDCTransporting.h"
#include "Foundation/Sleeper.h"

namespace ulvo::test {

// A monitor bus for controller tests: scripted answers per connection and code, a record of every
// call, and a gate at which calls can be held until the test lets them through, so that tests
// see what overlaps and what queues without relying on timing.
class FakeDDCTransport final : public DDCTransporting {
public:
    struct Call {
        std::string operation; // "availability", "read" or "write"
        std::uint32_t displayID = 0;
        std::uint64_t hardwareIdentity = 0; // 0 for the availability of an unresolved display
        std::optional<DDCVCPCode> code;
        std::thread::id thread;
    };

    // --- scripting (before the calls it concerns) ---

    // Display `displayID` is reached through the I2C service `hardwareIdentity` at the current epoch.
    void connect(std::uint32_t displayID, std::uint64_t hardwareIdentity) {
        std::lock_guard guard(mutex_);
        registryByDisplay_[displayID] = hardwareIdentity;
    }
    // A connection that is resolved with the given epoch whatever the current one is.
    void connectAtEpoch(std::uint32_t displayID, std::uint64_t hardwareIdentity, std::uint64_t epoch) {
        std::lock_guard guard(mutex_);
        registryByDisplay_[displayID] = hardwareIdentity;
        pinnedEpochByDisplay_[displayID] = epoch;
    }
    void setUnresolvedAvailability(std::uint32_t displayID, DDCTransportAvailability availability) {
        std::lock_guard guard(mutex_);
        unresolvedAvailability_[displayID] = availability;
    }
    void setConnectionAvailability(std::uint64_t hardwareIdentity, DDCTransportAvailability availability) {
        std::lock_guard guard(mutex_);
        connectionAvailability_[hardwareIdentity] = availability;
    }
    // The answer to a read of `code` on `hardwareIdentity`; unscripted codes answer -8.
    void setRead(std::uint64_t hardwareIdentity, DDCVCPCode code, DDCTransportReadResult result) {
        std::lock_guard guard(mutex_);
        reads_[{hardwareIdentity, code}] = result;
    }
    // The status of a write of `code`; unscripted writes succeed and the monitor then reads back
    // the value written, out of 100.
    void setWriteStatus(std::uint64_t hardwareIdentity, DDCVCPCode code, std::int32_t status) {
        std::lock_guard guard(mutex_);
        writeStatus_[{hardwareIdentity, code}] = status;
    }
    // A read of `code` that takes `seconds` on `sleeper` (virtual time) before it answers.
    void setReadDelay(DDCVCPCode code, Sleeper& sleeper, double seconds) {
        std::lock_guard guard(mutex_);
        readDelays_[code] = {&sleeper, seconds};
    }

    // --- the gate ---

    // While closed, every availability, read and write call waits at the gate.
    void closeGate() {
        std::lock_guard guard(mutex_);
        gateOpen_ = false;
    }
    void openGate() {
        {
            std::lock_guard guard(mutex_);
            gateOpen_ = true;
        }
        changed_.notify_all();
    }
    // Lets exactly one call through, keeping the gate closed: the oldest held one, or the next
    // to arrive. Returns once it has passed (false when that takes beyond the safety net).
    bool letOneThrough(std::chrono::milliseconds safety = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        ++permits_;
        changed_.notify_all();
        return changed_.wait_for(lock, safety, [&] { return permits_ == 0; });
    }
    // Waits (real time, as a safety net only) until exactly `count` calls are held at the gate.
    bool waitForHeld(std::size_t count, std::chrono::milliseconds safety = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, safety, [&] { return held_.size() == count; });
    }
    std::vector<Call> heldCalls() const {
        std::lock_guard guard(mutex_);
        return {held_.begin(), held_.end()};
    }

    // --- what happened ---

    std::vector<Call> calls() const {
        std::lock_guard guard(mutex_);
        return calls_;
    }
    int connectionContextCalls() const { return contextCalls_.load(); }
    // The most calls ever in flight at once on one connection.
    int maximumInFlight(std::uint64_t hardwareIdentity) const {
        std::lock_guard guard(mutex_);
        const auto found = maximumInFlight_.find(hardwareIdentity);
        return found == maximumInFlight_.end() ? 0 : found->second;
    }

    // --- DDCTransporting ---

    std::optional<DDCConnectionContext> connectionContext(std::uint32_t displayID) override {
        ++contextCalls_;
        std::lock_guard guard(mutex_);
        const auto found = registryByDisplay_.find(displayID);
        if (found == registryByDisplay_.end()) {
            return std::nullopt;
        }
        const auto pinned = pinnedEpochByDisplay_.find(displayID);
        const auto epoch = pinned != pinnedEpochByDisplay_.end() ? pinned->second : epoch_.load();
        return DDCConnectionContext::make(displayID, DDCConnectionToken{found->second, epoch});
    }

    DDCTransportAvailability availability(std::uint32_t displayID) override {
        const Visit visit(*this, {"availability", displayID, 0, std::nullopt, std::this_thread::get_id()});
        std::lock_guard guard(mutex_);
        const auto found = unresolvedAvailability_.find(displayID);
        return found != unresolvedAvailability_.end() ? found->second : DDCTransportAvailability{-2, 0};
    }

    DDCTransportAvailability availability(const DDCConnectionContext& connection) override {
        const Visit visit(*this, {"availability", connection.displayID, connection.token.connectorIdentity,
                                  std::nullopt, std::this_thread::get_id()});
        std::lock_guard guard(mutex_);
        if (connection.token.hotplugEpoch != epoch_.load()) {
            return {-10, 0};
        }
        const auto found = connectionAvailability_.find(connection.token.connectorIdentity);
        return found != connectionAvailability_.end() ? found->second : DDCTransportAvailability{0, 1};
    }

    DDCTransportReadResult read(const DDCConnectionContext& connection, DDCVCPCode code) override {
        const Visit visit(*this, {"read", connection.displayID, connection.token.connectorIdentity, code,
                                  std::this_thread::get_id()});
        std::pair<Sleeper*, double> delay{nullptr, 0};
        {
            std::lock_guard guard(mutex_);
            if (const auto found = readDelays_.find(code); found != readDelays_.end()) {
                delay = found->second;
            }
        }
        if (delay.first) {
            delay.first->sleep(delay.second);
        }
        std::lock_guard guard(mutex_);
        if (connection.token.hotplugEpoch != epoch_.load()) {
            return {-10, 0, 0};
        }
        const auto found = reads_.find({connection.token.connectorIdentity, code});
        return found != reads_.end() ? found->second : DDCTransportReadResult{-8, 0, 0};
    }

    std::int32_t write(const DDCConnectionContext& connection, DDCVCPCode code, std::uint16_t value) override {
        const Visit visit(*this, {"write", connection.displayID, connection.token.connectorIdentity, code,
                                  std::this_thread::get_id()});
        std::lock_guard guard(mutex_);
        if (connection.token.hotplugEpoch != epoch_.load()) {
            return -10;
        }
        const auto key = std::make_pair(connection.token.connectorIdentity, code);
        if (const auto found = writeStatus_.find(key); found != writeStatus_.end() && found->second != 0) {
            return found->second;
        }
        reads_[key] = DDCTransportReadResult{0, value, 100};
        return 0;
    }

    std::uint64_t currentHotplugEpoch() override { return epoch_.load(); }
    void advanceHotplugEpoch() override { ++epoch_; }

private:
    // One transport call: recorded, held at the gate while it is closed, counted in flight.
    class Visit {
    public:
        Visit(FakeDDCTransport& transport, Call call)
            : transport_(transport), hardwareIdentity_(call.hardwareIdentity) {
            std::unique_lock lock(transport_.mutex_);
            transport_.calls_.push_back(call);
            const auto ticket = transport_.nextTicket_++;
            transport_.held_.push_back(call);
            transport_.heldTickets_.insert(ticket);
            transport_.changed_.notify_all();
            transport_.changed_.wait(lock, [&] {
                if (transport_.gateOpen_) {
                    return true;
                }
                // Permits go to the oldest held call first.
                return transport_.permits_ > 0 && *transport_.heldTickets_.begin() == ticket;
            });
            if (!transport_.gateOpen_) {
                --transport_.permits_;
            }
            const auto position = std::distance(transport_.heldTickets_.begin(), transport_.heldTickets_.find(ticket));
            transport_.held_.erase(transport_.held_.begin() + position);
            transport_.heldTickets_.erase(ticket);
            auto& inFlight = transport_.inFlight_[hardwareIdentity_];
            ++inFlight;
            auto& maximum = transport_.maximumInFlight_[hardwareIdentity_];
            maximum = std::max(maximum, inFlight);
            transport_.changed_.notify_all();
        }
        ~Visit() {
            std::lock_guard guard(transport_.mutex_);
            --transport_.inFlight_[hardwareIdentity_];
        }
        Visit(const Visit&) = delete;
        Visit& operator=(const Visit&) = delete;

    private:
        FakeDDCTransport& transport_;
        std::uint64_t hardwareIdentity_;
    };

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<std::uint64_t> epoch_{1};
    std::atomic<int> contextCalls_{0};
    std::map<std::uint32_t, std::uint64_t> registryByDisplay_;
    std::map<std::uint32_t, std::uint64_t> pinnedEpochByDisplay_;
    std::map<std::uint32_t, DDCTransportAvailability> unresolvedAvailability_;
    std::map<std::uint64_t, DDCTransportAvailability> connectionAvailability_;
    std::map<std::pair<std::uint64_t, DDCVCPCode>, DDCTransportReadResult> reads_;
    std::map<std::pair<std::uint64_t, DDCVCPCode>, std::int32_t> writeStatus_;
    std::map<DDCVCPCode, std::pair<Sleeper*, double>> readDelays_;
    bool gateOpen_ = true;
    int permits_ = 0;
    std::uint64_t nextTicket_ = 0;
    std::vector<Call> held_;
    std::set<std::uint64_t> heldTickets_;
    std::map<std::uint64_t, int> inFlight_;
    std::map<std::uint64_t, int> maximumInFlight_;
    std::vector<Call> calls_;
};

} // namespace ulvo::test
