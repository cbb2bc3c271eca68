/*
 * Sets a backlight's brightness by asking logind, so the process itself does not write to the
 * device. setBrightness() opens a connection for this one request, asks the manager for the
 * session's object path when an ID was given, and then calls SetBrightness on that path. Success
 * returns nothing; otherwise the text of the failure comes back.
 */
#include "Platform/Linux/LogindSessionBrightness.h"

#include <cstring>

#include "Platform/Linux/SdBusLibrary.h"

namespace ulvo::platform {

namespace {

constexpr const char* sessionBrightnessDestination = "org.freedesktop.login1";
constexpr const char* sessionBrightnessCallerSession = "/org/freedesktop/login1/session/auto";

// The bus's error in words: the peer's own message when it gave one, else the system's.
std::string sessionBrightnessErrorText(const sd_bus_error& error, int result) {
    if (error.message && *error.message) return error.message;
    if (error.name && *error.name) return error.name;
    // sd-bus returns failures as negative errno values, while strerror wants them positive: -13 is
    // looked up as 13.
    return std::strerror(result < 0 ? -result : result);
}

} // namespace

LogindSessionBrightness::LogindSessionBrightness(std::optional<std::string> busAddress,
                                                 std::optional<std::string> sessionID)
    : busAddress_(std::move(busAddress)), sessionID_(std::move(sessionID)) {}

std::optional<std::string> LogindSessionBrightness::setBrightness(const std::string& deviceName,
                                                                  std::uint32_t value) const {
    std::string loadError;
    const auto library = SdBusLibrary::shared(&loadError);
    if (!library) return loadError;
    const auto& bus = *library;

    int result = 0;
    sd_bus* connection = bus.openSystemBus(busAddress_, busCallTimeoutMicroseconds, &result);
    if (!connection) return std::string("system bus: ") + std::strerror(-result);

    std::optional<std::string> failure;
    // Without a session ID this path stays in use, and logind works out the session itself.
    std::string sessionPath = sessionBrightnessCallerSession;
    if (sessionID_ && !sessionID_->empty()) {
        sd_bus_error error{}; // SD_BUS_ERROR_NULL, without its C compound literal
        sd_bus_message* reply = nullptr;
        const char* path = nullptr;
        result = bus.sd_bus_call_method(connection, sessionBrightnessDestination, "/org/freedesktop/login1",
                                        "org.freedesktop.login1.Manager", "GetSession", &error, &reply, "s",
                                        sessionID_->c_str());
        if (result >= 0) result = bus.sd_bus_message_read(reply, "o", &path);
        // The path points into the reply message, so it is copied to a string before the reply is
        // released.
        if (result >= 0 && path)
            sessionPath = path;
        else
            failure = "session " + *sessionID_ + ": " + sessionBrightnessErrorText(error, result);
        if (reply) bus.sd_bus_message_unref(reply);
        bus.sd_bus_error_free(&error);
    }
    // A session that was asked for but not found ends the attempt; going on with the default path
    // could act on a different one.
    if (!failure) {
        sd_bus_error error{}; // SD_BUS_ERROR_NULL, without its C compound literal
        sd_bus_message* reply = nullptr;
        // The arguments after "ssu" are variadic and must match it in order and type: two strings,
        // then an unsigned 32-bit value.
        result = bus.sd_bus_call_method(connection, sessionBrightnessDestination, sessionPath.c_str(),
                                        "org.freedesktop.login1.Session", "SetBrightness", &error, &reply, "ssu",
                                        "backlight", deviceName.c_str(), value);
        // The text has to be taken before the error is freed, since its message goes with it.
        if (result < 0) failure = sessionBrightnessErrorText(error, result);
        if (reply) bus.sd_bus_message_unref(reply);
        bus.sd_bus_error_free(&error);
    }
    bus.sd_bus_flush_close_unref(connection);
    return failure;
}

} // namespace ulvo::platform
