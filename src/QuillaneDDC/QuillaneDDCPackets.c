/*
 * Builds Get and Set VCP Feature requests and checks and decodes the reply, working on byte arrays
 * alone with no bus access or shared state. A reply must pass QuillaneDDCReplyIsValid before its
 * result code and values mean anything.
 */
#include "QuillaneDDC/QuillaneDDCPackets.h"

#include <stddef.h>

enum {
    QuillaneDDCGetVCPFeatureOpcode = 0x01,
    QuillaneDDCVCPFeatureReplyOpcode = 0x02,
    QuillaneDDCSetVCPFeatureOpcode = 0x03,
    /* The high bit of a length byte marks it as one. */
    QuillaneDDCLengthMarker = 0x80
};

static uint8_t QuillaneDDCChecksum(uint8_t seed, const uint8_t* bytes, size_t count) {
    uint8_t sum = seed;
    for (size_t index = 0; index < count; ++index) sum ^= bytes[index];
    return sum;
}

void QuillaneDDCBuildGetVCPRequest(uint8_t code, uint8_t request[QuillaneDDCGetVCPRequestLength]) {
    request[0] = QuillaneDDCHostAddress;
    /* The count covers the opcode and the code, not the host address, this byte or the checksum.
       For code 0x10 the message is 51 82 01 10 AC, since 6E^51^82^01^10 = AC. */
    request[1] = QuillaneDDCLengthMarker | 2;
    request[2] = QuillaneDDCGetVCPFeatureOpcode;
    request[3] = code;
    request[4] = QuillaneDDCChecksum(QuillaneDDCMonitorWriteAddress, request, 4);
}

void QuillaneDDCBuildSetVCPRequest(uint8_t code, uint16_t value, uint8_t request[QuillaneDDCSetVCPRequestLength]) {
    request[0] = QuillaneDDCHostAddress;
    request[1] = QuillaneDDCLengthMarker | 4;
    request[2] = QuillaneDDCSetVCPFeatureOpcode;
    request[3] = code;
    /* Values travel high byte first: 0x0123 becomes 01 23. */
    request[4] = (uint8_t)(value >> 8);
    request[5] = (uint8_t)(value & 0xFF);
    request[6] = QuillaneDDCChecksum(QuillaneDDCMonitorWriteAddress, request, 6);
}

/* The checksum byte is itself summed, so a good message cancels to 0. An all-zero buffer is
   rejected by its first byte. */
bool QuillaneDDCReplyIsValid(const uint8_t reply[QuillaneDDCVCPReplyLength], uint8_t code) {
    /* Byte 1, the length, is not checked: monitors disagree about it. */
    return reply[0] == QuillaneDDCMonitorWriteAddress && reply[2] == QuillaneDDCVCPFeatureReplyOpcode &&
           reply[4] == code &&
           QuillaneDDCChecksum(QuillaneDDCVirtualHostAddress, reply, QuillaneDDCVCPReplyLength) == 0;
}

uint8_t QuillaneDDCReplyResultCode(const uint8_t reply[QuillaneDDCVCPReplyLength]) {
    return reply[3];
}

/* Bytes 6 to 9 holding 00 64 00 32 give a maximum of 100 and a current value of 50. */
void QuillaneDDCDecodeReply(const uint8_t reply[QuillaneDDCVCPReplyLength], uint16_t* currentValue,
                            uint16_t* maximumValue) {
    *maximumValue = (uint16_t)((reply[6] << 8) | reply[7]);
    *currentValue = (uint16_t)((reply[8] << 8) | reply[9]);
}
