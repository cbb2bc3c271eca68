// The DDC/CI reply frame, as a monitor (or whatever answers at its address) sends it back for a
// VCP feature read: eleven bytes whose checksum, opcode and code decide whether they are believed.
#include <array>
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"

extern "C" {
#include "DDCCI/DDCCIPackets.h"
}

namespace {

using ulvo::fuzz::require;

// The frame's rule written out from the protocol: sent from the monitor's write address, the
// VCP feature reply opcode, the code asked about, and every byte summed with the virtual host
// address giving zero.
bool ddcReplyFrameHolds(const std::array<std::uint8_t, DDCCIVCPReplyLength>& reply, std::uint8_t code) {
    std::uint8_t sum = DDCCIVirtualHostAddress;
    for (const auto byte : reply) sum ^= byte;
    return reply[0] == DDCCIMonitorWriteAddress && reply[2] == 0x02 && reply[4] == code && sum == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ulvo::fuzz::FuzzInput input(data, size);
    const auto code = input.integer<std::uint8_t>();
    // The reply buffer is always the frame's length: what a short read leaves is zero, as the
    // reader's buffer starts.
    std::array<std::uint8_t, DDCCIVCPReplyLength> reply{};
    for (auto& byte : reply) byte = input.integer<std::uint8_t>();

    const bool valid = DDCCIReplyIsValid(reply.data(), code);
    require(valid == ddcReplyFrameHolds(reply, code), "a reply is believed exactly when its frame holds");
    if (valid) {
        std::uint16_t current = 0xFFFF;
        std::uint16_t maximum = 0xFFFF;
        DDCCIDecodeReply(reply.data(), &current, &maximum);
        require(maximum == (reply[6] << 8 | reply[7]) && current == (reply[8] << 8 | reply[9]),
                "the values are the reply's own bytes, most significant first");
        require(DDCCIReplyResultCode(reply.data()) == reply[3], "the result code is the reply's");
        // One flipped bit anywhere the checksum covers breaks the frame.
        for (std::size_t index = 0; index < reply.size(); ++index) {
            auto flipped = reply;
            flipped[index] ^= 0x10;
            require(!DDCCIReplyIsValid(flipped.data(), code), "a changed byte is caught by the checksum");
        }
    }

    // The requests built for the code carry their own checksum (with the monitor's address).
    std::uint8_t get[DDCCIGetVCPRequestLength];
    DDCCIBuildGetVCPRequest(code, get);
    std::uint8_t set[DDCCISetVCPRequestLength];
    const auto value = static_cast<std::uint16_t>(reply[8] << 8 | reply[9]);
    DDCCIBuildSetVCPRequest(code, value, set);
    std::uint8_t getSum = DDCCIMonitorWriteAddress;
    for (const auto byte : get) getSum ^= byte;
    std::uint8_t setSum = DDCCIMonitorWriteAddress;
    for (const auto byte : set) setSum ^= byte;
    require(getSum == 0 && setSum == 0 && get[3] == code && set[3] == code && set[4] == (value >> 8) &&
                set[5] == (value & 0xFF),
            "a request names the code and value and sums to zero");
    return 0;
}
