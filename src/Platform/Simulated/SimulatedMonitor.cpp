/*
 * Plays the monitor's end of a DDC/CI exchange: write() decodes a message and read() hands out the
 * answer. The two meet in `pendingReply`, a single slot that a Get VCP Feature fills, so a request
 * has to be read before the next accepted write clears it. Scripted faults live in the same state,
 * and some are used up as transactions pass, so even a read can change what state() returns.
 */
#include "Platform/Simulated/SimulatedMonitor.h"

#include <algorithm>
#include <limits>

namespace ulvo::platform::sim {

// Running this over a message together with its checksum gives 0, which is how write() verifies
// one. For 82 01 10 with seed 3F the checksum is AC.
std::uint8_t ddcChecksum(std::uint8_t seed, const std::vector<std::uint8_t>& bytes) {
    std::uint8_t sum = seed;
    for (auto byte : bytes) sum ^= byte;
    return sum;
}

SimulatedMonitor::SimulatedMonitor(SimulatedMonitorState state, Sleeper& sleeper)
    : state_(std::move(state)), sleeper_(sleeper) {}

bool SimulatedMonitor::supports(std::uint8_t code) const {
    // The refusal list wins: a code that also has an entry in `vcp` still counts as unsupported.
    if (std::find(state_.unsupportedCodes.begin(), state_.unsupportedCodes.end(), code) !=
        state_.unsupportedCodes.end())
        return false;
    return state_.vcp.count(code) != 0;
}

std::vector<std::uint8_t> SimulatedMonitor::replyFor(std::uint8_t code) const {
    // An unsupported code is still answered, with result 01 and both values left at 0.
    SimulatedVCPFeature feature;
    std::uint8_t result = 0x01;
    if (supports(code)) {
        feature = state_.vcp.at(code);
        result = 0x00;
    }
    // Values travel high byte first. Code 0x10 at 50 of 100 gives 6E 88 02 00 10 00 00 64 00 32,
    // and the checksum is F2.
    std::vector<std::uint8_t> reply = {
        monitorAddress,
        0x88, // length: 0x80 + 8 payload bytes
        vcpFeatureReplyOpcode,
        result,
        code,
        0x00, // type: set parameter
        static_cast<std::uint8_t>(feature.maximum >> 8),
        static_cast<std::uint8_t>(feature.maximum & 0xFF),
        static_cast<std::uint8_t>(feature.current >> 8),
        static_cast<std::uint8_t>(feature.current & 0xFF),
    };
    reply.push_back(ddcChecksum(virtualHostAddress, reply));
    return reply;
}

std::vector<std::uint8_t> SimulatedMonitor::nullMessage() {
    // A length byte of 0x80 announces no payload; with its checksum the message is 6E 80 BE.
    std::vector<std::uint8_t> message = {monitorAddress, 0x80};
    message.push_back(ddcChecksum(virtualHostAddress, message));
    return message;
}

void SimulatedMonitor::sleepMilliseconds(std::uint32_t milliseconds) const {
    if (milliseconds > 0) sleeper_.sleep(milliseconds / 1000.0);
}

void SimulatedMonitor::takeHang() {
    // Copied out and cleared before the wait, so one transaction uses up the hang.
    auto hang = state_.faults.hangMs;
    state_.faults.hangMs = 0;
    sleepMilliseconds(hang);
}

std::int32_t SimulatedMonitor::write(const I2CWriteRequest& request) {
    // A wrongly addressed message is turned away before it can use up the hang or drop the waiting
    // reply.
    if (request.chipAddress != chipAddress || request.dataAddress != hostAddress)
        return rawValue(I2CResultCode::notAcknowledged);
    takeHang();
    // A scripted failure returns before the slot is cleared, so an earlier reply can still be
    // read.
    if (state_.faults.writeFailureCode != 0) return state_.faults.writeFailureCode;

    // Whatever arrives replaces an unread reply; only a valid Get VCP Feature
    // leaves a new one behind.
    state_.pendingReply.clear();

    const auto& bytes = request.bytes;
    if (bytes.size() < 2 || (bytes[0] & 0x80) == 0) return rawValue(I2CResultCode::success);
    const std::size_t payloadLength = bytes[0] & 0x7F;
    // The two extra bytes are the length byte and the checksum: 82 01 10 AC has a payload of 2 and
    // a size of 4.
    if (bytes.size() != payloadLength + 2 || payloadLength == 0) return rawValue(I2CResultCode::success);
    // Puts both address bytes, which are not in `bytes`, into the checksum: 6E ^ 51 = 3F.
    const auto seed = static_cast<std::uint8_t>(monitorAddress ^ request.dataAddress);
    if (ddcChecksum(seed, bytes) != 0) return rawValue(I2CResultCode::success);

    const std::uint8_t opcode = bytes[1];
    if (opcode == getVCPFeatureOpcode && payloadLength == 2) {
        state_.pendingReply = replyFor(bytes[2]);
    } else if (opcode == setVCPFeatureOpcode && payloadLength == 4) {
        const std::uint8_t code = bytes[2];
        if (supports(code)) {
            auto& feature = state_.vcp.at(code);
            // Bytes 00 78 ask for 120; with a maximum of 100 and an offset of -5 the monitor
            // stores 95. The 64-bit sum cannot overflow, and the clamp keeps it within 0 to 65535.
            const int asked = (bytes[3] << 8) | bytes[4];
            // A monitor keeps a setting within its range; the scripted offset
            // then stands for one that stores something else.
            const std::int64_t stored =
                std::int64_t{std::min<int>(asked, feature.maximum)} + state_.faults.readBackOffset;
            feature.current = static_cast<std::uint16_t>(
                std::clamp<std::int64_t>(stored, 0, std::numeric_limits<std::uint16_t>::max()));
        }
    }
    return rawValue(I2CResultCode::success);
}

I2CReadResult SimulatedMonitor::read(const I2CReadRequest& request) {
    if (request.chipAddress != chipAddress || request.dataAddress != hostAddress)
        return {rawValue(I2CResultCode::notAcknowledged), {}};
    if (request.length == 0 || request.length > maximumI2CTransferLength)
        return {rawValue(I2CResultCode::invalidArgument), {}};
    takeHang();
    // Returns before the reply is taken, so it is still waiting once the fault is cleared.
    if (state_.faults.noReply) return {rawValue(I2CResultCode::noReply), {}};

    std::vector<std::uint8_t> message;
    if (state_.pendingReply.empty()) {
        message = nullMessage();
    } else {
        message = std::move(state_.pendingReply);
        // A moved-from vector has unspecified contents, and the emptiness test above relies on
        // this one being empty.
        state_.pendingReply.clear();
        if (state_.faults.corruptChecksumCount > 0) {
            // Done before the resize, while the last byte is still the checksum. A null message
            // does not use up the count.
            message.back() ^= 0x01;
            --state_.faults.corruptChecksumCount;
        }
    }
    sleepMilliseconds(state_.faults.replyDelayMs);
    // A shorter request cuts the message off; a longer one gets zeros after it.
    message.resize(request.length, 0x00);
    return {rawValue(I2CResultCode::success), std::move(message)};
}

} // namespace ulvo::platform::sim
