/* Drives the C interface from C, the way the DDC/CI library does, so that the
 * header is proven to compile as C and to work from C code. */
#include "Platform/ulvo_i2c.h"

#include <string.h>

int32_t ulvo_i2c_test_get_vcp_from_c(uint32_t display_id, uint8_t code, uint8_t reply[11]);

/* One Get VCP Feature over bus 0 of the display's connector. */
int32_t ulvo_i2c_test_get_vcp_from_c(uint32_t display_id, uint8_t code, uint8_t reply[11]) {
    ulvo_i2c_connector connector;
    int32_t status = ulvo_i2c_display_connector(display_id, &connector);
    if (status != ULVO_I2C_SUCCESS) return status;
    if (connector.bus_count == 0) return ULVO_I2C_NO_DEVICE;

    uint8_t frame[5] = {0x51, 0x82, 0x01, code, 0};
    frame[4] = (uint8_t)(0x6E ^ 0x51 ^ 0x82 ^ 0x01 ^ code);

    ulvo_i2c_request request;
    memset(&request, 0, sizeof request);
    request.send_transaction_type = ULVO_I2C_SIMPLE_TRANSACTION;
    request.reply_transaction_type = ULVO_I2C_DDC_CI_REPLY_TRANSACTION;
    request.send_address = 0x6E;
    request.reply_address = 0x6F;
    request.reply_sub_address = 0x51;
    request.min_reply_delay_ns = 40000000u;
    request.send_buffer = frame;
    request.send_bytes = sizeof frame;
    request.reply_buffer = reply;
    request.reply_bytes = 11;

    status = ulvo_i2c_send_request(connector.hardware_identity, 0, &request);
    if (status != ULVO_I2C_SUCCESS) return status;
    return request.result;
}
