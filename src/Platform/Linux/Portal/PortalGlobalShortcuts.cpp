/*
 * Talks to the desktop's shortcut portal over one session bus connection for two owners, hot keys
 * and media keys. bind() stores an owner's list and replaces the portal session with one holding
 * both lists; portalRequest() sends each request and waits for its Response signal. A reader
 * thread processes the bus between requests and delivers presses, which are queued first by
 * whoever happens to read them. busMutex_ guards the connection, session and wanted lists;
 * stateMutex_ guards grants, owners and queued presses. Where both are needed, busMutex_ is taken
 * first. Handlers are called with neither held.
 */
#include "Platform/Linux/Portal/PortalGlobalShortcuts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include "Platform/Linux/SdBusLibrary.h"

namespace ulvo::platform {

namespace {

constexpr const char* portalBusName = "org.freedesktop.portal.Desktop";
constexpr const char* portalObjectPath = "/org/freedesktop/portal/desktop";
constexpr const char* portalShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* portalActivatedMatch =
    "type='signal',interface='org.freedesktop.portal.GlobalShortcuts',member='Activated',"
    "path='/org/freedesktop/portal/desktop'";

constexpr const char* portalBusUnreachable = "The session bus cannot be reached";
constexpr const char* portalNotOffered =
    "The desktop's portal does not offer global shortcuts (org.freedesktop.portal.GlobalShortcuts)";

// Deadlines use the monotonic clock, so setting the system time cannot stretch or cut a wait. For
// example 3 s and 250,000,000 ns become 3,250,000 microseconds.
std::uint64_t portalMonotonicMicroseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
}

// Accepts sd-bus results (negative) and errno values (positive) alike, since strerror wants the
// positive number.
std::string portalErrnoText(int result) {
    return std::strerror(result < 0 ? -result : result);
}

PortalShortcutsAnswer portalFailure(PortalShortcutsOutcome outcome, std::string problem) {
    PortalShortcutsAnswer answer;
    answer.outcome = outcome;
    answer.problem = std::move(problem);
    return answer;
}

// A failed call in words; `result` is what sd-bus returned.
PortalShortcutsAnswer portalCallFailure(const sd_bus_error& error, int result) {
    // Name and message are null when the failure did not fill in the error. The name is tested
    // before the bare result, because it tells a portal without this interface from one that is
    // slow or refuses; only a failure without a name that is no time-out is blamed on the bus.
    const std::string name = error.name ? error.name : "";
    const std::string message = error.message ? error.message : "";
    if (name == "org.freedesktop.DBus.Error.ServiceUnknown" || name == "org.freedesktop.DBus.Error.NameHasNoOwner" ||
        name == "org.freedesktop.DBus.Error.UnknownInterface" || name == "org.freedesktop.DBus.Error.UnknownMethod" ||
        name == "org.freedesktop.DBus.Error.UnknownObject" || name == "org.freedesktop.DBus.Error.UnknownProperty" ||
        name == "org.freedesktop.DBus.Error.InvalidArgs")
        return portalFailure(PortalShortcutsOutcome::notOffered,
                             std::string(portalNotOffered) + (message.empty() ? "" : " (" + message + ")"));
    if (name == "org.freedesktop.DBus.Error.NoReply" || name == "org.freedesktop.DBus.Error.Timeout" ||
        result == -ETIMEDOUT)
        return portalFailure(PortalShortcutsOutcome::noAnswer, "The desktop's portal did not answer in time");
    if (name == "org.freedesktop.portal.Error.NotAllowed" || name == "org.freedesktop.DBus.Error.AccessDenied")
        return portalFailure(PortalShortcutsOutcome::declined, "The desktop's portal refused global shortcuts" +
                                                                   (message.empty() ? "" : " (" + message + ")"));
    if (!name.empty())
        return portalFailure(PortalShortcutsOutcome::failed,
                             "The desktop's portal answered " + name + (message.empty() ? "" : ": " + message));
    return portalFailure(PortalShortcutsOutcome::busUnreachable,
                         std::string(portalBusUnreachable) + " (" + portalErrnoText(result) + ")");
}

// A bus error, released with its call.
struct PortalBusError {
    // Only a reference: the library must outlive this object, whose destructor calls it.
    const SdBusLibrary& bus;
    sd_bus_error error{}; // SD_BUS_ERROR_NULL, without its C compound literal
    explicit PortalBusError(const SdBusLibrary& library) : bus(library) {}
    ~PortalBusError() { bus.sd_bus_error_free(&error); }
    // A copy would hold the same name and message, and both destructors would free them.
    PortalBusError(const PortalBusError&) = delete;
    PortalBusError& operator=(const PortalBusError&) = delete;
};

// What a Request's Response carried.
struct PortalResponse {
    const SdBusLibrary* bus = nullptr;
    bool received = false;
    // Starts at a code that is not success, so a response whose code was never read cannot pass
    // for a granted one.
    std::uint32_t code = 2;
    bool readable = true;
    std::string sessionHandle;
    bool hasShortcuts = false;
    std::vector<PortalGrantedShortcut> shortcuts;
};

// Reads the Response's a{sv} results: the session handle (s, or o as some portals send it) and
// the shortcuts, a(sa{sv}) with description and trigger_description. Values of other keys and
// types are passed over.
class PortalResultsReader {
public:
    // Both are borrowed: the message is the one sd-bus passes to its handler, so the reader must
    // not outlive that call. The reading position lives in the message, which is why each
    // container entered has to be left again, in reverse order.
    PortalResultsReader(const SdBusLibrary& bus, sd_bus_message* message) : bus_(bus), message_(message) {}

    bool read(PortalResponse& response) {
        if (bus_.sd_bus_message_enter_container(message_, 'a', "{sv}") <= 0) return false;
        // The callback must consume exactly one variant, by reading it or by skipping it.
        // Otherwise the entry cannot be left and the whole response counts as unreadable. A known
        // key with an unexpected type is skipped like an unknown one.
        const bool read = readVariantEntries([&](const std::string& name, const std::string& signature) {
            if (name == "session_handle" && (signature == "s" || signature == "o"))
                return readText(signature[0], response.sessionHandle);
            if (name == "shortcuts" && signature == "a(sa{sv})") {
                response.hasShortcuts = true;
                return readShortcuts(response.shortcuts);
            }
            return bus_.sd_bus_message_skip(message_, "v") >= 0;
        });
        return read && bus_.sd_bus_message_exit_container(message_) >= 0;
    }

private:
    // The entries of the dictionary a{sv} just entered, each handed with its key and its value's
    // signature to `readValue`, which reads or skips the value; up to the dictionary's end.
    template <typename ReadValue>
    bool readVariantEntries(ReadValue&& readValue) {
        for (;;) {
            // Zero means that the dictionary has no more entries, a negative value that the
            // message does not match. Only the first is a good end, so an empty dictionary reads
            // successfully.
            const int entered = bus_.sd_bus_message_enter_container(message_, 'e', "sv");
            if (entered < 0) return false;
            if (entered == 0) return true;
            const char* key = nullptr;
            char type = 0;
            const char* contents = nullptr;
            if (bus_.sd_bus_message_read(message_, "s", &key) < 0 || !key) return false;
            // Peeking leaves the position in front of the variant and yields its inner signature,
            // so the callback can choose how to read the value.
            if (bus_.sd_bus_message_peek_type(message_, &type, &contents) < 0 || !contents) return false;
            if (!readValue(std::string(key), std::string(contents))) return false;
            if (bus_.sd_bus_message_exit_container(message_) < 0) return false;
        }
    }

    // A text in a variant of type `type` (s or o).
    bool readText(char type, std::string& value) {
        // sd-bus wants the variant's contents as a signature string, so the single type letter is
        // given a terminator: 's' becomes "s".
        const char signature[2] = {type, '\0'};
        const char* text = nullptr;
        if (bus_.sd_bus_message_enter_container(message_, 'v', signature) < 0) return false;
        if (bus_.sd_bus_message_read_basic(message_, type, &text) < 0) return false;
        // Copied, because the text belongs to the message and goes away with it.
        value = text ? text : "";
        return bus_.sd_bus_message_exit_container(message_) >= 0;
    }

    // Enters the variant, then the array, then one struct for each shortcut, holding the id and a
    // dictionary of properties. A shortcut without either text is kept, with that text empty. Any
    // malformed element fails the whole list.
    bool readShortcuts(std::vector<PortalGrantedShortcut>& shortcuts) {
        if (bus_.sd_bus_message_enter_container(message_, 'v', "a(sa{sv})") < 0) return false;
        if (bus_.sd_bus_message_enter_container(message_, 'a', "(sa{sv})") < 0) return false;
        for (;;) {
            const int entered = bus_.sd_bus_message_enter_container(message_, 'r', "sa{sv}");
            if (entered < 0) return false;
            if (entered == 0) break;
            PortalGrantedShortcut shortcut;
            const char* id = nullptr;
            if (bus_.sd_bus_message_read(message_, "s", &id) < 0 || !id) return false;
            shortcut.id = id;
            if (bus_.sd_bus_message_enter_container(message_, 'a', "{sv}") < 0) return false;
            const bool properties = readVariantEntries([&](const std::string& name, const std::string& signature) {
                const bool text = signature == "s";
                if (text && name == "description") return readText('s', shortcut.description);
                if (text && name == "trigger_description") return readText('s', shortcut.triggerDescription);
                return bus_.sd_bus_message_skip(message_, "v") >= 0;
            });
            if (!properties) return false;
            // Leaves the property dictionary; the next line leaves the struct, so that the loop
            // can enter the next one. After the loop the array and then the variant are left.
            if (bus_.sd_bus_message_exit_container(message_) < 0) return false;
            if (bus_.sd_bus_message_exit_container(message_) < 0) return false;
            shortcuts.push_back(std::move(shortcut));
        }
        return bus_.sd_bus_message_exit_container(message_) >= 0 && bus_.sd_bus_message_exit_container(message_) >= 0;
    }

    const SdBusLibrary& bus_;
    sd_bus_message* message_;
};

int portalResponseReceived(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto& response = *static_cast<PortalResponse*>(userdata);
    // Two matches can feed the same PortalResponse, one on the expected path and one on the
    // returned path. The first Response wins and later ones are ignored.
    if (response.received) return 0;
    response.received = true;
    // A failure is recorded rather than returned: portalRequest() sees `received`, stops waiting
    // and reports an unreadable answer instead of a time-out.
    if (response.bus->sd_bus_message_read(message, "u", &response.code) < 0) {
        response.readable = false;
        return 0;
    }
    response.readable = PortalResultsReader(*response.bus, message).read(response);
    return 0;
}

// The part of a request's object path that names the caller: its unique name without the colon,
// dots as underscores (":1.42" is "1_42").
std::string portalSenderPart(const char* uniqueName) {
    std::string part = uniqueName ? uniqueName : "";
    if (!part.empty() && part.front() == ':') part.erase(0, 1);
    for (auto& character : part) {
        if (character == '.') character = '_';
    }
    return part;
}

} // namespace

// Where the Activated signals of a connection go: the session handle and the shortcut's id. Outside
// the unnamed namespace: a member of the connection, whose class is the header's.
struct PortalActivationInbox {
    const SdBusLibrary* library = nullptr;
    std::function<void(const std::string& sessionHandle, const std::string& shortcutID)> arrived;
};

namespace {

int portalActivatedReceived(sd_bus_message* message, void* userdata, sd_bus_error*) {
    const auto& inbox = *static_cast<PortalActivationInbox*>(userdata);
    const char* session = nullptr;
    const char* id = nullptr;
    std::uint64_t timestamp = 0;
    // Reads only the leading session, id and timestamp; the options behind them are left unread.
    // The timestamp is not passed on. Both texts are copied into strings for the call below, as
    // they belong to the message.
    if (inbox.library->sd_bus_message_read(message, "ost", &session, &id, &timestamp) < 0 || !session || !id) return 0;
    inbox.arrived(session, id);
    return 0;
}

} // namespace

struct PortalGlobalShortcuts::Connection {
    // Declared with the rest of the connection so that it lives as long: the destructor's body
    // runs before the members go, so the library and the inbox still exist while the slot and the
    // bus are released. The slot goes first, since it belongs to the bus.
    std::shared_ptr<const SdBusLibrary> library;
    sd_bus* bus = nullptr;
    sd_bus_slot* activatedSlot = nullptr;
    std::string senderPart;
    // Set by the reader under busMutex_ when the bus fails. The object stays until
    // openConnection() has joined that reader and replaces it.
    bool lost = false;
    PortalActivationInbox inbox;
    ~Connection() {
        if (activatedSlot) library->sd_bus_slot_unref(activatedSlot);
        if (bus) library->sd_bus_flush_close_unref(bus);
    }
};

PortalGlobalShortcuts::PortalGlobalShortcuts(Options options) : options_(std::move(options)) {}

PortalGlobalShortcuts::~PortalGlobalShortcuts() {
    {
        // The session is closed while the connection still works. busMutex_ is released before the
        // join, because the reader needs it to finish its round.
        std::lock_guard lock(busMutex_);
        if (connection_ && !connection_->lost) closeSession();
    }
    {
        std::lock_guard lock(stateMutex_);
        stopping_ = true;
    }
    wakeReader();
    if (reader_.joinable()) reader_.join();
    // Only after the join, since the reader uses both the connection and the wake descriptor.
    connection_.reset();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

PortalShortcutsAnswer PortalGlobalShortcuts::openConnection() {
    // An empty answer stands for success here. The caller holds busMutex_, so a usable connection
    // stays in place while it is used.
    if (connection_ && !connection_->lost) return {};
    // A lost connection's reader has ended, or ends now without the bus lock.
    if (reader_.joinable()) reader_.join();
    connection_.reset();
    {
        std::lock_guard lock(stateMutex_);
        granted_.clear();
    }
    sessionHandle_.clear();
    // Built up in a local variable and published at the end: each early return destroys it, which
    // releases whatever was opened so far and leaves connection_ empty for the next attempt.
    auto connection = std::make_unique<Connection>();
    std::string loadError;
    connection->library = SdBusLibrary::shared(&loadError);
    if (!connection->library)
        return portalFailure(PortalShortcutsOutcome::busUnreachable,
                             std::string(portalBusUnreachable) + " (" + loadError + ")");
    const auto& bus = *connection->library;
    int result = 0;
    // sd-bus counts in microseconds: a call time-out of 2000 ms is passed as 2,000,000.
    connection->bus = bus.openSessionBus(options_.busAddress,
                                         static_cast<std::uint64_t>(options_.callTimeout.count()) * 1000, &result);
    if (!connection->bus)
        return portalFailure(PortalShortcutsOutcome::busUnreachable,
                             std::string(portalBusUnreachable) + " (" + portalErrnoText(result) + ")");
    const char* uniqueName = nullptr;
    result = bus.sd_bus_get_unique_name(connection->bus, &uniqueName);
    connection->inbox.library = connection->library.get();
    // The match below keeps the address of this inbox. It stays valid when the unique_ptr is moved
    // into connection_, because the Connection itself does not move.
    connection->inbox.arrived = [this](const std::string& session, const std::string& id) {
        activationArrived(session, id);
    };
    // Subscribed before any key is bound, so no press of one is missed.
    if (result >= 0)
        result = bus.sd_bus_add_match(connection->bus, &connection->activatedSlot, portalActivatedMatch,
                                      portalActivatedReceived, &connection->inbox);
    // Created once and kept across reconnects. It is not blocking, so the reader cannot get stuck
    // emptying it and a writer cannot get stuck waking it.
    if (result >= 0 && wakeFd_ < 0) {
        wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wakeFd_ < 0) result = -errno;
    }
    if (result < 0)
        return portalFailure(PortalShortcutsOutcome::busUnreachable,
                             std::string(portalBusUnreachable) + " (" + portalErrnoText(result) + ")");
    connection->senderPart = portalSenderPart(uniqueName);
    connection_ = std::move(connection);
    // Started last, as readBus() uses connection_ straight away. It then waits for busMutex_,
    // which the caller still holds.
    reader_ = std::thread([this] { readBus(); });
    return {};
}

PortalShortcutsAnswer PortalGlobalShortcuts::connect() {
    PortalShortcutsAnswer answer;
    {
        std::lock_guard lock(busMutex_);
        answer = openConnection();
        if (answer.done()) {
            const auto& bus = *connection_->library;
            PortalBusError error(bus);
            std::uint32_t version = 0;
            // Reading the version property doubles as the test of whether the portal offers the
            // interface: an unknown interface or property comes back as an error that
            // portalCallFailure() turns into notOffered.
            const int result =
                bus.sd_bus_get_property_trivial(connection_->bus, portalBusName, portalObjectPath,
                                                portalShortcutsInterface, "version", &error.error, 'u', &version);
            if (result < 0) {
                answer = portalCallFailure(error.error, result);
            } else {
                answer.version = version;
            }
        }
    }
    bool changed = false;
    {
        std::lock_guard lock(stateMutex_);
        // Only a portal that answered decides; a bus that cannot be reached says nothing of it.
        if (answer.done() || answer.outcome == PortalShortcutsOutcome::notOffered) {
            // Reports only a flip: with offered_ false, a first good answer gives a change and a
            // second one does not. A time-out or a refusal leaves offered_ as it was.
            changed = offered_ != answer.done();
            offered_ = answer.done();
        }
    }
    // Called with both locks released, so the handler may ask for granted() or desktopBindsKeys().
    if (changed) changes_.call();
    return answer;
}

namespace {

// Sends one portal request and waits for its Response. `appendArguments` appends the method's
// arguments, ending with the options, which it is given the handle token to put in.
PortalShortcutsAnswer portalRequest(
    const SdBusLibrary& bus, sd_bus* connection, const std::string& senderPart, const std::string& token,
    const char* method, std::chrono::milliseconds responseTimeout,
    const std::function<int(sd_bus_message*, const std::string& token)>& appendArguments, PortalResponse& response) {
    response.bus = &bus;
    // Subscribed before the call, on the path the portal makes of the token, so a Response sent
    // at once is not missed.
    const std::string expectedPath = std::string(portalObjectPath) + "/request/" + senderPart + "/" + token;
    // With sender part 1_42 and token ulvo3 the expected path is
    // /org/freedesktop/portal/desktop/request/1_42/ulvo3, and the rule lets through the Response
    // of that one request.
    const auto responseMatch = [](const std::string& path) {
        return "type='signal',interface='org.freedesktop.portal.Request',member='Response',path='" + path + "'";
    };
    sd_bus_slot* expectedSlot = nullptr;
    sd_bus_slot* returnedSlot = nullptr;
    // Must run on each way out once a match exists: the slots point at `response`, which belongs
    // to the caller, and a late signal would otherwise write into a dead object.
    const auto releaseSlots = [&] {
        if (expectedSlot) bus.sd_bus_slot_unref(expectedSlot);
        if (returnedSlot) bus.sd_bus_slot_unref(returnedSlot);
    };
    int result = bus.sd_bus_add_match(connection, &expectedSlot, responseMatch(expectedPath).c_str(),
                                      portalResponseReceived, &response);
    sd_bus_message* message = nullptr;
    if (result >= 0)
        result = bus.sd_bus_message_new_method_call(connection, &message, portalBusName, portalObjectPath,
                                                    portalShortcutsInterface, method);
    if (result >= 0) result = appendArguments(message, token);
    if (result < 0) {
        if (message) bus.sd_bus_message_unref(message);
        releaseSlots();
        return portalFailure(PortalShortcutsOutcome::busUnreachable,
                             std::string(portalBusUnreachable) + " (" + portalErrnoText(result) + ")");
    }
    PortalBusError error(bus);
    sd_bus_message* reply = nullptr;
    // This waits only for the method's reply, which carries the request's path; the outcome
    // follows in the Response signal. A time-out of 0 takes the connection's default.
    result = bus.sd_bus_call(connection, message, 0, &error.error, &reply);
    bus.sd_bus_message_unref(message);
    if (result < 0) {
        releaseSlots();
        return portalCallFailure(error.error, result);
    }
    const char* handle = nullptr;
    result = bus.sd_bus_message_read(reply, "o", &handle);
    // An older portal may make the request's path otherwise; its Response comes there.
    if (result >= 0 && handle && expectedPath != handle)
        result = bus.sd_bus_add_match(connection, &returnedSlot, responseMatch(handle).c_str(), portalResponseReceived,
                                      &response);
    // Released only now, because `handle` points into the reply and was needed for the second
    // match.
    bus.sd_bus_message_unref(reply);
    if (result < 0) {
        releaseSlots();
        return portalFailure(PortalShortcutsOutcome::failed,
                             std::string("The desktop's portal answered ") + method + " unreadably");
    }
    // The time for the Response starts after the method has replied and is separate from the
    // call's time-out, as the user may have a dialog to answer first.
    const auto giveUpAt = portalMonotonicMicroseconds() + static_cast<std::uint64_t>(responseTimeout.count()) * 1000;
    while (!response.received) {
        result = bus.sd_bus_process(connection, nullptr);
        // Something was processed, so look at `received` again and keep draining before sleeping.
        // Processing also dispatches Activated signals, which are queued for the reader meanwhile.
        if (result > 0) continue;
        if (result < 0) break;
        const auto now = portalMonotonicMicroseconds();
        if (now >= giveUpAt) break;
        // `now` is below giveUpAt here, so the unsigned difference cannot wrap round. An
        // interrupted wait just goes round again with the time that remains.
        result = bus.sd_bus_wait(connection, giveUpAt - now);
        if (result < 0 && result != -EINTR) break;
    }
    releaseSlots();
    if (!response.received) {
        // When the deadline ends the loop, `result` is the zero from the last processing, so a
        // negative value here really means that the bus failed.
        if (result < 0)
            return portalFailure(PortalShortcutsOutcome::busUnreachable,
                                 std::string(portalBusUnreachable) + " (" + portalErrnoText(result) + ")");
        return portalFailure(PortalShortcutsOutcome::noAnswer,
                             std::string("The desktop's portal did not answer ") + method + " in time");
    }
    // Tested before the code, which means nothing when the message could not be read.
    if (!response.readable)
        return portalFailure(PortalShortcutsOutcome::failed,
                             std::string("The desktop's portal answered ") + method + " unreadably");
    // 1: the user cancelled (in a dialog of the portal); 2: ended otherwise.
    if (response.code == 1)
        return portalFailure(PortalShortcutsOutcome::declined, "The global shortcuts were declined in the desktop's "
                                                               "dialog");
    if (response.code != 0)
        return portalFailure(PortalShortcutsOutcome::declined, std::string("The desktop's portal declined ") + method);
    PortalShortcutsAnswer answer;
    answer.shortcuts = response.shortcuts;
    return answer;
}

int portalAppendOptions(const SdBusLibrary& bus, sd_bus_message* message, const std::string& token) {
    return bus.sd_bus_message_append(message, "a{sv}", 1, "handle_token", "s", token.c_str());
}

} // namespace

void PortalGlobalShortcuts::closeSession() {
    // Does nothing without a session, so it may be called before each new binding and again after
    // a failed one.
    if (sessionHandle_.empty() || !connection_) return;
    const auto& bus = *connection_->library;
    PortalBusError error(bus);
    sd_bus_message* reply = nullptr;
    // Whatever it answers, the session is gone for us: its keys' activations are dropped.
    bus.sd_bus_call_method(connection_->bus, portalBusName, sessionHandle_.c_str(), "org.freedesktop.portal.Session",
                           "Close", &error.error, &reply, "");
    if (reply) bus.sd_bus_message_unref(reply);
    // From here on activationArrived() drops signals that still name the old session.
    sessionHandle_.clear();
}

PortalShortcutsAnswer PortalGlobalShortcuts::bindWanted() {
    // The lists of all owners are merged, because there is one session for everyone: binding only
    // the caller's list would lose the other owner's keys. The caller holds busMutex_ and has a
    // working connection.
    std::vector<PortalShortcut> all;
    for (const auto& [owner, shortcuts] : wanted_) all.insert(all.end(), shortcuts.begin(), shortcuts.end());
    closeSession();
    // The old session is already closed at this point, so binding nothing is how the last keys are
    // released. The empty answer counts as success.
    if (all.empty()) return {};
    const auto& bus = *connection_->library;
    const auto nextToken = [this] { return "ulvo" + std::to_string(++nextToken_); };

    PortalResponse created;
    // Session and requests draw from one counter, so no two share a token: with nextToken_ at 7
    // the session gets ulvo8, CreateSession ulvo9 and BindShortcuts ulvo10.
    const std::string sessionToken = nextToken();
    auto answer = portalRequest(
        bus, connection_->bus, connection_->senderPart, nextToken(), "CreateSession", options_.responseTimeout,
        [&](sd_bus_message* message, const std::string& token) {
            return bus.sd_bus_message_append(message, "a{sv}", 2, "handle_token", "s", token.c_str(),
                                             "session_handle_token", "s", sessionToken.c_str());
        },
        created);
    if (!answer.done()) return answer;
    // A Response with a success code may still lack the handle, and without it nothing can be
    // bound or closed.
    if (created.sessionHandle.empty())
        return portalFailure(PortalShortcutsOutcome::failed, "The desktop's portal created no shortcut session");
    // Stored before binding, so that presses arriving during the bind request are recognised and a
    // failed bind can close the session.
    sessionHandle_ = created.sessionHandle;

    PortalResponse bound;
    answer = portalRequest(
        bus, connection_->bus, connection_->senderPart, nextToken(), "BindShortcuts", options_.responseTimeout,
        [&](sd_bus_message* message, const std::string& token) {
            int result = bus.sd_bus_message_append(message, "o", sessionHandle_.c_str());
            if (result >= 0) result = bus.sd_bus_message_open_container(message, 'a', "(sa{sv})");
            for (const auto& shortcut : all) {
                // Once an append has failed, the remaining ones are skipped and the first error is
                // returned. The 2 is the number of dictionary entries that follow the id.
                if (result >= 0)
                    result = bus.sd_bus_message_append(message, "(sa{sv})", shortcut.id.c_str(), 2, "description", "s",
                                                       shortcut.description.c_str(), "preferred_trigger", "s",
                                                       shortcut.preferredTrigger.c_str());
            }
            if (result >= 0) result = bus.sd_bus_message_close_container(message);
            // No window of ours to place a dialog over.
            if (result >= 0) result = bus.sd_bus_message_append(message, "s", "");
            if (result >= 0) result = portalAppendOptions(bus, message, token);
            return result;
        },
        bound);
    // A session without bound keys is not kept, so a non-empty sessionHandle_ after this means
    // that its binding was accepted.
    if (!answer.done()) closeSession();
    return answer;
}

PortalShortcutsAnswer PortalGlobalShortcuts::bind(PortalShortcutOwner owner, std::vector<PortalShortcut> shortcuts) {
    PortalShortcutsAnswer answer;
    {
        std::lock_guard lock(busMutex_);
        {
            std::lock_guard state(stateMutex_);
            // The owner's old ids are removed first, so an id missing from the new list no longer
            // reaches its handler. The new ones are entered before the portal is asked, so that a
            // press coming in with the answer already finds its owner.
            for (auto entry = ownerByID_.begin(); entry != ownerByID_.end();) {
                entry = entry->second == owner ? ownerByID_.erase(entry) : std::next(entry);
            }
            for (const auto& shortcut : shortcuts) ownerByID_[shortcut.id] = owner;
        }
        wanted_[owner] = std::move(shortcuts);
        answer = openConnection();
        if (answer.done()) answer = bindWanted();
        // The answer lists the grants of both owners, as bindWanted() binds them together. A
        // failure clears the list, because no session is left.
        keepGrants(answer.done() ? answer.shortcuts : std::vector<PortalGrantedShortcut>{});
    }
    // The request may have queued presses, or left messages inside sd-bus that the descriptor no
    // longer announces. Waking the reader makes it process and deliver them now, not at the next
    // bus traffic.
    wakeReader();
    changes_.call();
    return answer;
}

PortalShortcutsAnswer PortalGlobalShortcuts::listShortcuts() {
    PortalShortcutsAnswer answer;
    {
        std::lock_guard lock(busMutex_);
        // Without a session there is nothing to list: the empty answer counts as success, and
        // neither the grants nor the change handler are touched.
        if (!connection_ || connection_->lost || sessionHandle_.empty()) return {};
        const auto& bus = *connection_->library;
        PortalResponse listed;
        answer = portalRequest(
            bus, connection_->bus, connection_->senderPart, "ulvo" + std::to_string(++nextToken_), "ListShortcuts",
            options_.responseTimeout,
            [&](sd_bus_message* message, const std::string& token) {
                int result = bus.sd_bus_message_append(message, "o", sessionHandle_.c_str());
                if (result >= 0) result = portalAppendOptions(bus, message, token);
                return result;
            },
            listed);
        if (answer.done()) keepGrants(answer.shortcuts);
    }
    wakeReader();
    if (answer.done()) changes_.call();
    return answer;
}

void PortalGlobalShortcuts::keepGrants(const std::vector<PortalGrantedShortcut>& shortcuts) {
    // In the order asked for; what the portal says of a key wins over what was asked.
    std::vector<GrantedGlobalShortcut> granted;
    // Matches by id, so a shortcut the portal names without having been asked is left out, and
    // `break` keeps one entry for a wanted key even if the answer repeats it. The trigger text is
    // taken as it comes, possibly empty. The callers hold busMutex_, which guards wanted_.
    for (const auto& [owner, wanted] : wanted_) {
        for (const auto& shortcut : wanted) {
            for (const auto& answer : shortcuts) {
                if (answer.id != shortcut.id) continue;
                granted.push_back({shortcut.chord, shortcut.mediaKey,
                                   answer.description.empty() ? shortcut.description : answer.description,
                                   answer.triggerDescription});
                break;
            }
        }
    }
    std::lock_guard lock(stateMutex_);
    granted_ = std::move(granted);
}

void PortalGlobalShortcuts::setActivationHandler(PortalShortcutOwner owner, ActivationHandler handler) {
    (owner == PortalShortcutOwner::hotKeys ? hotKeyActivations_ : mediaKeyActivations_).set(std::move(handler));
}

bool PortalGlobalShortcuts::desktopBindsKeys() const {
    std::lock_guard lock(stateMutex_);
    return offered_;
}

std::vector<GrantedGlobalShortcut> PortalGlobalShortcuts::granted() const {
    std::lock_guard lock(stateMutex_);
    return granted_;
}

void PortalGlobalShortcuts::setChangeHandler(std::function<void()> handler) {
    changes_.set(std::move(handler));
}

// Splits at each plus sign and rewrites the parts: "CTRL+ALT+b" becomes "Ctrl+Alt+B". Only a last
// part that is a single lower-case letter is capitalised, so XF86AudioMute stays as it is, and an
// empty trigger stays empty.
std::string PortalGlobalShortcuts::readableTrigger(const std::string& trigger) {
    std::string readable;
    std::size_t start = 0;
    for (;;) {
        const auto plus = trigger.find('+', start);
        const auto part = trigger.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        if (!readable.empty()) readable += '+';
        if (plus == std::string::npos) {
            readable +=
                part.size() == 1 && part[0] >= 'a' && part[0] <= 'z' ? std::string(1, part[0] - 'a' + 'A') : part;
            return readable;
        }
        readable += part == "CTRL"    ? "Ctrl"
                    : part == "ALT"   ? "Alt"
                    : part == "SHIFT" ? "Shift"
                    : part == "LOGO"  ? "Super"
                                      : part;
        start = plus + 1;
    }
}

// The match covers this signal for any session, so the handle decides whether it is ours. The
// empty test drops presses that arrive while no session is open.
void PortalGlobalShortcuts::activationArrived(const std::string& sessionHandle, const std::string& shortcutID) {
    // Called under the bus lock by whoever reads the bus; the key is handed on by the bus thread.
    if (sessionHandle.empty() || sessionHandle != sessionHandle_) return;
    std::lock_guard lock(stateMutex_);
    pendingActivations_.push_back(shortcutID);
}

// Owners are looked up at delivery, not on arrival, so a press whose shortcut was unbound in
// between is dropped. The queue is copied out and the lock released before the handlers run, which
// lets them call granted() without a deadlock.
void PortalGlobalShortcuts::deliverActivations() {
    std::vector<std::pair<std::string, PortalShortcutOwner>> delivered;
    {
        std::lock_guard lock(stateMutex_);
        for (const auto& id : pendingActivations_) {
            const auto owner = ownerByID_.find(id);
            if (owner != ownerByID_.end()) delivered.emplace_back(id, owner->second);
        }
        pendingActivations_.clear();
    }
    for (const auto& [id, owner] : delivered)
        (owner == PortalShortcutOwner::hotKeys ? hotKeyActivations_ : mediaKeyActivations_).call(id);
}

void PortalGlobalShortcuts::wakeReader() {
    if (wakeFd_ < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
}

void PortalGlobalShortcuts::readBus() {
    for (;;) {
        int busFd = -1;
        int events = 0;
        std::uint64_t deadline = UINT64_MAX;
        bool lost = false;
        {
            // Held only while sd-bus is used and released before the poll below; otherwise bind()
            // could not start until the bus had something to say.
            std::lock_guard lock(busMutex_);
            const auto& bus = *connection_->library;
            int result = 0;
            // Drains everything queued first, as sd-bus may hold messages it has already read, for
            // which the descriptor would not wake the poll.
            do {
                result = bus.sd_bus_process(connection_->bus, nullptr);
            } while (result > 0);
            busFd = bus.sd_bus_get_fd(connection_->bus);
            events = bus.sd_bus_get_events(connection_->bus);
            if (result < 0 || busFd < 0 || events < 0 || bus.sd_bus_get_timeout(connection_->bus, &deadline) < 0) {
                // The next call connects again; the desktop closed the session with the connection.
                connection_->lost = true;
                sessionHandle_.clear();
                lost = true;
            }
        }
        // Comes before the check for a lost connection, so presses received just before the loss
        // still reach their handlers.
        deliverActivations();
        if (lost) {
            {
                std::lock_guard lock(stateMutex_);
                // The grants went with the connection, so the list is emptied before the handler
                // is told. The thread then ends, and openConnection() joins it when it next
                // connects.
                granted_.clear();
            }
            changes_.call();
            return;
        }
        pollfd descriptors[2] = {{busFd, static_cast<short>(events), 0}, {wakeFd_, POLLIN, 0}};
        const int ready = ::poll(descriptors, 2, sdBusPollTimeout(deadline));
        if (ready < 0 && errno != EINTR) return;
        if (descriptors[1].revents != 0) {
            std::uint64_t count = 0;
            // Reading resets the counter; left readable, it would make each following poll return
            // at once. Several wakes between two rounds add up to one.
            [[maybe_unused]] const auto read = ::read(wakeFd_, &count, sizeof count);
        }
        // Tested after the wake was consumed: the destructor sets stopping_ before it writes, so a
        // wake meant as a stop is seen as one here.
        std::lock_guard lock(stateMutex_);
        if (stopping_) return;
    }
}

} // namespace ulvo::platform
