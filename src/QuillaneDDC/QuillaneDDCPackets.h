/*
 * DDC/CI messages (internal to the library).
 *
 * The monitor listens at chip 0x37 (0x6E to write, 0x6F to read) and the host
 * speaks as 0x51. A checksum is the exclusive-or of every byte of the message
 * including the destination address; a reply from the monitor is summed with
 * the virtual host address 0x50 in place of the destination.
 */
#ifndef QUILLANE_DDC_PACKETS_H
#define QUILLANE_DDC_PACKETS_H

#include <stdbool.h>
#include <stdint.h>

#define QuillaneDDCChipAddress 0x37
#define QuillaneDDCMonitorWriteAddress 0x6E
#define QuillaneDDCMonitorReadAddress 0x6F
#define QuillaneDDCHostAddress 0x51
#define QuillaneDDCVirtualHostAddress 0x50

/* Lengths of the messages as they travel after the destination address,
 * beginning with the host address 0x51. */
#define QuillaneDDCGetVCPRequestLength 5
#define QuillaneDDCSetVCPRequestLength 7
#define QuillaneDDCVCPReplyLength 11

/* The pause a monitor needs after a message before it can answer or take the
 * next one. */
#define QuillaneDDCMessageDelayMicroseconds 40000u

void QuillaneDDCBuildGetVCPRequest(uint8_t code, uint8_t request[QuillaneDDCGetVCPRequestLength]);
void QuillaneDDCBuildSetVCPRequest(uint8_t code, uint16_t value, uint8_t request[QuillaneDDCSetVCPRequestLength]);

/* True when `reply` is a VCP Feature reply about `code` with a good checksum,
 * whatever its result code. */
bool QuillaneDDCReplyIsValid(const uint8_t reply[QuillaneDDCVCPReplyLength], uint8_t code);

/* The result code of a valid reply: 0 when the monitor supports the code. */
uint8_t QuillaneDDCReplyResultCode(const uint8_t reply[QuillaneDDCVCPReplyLength]);

/* The maximum and current values of a valid reply. */
void QuillaneDDCDecodeReply(const uint8_t reply[QuillaneDDCVCPReplyLength], uint16_t* currentValue,
                            uint16_t* maximumValue);

#endif
