/*
 * Builds the byte messages that ask a monitor for a VCP value or set one, and checks and decodes
 * the answer. The builders leave out the destination address, so the checksum takes it as its
 * seed. A reply has to pass DDCCIReplyIsValid before its result code or values mean anything.
 */
#include "DDCCI/DDCCIPackets.h"

#include <stddef.h>

enum {
    DDCCIGetVCPFeatureOpcode = 0x01,
    DDCCIVCPFeatureReplyOpcode = 0x02,
    DDCCISetVCPFeatureOpcode = 0x03,
    /* The high bit of a length byte marks it as one. */
    DDCCILengthMarker = 0x80
};

static uint8_t DDCCIChecksum(uint8_t seed, const uint8_t* bytes, size_t count) {
    uint8_t sum = seed;
    for (size_t index = 0; index < count; ++index) sum ^= bytes[index];
    return sum;
}

void DDCCIBuildGetVCPRequest(uint8_t code, uint8_t request[DDCCIGetVCPRequestLength]) {
    request[0] = DDCCIHostAddress;
    /* The 2 counts the opcode and the code but not the checksum, so this byte is 0x82. */
    request[1] = DDCCILengthMarker | 2;
    request[2] = DDCCIGetVCPFeatureOpcode;
    request[3] = code;
    request[4] = DDCCIChecksum(DDCCIMonitorWriteAddress, request, 4);
}

void DDCCIBuildSetVCPRequest(uint8_t code, uint16_t value, uint8_t request[DDCCISetVCPRequestLength]) {
    request[0] = DDCCIHostAddress;
    request[1] = DDCCILengthMarker | 4;
    request[2] = DDCCISetVCPFeatureOpcode;
    request[3] = code;
    /* The high byte goes first: 300 is 0x012C and travels as 0x01, 0x2C. */
    request[4] = (uint8_t)(value >> 8);
    request[5] = (uint8_t)(value & 0xFF);
    request[6] = DDCCIChecksum(DDCCIMonitorWriteAddress, request, 6);
}

/* The sum runs over the reply's own checksum byte too, and a value xor itself is 0, so an intact
   reply sums to 0. */
bool DDCCIReplyIsValid(const uint8_t reply[DDCCIVCPReplyLength], uint8_t code) {
    /* Byte 1, the length, is not checked: monitors disagree about it. */
    return reply[0] == DDCCIMonitorWriteAddress && reply[2] == DDCCIVCPFeatureReplyOpcode &&
           reply[4] == code &&
           DDCCIChecksum(DDCCIVirtualHostAddress, reply, DDCCIVCPReplyLength) == 0;
}

uint8_t DDCCIReplyResultCode(const uint8_t reply[DDCCIVCPReplyLength]) {
    return reply[3];
}

void DDCCIDecodeReply(const uint8_t reply[DDCCIVCPReplyLength], uint16_t* currentValue,
                            uint16_t* maximumValue) {
    *maximumValue = (uint16_t)((reply[6] << 8) | reply[7]);
    *currentValue = (uint16_t)((reply[8] << 8) | reply[9]);
}
