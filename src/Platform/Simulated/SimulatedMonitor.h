#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Foundation/Sleeper.h"
#include "Platform/I2CPlatform.h"

namespace ulvo::platform::sim {

struct SimulatedVCPFeature {
    std::uint16_t current = 0;
    std::uint16_t maximum = 0;
    bool operator==(const SimulatedVCPFeature&) const = default;
};

// Misbehaviour scripted into a monitor; every field at its zero value means a
// well-behaved monitor.
struct SimulatedMonitorFaults {
    // Every reply takes this long.
    std::uint32_t replyDelayMs = 0;
    // The next transaction takes this long; the fault then clears itself.
    std::uint32_t hangMs = 0;
    // Reads go unanswered until cleared.
    bool noReply = false;
    // The next replies carry a wrong checksum; one fewer after each reply.
    std::uint32_t corruptChecksumCount = 0;
    // Non-zero: writes fail with this code and change nothing.
    std::int32_t writeFailureCode = 0;
    // A Set VCP stores the value plus this, so the read-back differs.
    std::int32_t readBackOffset = 0;
    bool operator==(const SimulatedMonitorFaults&) const = default;
};

// What a monitor remembers: its VCP controls, the codes it refuses, its
// scripted faults and the reply waiting to be read.
struct SimulatedMonitorState {
    std::map<std::uint8_t, SimulatedVCPFeature> vcp;
    std::vector<std::uint8_t> unsupportedCodes;
    SimulatedMonitorFaults faults;
    std::vector<std::uint8_t> pendingReply;
    bool operator==(const SimulatedMonitorState&) const = default;
};

// A monitor's DDC/CI side as it appears on I2C: it listens at chip 0x37 for
// messages from the host (data address 0x51), keeps its controls and answers
// Get VCP Feature with a VCP Feature reply. Checksums cover the destination
// address 0x6E, which travels as the chip address and not in the bytes.
class SimulatedMonitor {
public:
    static constexpr std::uint8_t chipAddress = 0x37;
    static constexpr std::uint8_t hostAddress = 0x51;
    // The destination address byte of a message to the monitor (chip << 1).
    static constexpr std::uint8_t monitorAddress = 0x6E;
    // Stands in for the destination in a reply's checksum.
    static constexpr std::uint8_t virtualHostAddress = 0x50;
    static constexpr std::uint8_t getVCPFeatureOpcode = 0x01;
    static constexpr std::uint8_t vcpFeatureReplyOpcode = 0x02;
    static constexpr std::uint8_t setVCPFeatureOpcode = 0x03;

    // `sleeper` takes the monitor's scripted delays and hangs; it must outlive the monitor.
    SimulatedMonitor(SimulatedMonitorState state, Sleeper& sleeper);

    // Receives one message. A message that is malformed, has a bad checksum,
    // or asks for something the monitor does not do is acknowledged on the
    // bus and otherwise ignored, as a monitor does.
    std::int32_t write(const I2CWriteRequest& request);

    // Hands out the waiting reply, or the null message when there is none.
    // Each reply is read once.
    I2CReadResult read(const I2CReadRequest& request);

    const SimulatedMonitorState& state() const { return state_; }

    bool supports(std::uint8_t code) const;

    // The 11-byte VCP Feature reply for `code` as the monitor stands now.
    std::vector<std::uint8_t> replyFor(std::uint8_t code) const;

    // The message a monitor sends when it has nothing to say.
    static std::vector<std::uint8_t> nullMessage();

private:
    void takeHang();
    void sleepMilliseconds(std::uint32_t milliseconds) const;

    SimulatedMonitorState state_;
    Sleeper& sleeper_;
};

// Exclusive-or of `bytes`, starting from `seed`.
std::uint8_t ddcChecksum(std::uint8_t seed, const std::vector<std::uint8_t>& bytes);

} // namespace ulvo::platform::sim
