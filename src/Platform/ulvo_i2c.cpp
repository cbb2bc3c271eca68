/*
 * Lets C callers use the installed I2C platform and hear of display reconfigurations. The calls
 * that reach the platform check their arguments first and then work inside guarded(), so a
 * platform's error code or an exception comes back as a plain number. Transfers name their target
 * either by connector identity and bus number or by monitor bus identity. The reconfiguration
 * callbacks are kept apart from this, in a process-wide list behind its own mutex.
 */
#include "Platform/ulvo_i2c.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "Platform/I2CPlatform.h"
#include "Platform/Shared/Edid.h"

using ulvo::platform::I2CResultCode;
using ulvo::platform::rawValue;

// Platform codes are returned to C callers without conversion, so the build must stop if the two
// sets of numbers drift apart.
static_assert(ULVO_I2C_SUCCESS == rawValue(I2CResultCode::success));
static_assert(ULVO_I2C_NO_DEVICE == rawValue(I2CResultCode::noDevice));
static_assert(ULVO_I2C_NOT_ACKNOWLEDGED == rawValue(I2CResultCode::notAcknowledged));
static_assert(ULVO_I2C_NO_REPLY == rawValue(I2CResultCode::noReply));
static_assert(ULVO_I2C_INVALID_ARGUMENT == rawValue(I2CResultCode::invalidArgument));
static_assert(ULVO_I2C_PLATFORM_FAILURE == rawValue(I2CResultCode::platformFailure));
static_assert(ULVO_I2C_MAX_TRANSFER_LENGTH == ulvo::platform::maximumI2CTransferLength);

namespace {

// Nothing may unwind into C callers.
template <typename Body>
std::int32_t guarded(Body&& body) {
    try {
        return body();
    } catch (...) {
        return ULVO_I2C_PLATFORM_FAILURE;
    }
}

struct ReconfigurationRegistration {
    ulvo_i2c_reconfiguration_callback callback;
    void* userInfo;
};

// A function-local static is made on first use, so registering works even while other source
// files' statics are still being initialised.
std::mutex& registrationMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hold registrationMutex() for as long as the returned reference is used.
std::vector<ReconfigurationRegistration>& registrations() {
    static std::vector<ReconfigurationRegistration> list;
    return list;
}

} // namespace

extern "C" {

// A null block gives 0. The length is passed on as it is, so it must not exceed the bytes readable
// at edid.
uint32_t ulvo_edid_identity_serial_number(const uint8_t* edid, uint32_t length) {
    if (!edid) return 0;
    return ulvo::platform::edidIdentitySerialNumber(std::span<const std::uint8_t>(edid, length));
}

int32_t ulvo_i2c_copy_display_identity(uint32_t display_id, ulvo_i2c_display_identity* identity) {
    if (!identity) return ULVO_I2C_INVALID_ARGUMENT;
    *identity = {};
    return guarded([&] {
        auto result = ulvo::platform::installedI2CPlatform()->displayIdentity(display_id);
        // The fields are filled only after this check, so a failed lookup leaves the caller's
        // structure cleared.
        if (result.code != 0) return result.code;
        identity->display_id = display_id;
        identity->vendor_number = result.identity.vendorNumber;
        identity->model_number = result.identity.modelNumber;
        identity->serial_number = result.identity.serialNumber;
        identity->builtin = result.identity.builtin ? 1 : 0;
        // The explicit type matters: the lambda's return type is deduced, so its return statements
        // must agree on one type.
        return std::int32_t{ULVO_I2C_SUCCESS};
    });
}

int32_t ulvo_i2c_display_connector(uint32_t display_id, ulvo_i2c_connector* connector) {
    if (!connector) return ULVO_I2C_INVALID_ARGUMENT;
    *connector = {};
    return guarded([&] {
        auto result = ulvo::platform::installedI2CPlatform()->connector(display_id);
        if (result.code != 0) return result.code;
        connector->hardware_identity = result.connector.hardwareIdentity;
        connector->bus_count = result.connector.busCount;
        return std::int32_t{ULVO_I2C_SUCCESS};
    });
}

// The count reports the buses found, not the entries filled. With capacity 2 and 3 buses, two
// entries are written and count is 3, which tells the caller to come back with a larger array.
// Capacity 0 with null buses just asks for the count.
int32_t ulvo_i2c_copy_monitor_buses(ulvo_i2c_monitor_bus* buses, uint32_t capacity, uint32_t* count) {
    if (!count || (capacity > 0 && !buses)) return ULVO_I2C_INVALID_ARGUMENT;
    *count = 0;
    return guarded([&] {
        auto result = ulvo::platform::installedI2CPlatform()->monitorBuses();
        if (result.code != 0) return result.code;
        *count = static_cast<uint32_t>(result.monitorBuses.size());
        const auto copied = std::min<std::size_t>(capacity, result.monitorBuses.size());
        for (std::size_t i = 0; i < copied; ++i) {
            auto& out = buses[i];
            const auto& monitorBus = result.monitorBuses[i];
            // Clearing the whole entry leaves zeros after a short EDID; a longer one is cut to the
            // field, and edid_length gives the bytes kept.
            std::memset(&out, 0, sizeof out);
            out.hardware_identity = monitorBus.hardwareIdentity;
            out.edid_length =
                static_cast<uint32_t>(std::min<std::size_t>(monitorBus.edid.size(), ULVO_I2C_MAX_EDID_LENGTH));
            std::copy_n(monitorBus.edid.begin(), out.edid_length, out.edid);
        }
        return std::int32_t{ULVO_I2C_SUCCESS};
    });
}

// The return value and request->result can differ. A failed write is reported in both, but a
// failed read is put only in request->result while the call returns success, so callers that
// expect a reply must check both.
int32_t ulvo_i2c_send_request(uint64_t connector_identity, uint32_t bus, ulvo_i2c_request* request) {
    if (!request) return ULVO_I2C_INVALID_ARGUMENT;
    request->result = ULVO_I2C_INVALID_ARGUMENT;

    const bool sends = request->send_transaction_type != ULVO_I2C_NO_TRANSACTION;
    const bool replies = request->reply_transaction_type != ULVO_I2C_NO_TRANSACTION;
    if (!sends && !replies) return ULVO_I2C_INVALID_ARGUMENT;
    if (sends) {
        // A simple write: the data address is the first byte sent.
        if (request->send_transaction_type != ULVO_I2C_SIMPLE_TRANSACTION) return ULVO_I2C_INVALID_ARGUMENT;
        // Request addresses are in 8-bit form with the direction in the lowest bit: even to write,
        // odd to read. A send address of 0x6E passes and is shifted to the 7-bit 0x37 below; a
        // reply address of 0x6F gives the same chip.
        if (request->send_address > 0xFF || (request->send_address & 1) != 0) return ULVO_I2C_INVALID_ARGUMENT;
        // One byte above the transfer limit is allowed because the first byte is the data address
        // and not part of the payload.
        if (!request->send_buffer || request->send_bytes == 0 || request->send_bytes > ULVO_I2C_MAX_TRANSFER_LENGTH + 1)
            return ULVO_I2C_INVALID_ARGUMENT;
    }
    if (replies) {
        if (request->reply_transaction_type != ULVO_I2C_SIMPLE_TRANSACTION &&
            request->reply_transaction_type != ULVO_I2C_DDC_CI_REPLY_TRANSACTION)
            return ULVO_I2C_INVALID_ARGUMENT;
        if (request->reply_address > 0xFF || (request->reply_address & 1) == 0) return ULVO_I2C_INVALID_ARGUMENT;
        if (!request->reply_buffer || request->reply_bytes == 0 || request->reply_bytes > ULVO_I2C_MAX_TRANSFER_LENGTH)
            return ULVO_I2C_INVALID_ARGUMENT;
        // Cleared before the transfer, so a failed or short reply leaves zeros and not the
        // buffer's old bytes.
        std::memset(request->reply_buffer, 0, request->reply_bytes);
    }

    ulvo::platform::I2CTransfer transfer;
    if (sends) {
        // Three bytes 0x51, 0x82, 0x10 become data address 0x51 and a payload of two; a single
        // byte gives an empty payload.
        transfer.write = ulvo::platform::I2CWriteRequest{
            static_cast<std::uint8_t>(request->send_address >> 1), request->send_buffer[0],
            std::vector<std::uint8_t>(request->send_buffer + 1, request->send_buffer + request->send_bytes)};
    }
    if (replies) {
        // Nanoseconds become seconds: 50000000 gives 0.05.
        transfer.replyDelaySeconds = static_cast<double>(request->min_reply_delay_ns) / 1e9;
        transfer.read = ulvo::platform::I2CReadRequest{static_cast<std::uint8_t>(request->reply_address >> 1),
                                                       request->reply_sub_address, request->reply_bytes};
    }

    return guarded([&] {
        auto result = ulvo::platform::installedI2CPlatform()->transfer(
            ulvo::platform::I2CBusAddress{connector_identity, bus}, transfer);
        if (result.writeCode != 0) {
            request->result = result.writeCode;
            return result.writeCode;
        }
        request->result = result.readCode;
        // The smaller of the two sizes bounds the copy, so a platform returning more than was
        // asked cannot write past the caller's buffer.
        if (replies && result.readCode == 0)
            std::copy_n(result.bytes.begin(), std::min<std::size_t>(result.bytes.size(), request->reply_bytes),
                        request->reply_buffer);
        return std::int32_t{ULVO_I2C_SUCCESS};
    });
}

int32_t ulvo_i2c_monitor_bus_write(uint64_t bus_identity, uint8_t chip_address, uint8_t data_address, const uint8_t* bytes,
                               uint32_t length) {
    // The chip address is already in 7-bit form here, hence the limit of 0x7F and no shift, unlike
    // in ulvo_i2c_send_request. Null bytes are accepted with length 0, which makes an empty
    // payload.
    if ((length > 0 && !bytes) || length > ULVO_I2C_MAX_TRANSFER_LENGTH || chip_address > 0x7F)
        return ULVO_I2C_INVALID_ARGUMENT;
    return guarded([&] {
        return ulvo::platform::installedI2CPlatform()->write(
            ulvo::platform::I2CMonitorBusAddress{bus_identity},
            {chip_address, data_address, std::vector<std::uint8_t>(bytes, bytes + length)});
    });
}

int32_t ulvo_i2c_monitor_bus_read(uint64_t bus_identity, uint8_t chip_address, uint8_t data_address, uint8_t* buffer,
                              uint32_t length) {
    if (!buffer || length == 0 || length > ULVO_I2C_MAX_TRANSFER_LENGTH || chip_address > 0x7F)
        return ULVO_I2C_INVALID_ARGUMENT;
    std::memset(buffer, 0, length);
    return guarded([&] {
        auto result = ulvo::platform::installedI2CPlatform()->read(ulvo::platform::I2CMonitorBusAddress{bus_identity},
                                                                   {chip_address, data_address, length});
        if (result.code != 0) return result.code;
        std::copy_n(result.bytes.begin(), std::min<std::size_t>(result.bytes.size(), length), buffer);
        return std::int32_t{ULVO_I2C_SUCCESS};
    });
}

int32_t ulvo_i2c_register_reconfiguration_callback(ulvo_i2c_reconfiguration_callback callback, void* user_info) {
    if (!callback) return ULVO_I2C_INVALID_ARGUMENT;
    return guarded([&] {
        std::lock_guard lock(registrationMutex());
        // Duplicates are not filtered: a callback registered twice is called twice per notice.
        // Entries stay in the list, so user_info must remain valid for as long as notices can be
        // posted.
        registrations().push_back({callback, user_info});
        return std::int32_t{ULVO_I2C_SUCCESS};
    });
}

// Works on a copy of the list taken under the lock. A callback registered during the calls is
// therefore first told of the next notice, and if the copy cannot be made, this notice is dropped
// because there is no result to report it in.
void ulvo_i2c_post_reconfiguration(uint32_t display_id, uint32_t flags) {
    std::vector<ReconfigurationRegistration> current;
    try {
        std::lock_guard lock(registrationMutex());
        current = registrations();
    } catch (...) {
        return;
    }
    // Called outside the lock, so a callback may register another.
    for (const auto& registration : current) registration.callback(display_id, flags, registration.userInfo);
}

} // extern "C"
