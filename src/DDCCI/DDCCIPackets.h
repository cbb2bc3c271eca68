/*
 * DDC/CI messages (internal to the library).
 *
 * The monitor listens at chip 0x37 (0x6E to write, 0x6F to read) and the host
 * speaks as 0x51. A checksum is the exclusive-or of every byte of the message
 * including the destination address; a reply from the monitor is summed with
 * the virtual host address 0x50 in place of the destination.
 */
#ifndef DDCCI_PACKETS_H
#define DDCCI_PACKETS_H

#include <stdbool.h>
#include <stdint.h>

#define DDCCIChipAddress 0x37
#define DDCCIMonitorWriteAddress 0x6E
#define DDCCIMonitorReadAddress 0x6F
#define DDCCIHostAddress 0x51
#define DDCCIVirtualHostAddress 0x50

/* Lengths of the messages as they travel after the destination address,
 * beginning with the host address 0x51. */
#define DDCCIGetVCPRequestLength 5
#define DDCCISetVCPRequestLength 7
#define DDCCIVCPReplyLength 11

/* The pause a monitor needs after a message before it can answer or take the
 * next one. */
#define DDCCIMessageDelayMicroseconds 40000u

void DDCCIBuildGetVCPRequest(uint8_t code, uint8_t request[DDCCIGetVCPRequestLength]);
void DDCCIBuildSetVCPRequest(uint8_t code, uint16_t value, uint8_t request[DDCCISetVCPRequestLength]);

/* True when `reply` is a VCP Feature reply about `code` with a good checksum,
 * whatever its result code. */
bool DDCCIReplyIsValid(const uint8_t reply[DDCCIVCPReplyLength], uint8_t code);

/* The result code of a valid reply: 0 when the monitor supports the code. */
uint8_t DDCCIReplyResultCode(const uint8_t reply[DDCCIVCPReplyLength]);

/* The maximum and current values of a valid reply. */
void DDCCIDecodeReply(const uint8_t reply[DDCCIVCPReplyLength], uint16_t* currentValue,
                            uint16_t* maximumValue);

#endif
