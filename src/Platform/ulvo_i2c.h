/*
 * I2C for C code: where each display's monitor can be reached and one
 * transaction with it, over the I2C platform this process has installed
 * (none installed: every call answers ULVO_I2C_PLATFORM_FAILURE).
 *
 * Two ways lead to a monitor:
 * - a display's connector and its buses, driven one request record
 *   at a time (ulvo_i2c_display_connector, ulvo_i2c_send_request);
 * - monitor buses that carry a monitor's I2C and report its EDID, to be matched to
 *   the display by the caller (ulvo_i2c_copy_monitor_buses, ulvo_i2c_monitor_bus_write,
 *   ulvo_i2c_monitor_bus_read).
 *
 * Every call blocks for the bus traffic, may be made from any thread and
 * returns a signed 32-bit code: 0 on success, one of the ULVO_I2C_ codes
 * below, or a failure code of the bus's own, passed through unchanged. So any
 * non-zero code is a failure.
 */
#ifndef ULVO_PLATFORM_ULVO_I2C_H
#define ULVO_PLATFORM_ULVO_I2C_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    ULVO_I2C_SUCCESS = 0,
    /* No such display, connector, bus or monitor bus, or its monitor is gone. */
    ULVO_I2C_NO_DEVICE = -1,
    /* Nothing at the chip or data address acknowledged the transfer. */
    ULVO_I2C_NOT_ACKNOWLEDGED = -2,
    /* The device did not answer the read. */
    ULVO_I2C_NO_REPLY = -3,
    /* A required argument is missing or out of range. */
    ULVO_I2C_INVALID_ARGUMENT = -4,
    /* The platform behind the interface could not be used. */
    ULVO_I2C_PLATFORM_FAILURE = -5
};

/* The most bytes one write or read carries. */
#define ULVO_I2C_MAX_TRANSFER_LENGTH 256u
/* The most EDID bytes a monitor bus listing carries; longer EDIDs are cut. */
#define ULVO_I2C_MAX_EDID_LENGTH 512u

/* Transaction types of a request record. */
enum {
    ULVO_I2C_NO_TRANSACTION = 0,
    ULVO_I2C_SIMPLE_TRANSACTION = 1,
    /* A reply the driver reads as a DDC/CI message (replies only). */
    ULVO_I2C_DDC_CI_REPLY_TRANSACTION = 2
};

/* The change flag of a reconfiguration notice that opens a reconfiguration;
 * notices without it close one. */
#define ULVO_I2C_BEGIN_CONFIGURATION_FLAG 1u

typedef struct ulvo_i2c_display_identity {
    uint32_t display_id;
    uint32_t vendor_number;
    uint32_t model_number;
    uint32_t serial_number;
    /* 1 for the built-in display, else 0. */
    uint8_t builtin;
} ulvo_i2c_display_identity;

typedef struct ulvo_i2c_connector {
    uint64_t hardware_identity;
    uint32_t bus_count;
} ulvo_i2c_connector;

typedef struct ulvo_i2c_monitor_bus {
    uint64_t hardware_identity;
    uint32_t edid_length;
    uint8_t edid[ULVO_I2C_MAX_EDID_LENGTH];
} ulvo_i2c_monitor_bus;

/*
 * One request on a connector bus: a write of `send_bytes` from `send_buffer`
 * to the device at the 8-bit write address `send_address` (the first byte of
 * the buffer is the data address, e.g. 0x51), then, no sooner than
 * `min_reply_delay_ns` later, a read of `reply_bytes` into `reply_buffer` from
 * the 8-bit read address `reply_address` at the data address
 * `reply_sub_address`. Either half may be left out with
 * ULVO_I2C_NO_TRANSACTION. Start from a zeroed record.
 */
typedef struct ulvo_i2c_request {
    uint32_t send_transaction_type;
    uint32_t reply_transaction_type;
    uint32_t send_address;
    uint32_t reply_address;
    uint8_t send_sub_address; /* not used by simple transactions */
    uint8_t reply_sub_address;
    uint64_t min_reply_delay_ns;
    const uint8_t* send_buffer;
    uint32_t send_bytes;
    uint8_t* reply_buffer;
    uint32_t reply_bytes;
    /* Set by ulvo_i2c_send_request: the outcome of the request once sent. */
    int32_t result;
} ulvo_i2c_request;

typedef void (*ulvo_i2c_reconfiguration_callback)(uint32_t display_id, uint32_t flags, void* user_info);

/* The serial number the display list reports for a monitor with these EDID
 * bytes: the numeric serial unless it is a placeholder (0, 1, 0x01010101,
 * 0xFFFFFFFF, 0x12345678), else a number derived from the serial text, else
 * 0. Never fails; bytes that are no EDID give 0. */
uint32_t ulvo_edid_identity_serial_number(const uint8_t* edid, uint32_t length);

/* The identity of an active display as the display list reports it.
 * ULVO_I2C_NO_DEVICE when the display is not active; the record is zeroed
 * first. */
int32_t ulvo_i2c_copy_display_identity(uint32_t display_id, ulvo_i2c_display_identity* identity);

/* The display's connector with its bus count; ULVO_I2C_NO_DEVICE
 * when it has none. The record is zeroed first. */
int32_t ulvo_i2c_display_connector(uint32_t display_id, ulvo_i2c_connector* connector);

/* Lists the monitor buses that carry a connected monitor's I2C: `*count` becomes
 * how many there are, and the first `capacity` of them are copied into
 * `buses` (which may be null when `capacity` is 0). */
int32_t ulvo_i2c_copy_monitor_buses(ulvo_i2c_monitor_bus* buses, uint32_t capacity, uint32_t* count);

/* Carries out `request` on bus `bus` (from 0) of a connector. The result is
 * the outcome of sending: finding the bus and the write. When it is 0,
 * `request->result` is the outcome of the reply (0 also when no reply was
 * asked for). The reply buffer is zeroed first. */
int32_t ulvo_i2c_send_request(uint64_t connector_identity, uint32_t bus, ulvo_i2c_request* request);

/* Writes `length` bytes to the device at the 7-bit `chip_address` of a
 * monitor bus, the data address travelling first. */
int32_t ulvo_i2c_monitor_bus_write(uint64_t bus_identity, uint8_t chip_address, uint8_t data_address, const uint8_t* bytes,
                               uint32_t length);

/* Reads `length` bytes from the device at the 7-bit `chip_address` of a
 * monitor bus into `buffer`, which is zeroed first. */
int32_t ulvo_i2c_monitor_bus_read(uint64_t bus_identity, uint8_t chip_address, uint8_t data_address, uint8_t* buffer,
                              uint32_t length);

/* Asks for every display reconfiguration notice of this process, delivered on
 * the thread that posts it. Registration lasts for the process. */
int32_t ulvo_i2c_register_reconfiguration_callback(ulvo_i2c_reconfiguration_callback callback, void* user_info);

/* Delivers a reconfiguration notice to every registered callback; called by
 * whatever watches the display list in this process. */
void ulvo_i2c_post_reconfiguration(uint32_t display_id, uint32_t flags);

#ifdef __cplusplus
}
#endif

#endif
