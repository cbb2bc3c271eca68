/*
 * Talks to GNOME's display service over sd-bus: it asks whether the service is there, reads the
 * monitor state, checks whether changes are allowed, applies a configuration and watches for
 * changes. Calls go through MutterBusCall, which holds a mutex-guarded connection shared per bus
 * address, and their failures are turned into an outcome and a text by mutterCallProblem.
 * MutterStateReader decodes the state message in wire order. The watch keeps a connection of its
 * own, served by its own thread, so waiting for signals never holds the shared one. A
 * MutterBusCall's problem must be checked before its bus or connection is used.
 */
#include "Platform/Linux/Gnome/MutterDisplayConfigClient.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "Platform/Linux/Gnome/GnomeProblemTexts.h"
#include "Platform/Linux/Gnome/MutterStateMessage.h"
#include "Platform/Linux/SdBusLibrary.h"

namespace ulvo::platform {

namespace {

constexpr const char* mutterBusName = "org.gnome.Mutter.DisplayConfig";
constexpr const char* mutterObjectPath = "/org/gnome/Mutter/DisplayConfig";
constexpr const char* mutterInterface = "org.gnome.Mutter.DisplayConfig";
// The watch subscribes with this string and the next one. This one matches the service's own
// signal that the monitors changed.
constexpr const char* mutterMonitorsChangedMatch =
    "type='signal',sender='org.gnome.Mutter.DisplayConfig',interface='org.gnome.Mutter.DisplayConfig',"
    "member='MonitorsChanged',path='/org/gnome/Mutter/DisplayConfig'";
// arg0 narrows the bus's owner signal to this one name, so it fires when the display service
// starts, stops or is replaced, and not for other programs' names.
constexpr const char* mutterOwnerChangedMatch =
    "type='signal',interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='org.gnome.Mutter.DisplayConfig'";

// Case-sensitive. mutterCallProblem uses it to tell apart causes that arrive under one D-Bus error
// name.
bool mutterTextContains(const std::string& text, const char* words) {
    return text.find(words) != std::string::npos;
}

// The process's connections to GNOME's display service, one per bus: every call of every client in
// the process goes over it, one call at a time, bounded by its client's deadline. A connection the bus has closed
// (the bus went away, the process forked) is opened afresh by the next call; a bus that cannot be
// reached is tried again by every call.
struct MutterSharedConnection {
    // Guards the two fields below and is held for as long as a MutterBusCall lives, so the
    // connection is never used by two threads at once.
    std::mutex mutex;
    std::shared_ptr<const SdBusLibrary> library;
    sd_bus* connection = nullptr;
};

std::shared_ptr<MutterSharedConnection> mutterSharedConnection(const std::optional<std::string>& address) {
    static std::mutex registryMutex;
    // Never destroyed: a connection may be in use by a thread that outlives static destruction.
    static auto* registry = new std::map<std::string, std::shared_ptr<MutterSharedConnection>>();
    // This lock covers only the map lookup. Opening a connection happens later under the entry's
    // own mutex, so a slow bus does not hold up clients of another bus.
    const std::lock_guard lock(registryMutex);
    // The "=" prefix keeps a given address, even an empty one, apart from no address at all: a
    // given empty address has the key "=", while no address has the key without it.
    auto& entry = (*registry)[address ? "=" + *address : std::string()];
    if (!entry) entry = std::make_shared<MutterSharedConnection>();
    return entry;
}

// The process's connection, held for one call (or for the calls of one apply).
class MutterBusCall {
public:
    // Blocks until the call that holds the same bus's connection has ended. The mutex is not
    // recursive, so a thread that holds a MutterBusCall must pass it on and not create a second
    // one for the same address.
    MutterBusCall(const std::optional<std::string>& address, std::uint64_t timeout)
        : shared_(mutterSharedConnection(address)), lock_(shared_->mutex) {
        std::string loadError;
        // A failed load leaves the pointer null, so the next call tries to load the library again.
        if (!shared_->library) shared_->library = SdBusLibrary::shared(&loadError);
        if (!shared_->library) {
            problem_ = {MutterCallOutcome::busUnreachable,
                        GnomeProblemTexts::withGnomeReason(GnomeProblemTexts::sessionBusUnreachable, loadError)};
            return;
        }
        const auto& bus = *shared_->library;
        // A negative answer counts as closed too: sd-bus gives an error here, and not 0, when the
        // connection was made before a fork. The old connection is dropped first so that the block
        // below opens a new one.
        if (shared_->connection && bus.sd_bus_is_open(shared_->connection) <= 0) {
            bus.sd_bus_flush_close_unref(shared_->connection);
            shared_->connection = nullptr;
        }
        if (!shared_->connection) {
            int result = 0;
            shared_->connection = bus.openSessionBus(address, timeout, &result);
            if (!shared_->connection) {
                // openSessionBus reports a negative errno in result, while strerror takes the
                // positive number, hence the minus sign.
                problem_ = {MutterCallOutcome::busUnreachable, std::string(GnomeProblemTexts::sessionBusUnreachable) +
                                                                   " (" + std::strerror(-result) + ")"};
                return;
            }
        }
        // This client's deadline for its calls.
        bus.sd_bus_set_method_call_timeout(shared_->connection, timeout);
    }
    MutterBusCall(const MutterBusCall&) = delete;
    MutterBusCall& operator=(const MutterBusCall&) = delete;

    // Only to be used when problem() says `done`: after a failed load the library pointer is null.
    const SdBusLibrary& bus() const { return *shared_->library; }
    sd_bus* connection() const { return shared_->connection; }
    // Why the connection could not be made; outcome `done` when it was.
    const MutterCallProblem& problem() const { return problem_; }

private:
    // Declared before lock_, so it is initialised first and destroyed last. The mutex therefore
    // exists before it is locked and still exists when it is unlocked.
    std::shared_ptr<MutterSharedConnection> shared_;
    std::unique_lock<std::mutex> lock_;
    MutterCallProblem problem_;
};

// A reply message and the call's error, released together.
struct MutterReply {
    // Borrowed, so the library must outlive the reply. Where a function owns both, the reply is
    // declared after the MutterBusCall and so is released while the connection is still locked.
    const SdBusLibrary& bus;
    sd_bus_message* message = nullptr;
    sd_bus_error error{}; // SD_BUS_ERROR_NULL, without its C compound literal
    int result = 0;
    explicit MutterReply(const SdBusLibrary& library) : bus(library) {}
    ~MutterReply() {
        if (message) bus.sd_bus_message_unref(message);
        bus.sd_bus_error_free(&error);
    }
    MutterReply(const MutterReply&) = delete;
    MutterReply& operator=(const MutterReply&) = delete;
    // Copies sd-bus's error strings, because the destructor frees them. A failure on this side may
    // leave no name, and then result alone decides the outcome.
    MutterCallProblem problem() const {
        return mutterCallProblem(error.name ? error.name : "", error.message ? error.message : "", result);
    }
};

// Reads GetCurrentState's answer. Every step checks sd-bus's result; the first failure ends the
// reading (`ok` false).
class MutterStateReader {
public:
    // Borrows the message and moves its read position. The caller keeps ownership, and a message
    // can be read through only once without rewinding it.
    MutterStateReader(const SdBusLibrary& bus, sd_bus_message* message) : bus_(bus), message_(message) {}

    // Reads in the order of the reply's signature: serial, monitors, logical monitors, properties.
    // The read position only moves forward, so a part can be skipped but not reordered. A
    // half-filled state is never returned.
    std::optional<MutterDisplayState> read() {
        MutterDisplayState state;
        if (!check(bus_.sd_bus_message_read(message_, "u", &state.serial))) return std::nullopt;
        if (!readMonitors(state) || !readLogicalMonitors(state)) return std::nullopt;
        const bool propertiesRead = readProperties([&](const std::string& key, char type) {
            // The type is checked along with the key. A known key with an unexpected type falls
            // through to skip, and the state keeps its default for it.
            if (key == "layout-mode" && type == 'u') {
                std::uint32_t raw = 0;
                if (!check(bus_.sd_bus_message_read(message_, "u", &raw))) return false;
                state.layoutMode = mutterLayoutModeFromRawValue(raw);
                return true;
            }
            if (key == "supports-changing-layout-mode" && type == 'b')
                return readBoolean(state.supportsChangingLayoutMode);
            if (key == "global-scale-required" && type == 'b') return readBoolean(state.globalScaleRequired);
            return skip(type);
        });
        if (!propertiesRead) return std::nullopt;
        return state;
    }

private:
    // The failure is sticky: after one negative result this answers false even for a later
    // success. That is why callers may return ok_ at the end of a loop to learn whether it ended
    // normally.
    bool check(int result) {
        if (result < 0) ok_ = false;
        return ok_;
    }
    // Enters a container; 0 at the end of an array.
    int enter(char type, const char* contents) {
        // Hands back the raw result, since callers must tell 1 (entered) from 0 (no more elements)
        // and from a negative error.
        const int result = bus_.sd_bus_message_enter_container(message_, type, contents);
        if (result < 0) ok_ = false;
        return result;
    }
    // sd-bus refuses to leave a container that still has unread content, so what was entered must
    // be read or skipped completely first.
    bool exit() { return check(bus_.sd_bus_message_exit_container(message_)); }
    bool skip(char type) {
        // sd-bus wants a terminated signature string, so 'u' becomes "u".
        const char signature[2] = {type, '\0'};
        return check(bus_.sd_bus_message_skip(message_, signature));
    }
    bool readBoolean(bool& value) {
        // sd-bus stores a D-Bus boolean as an int. Passing the address of a bool would let it
        // write past the end of that variable.
        int raw = 0;
        if (!check(bus_.sd_bus_message_read(message_, "b", &raw))) return false;
        value = raw != 0;
        return true;
    }
    bool readString(std::string& value) {
        // The text belongs to the message, so it is copied into the caller's string before the
        // message can be released.
        const char* text = nullptr;
        if (!check(bus_.sd_bus_message_read(message_, "s", &text))) return false;
        value = text ? text : "";
        return true;
    }

    // An a{sv}: `onValue(key, type)` is called inside the variant of a value of a basic type and
    // must read or skip it; values of other types are skipped here.
    bool readProperties(const std::function<bool(const std::string&, char)>& onValue) {
        // A result of 0 means there is nothing to enter and counts as an empty dictionary. A
        // negative one has cleared ok_, so the same return reports failure.
        if (enter('a', "{sv}") <= 0) return ok_;
        for (;;) {
            const int entered = enter('e', "sv");
            if (entered <= 0) break;
            std::string key;
            char type = 0;
            const char* contents = nullptr;
            if (!readString(key)) return false;
            // The variant's content signature has to be known before it can be entered. For a
            // boolean value contents is "b", for a list of strings it is "as".
            if (!check(bus_.sd_bus_message_peek_type(message_, &type, &contents)) || !contents) return false;
            if (!check(bus_.sd_bus_message_enter_container(message_, 'v', contents))) return false;
            // One character means a basic type: "b" goes to onValue, while "as" has two and is
            // skipped whole.
            const bool basic = std::strlen(contents) == 1;
            const bool handled =
                basic ? onValue(key, contents[0]) : check(bus_.sd_bus_message_skip(message_, contents));
            // The first exit leaves the variant, the second the dictionary entry around it. Both
            // are needed before the next entry can be entered.
            if (!handled || !exit() || !exit()) return false;
        }
        return ok_ && exit();
    }

    bool readSpec(MutterMonitorSpec& spec) {
        // Here 0 is a failure as well, because a monitor must have exactly one spec at this place.
        if (enter('r', "ssss") <= 0) return false;
        return readString(spec.connector) && readString(spec.vendor) && readString(spec.product) &&
               readString(spec.serial) && exit();
    }

    bool readMode(MutterMonitorMode& mode) {
        if (!readString(mode.id)) return false;
        // The arguments are unchecked varargs: "iidd" needs two 32-bit integers and two doubles,
        // in the order of the mode's structure.
        if (!check(bus_.sd_bus_message_read(message_, "iidd", &mode.width, &mode.height, &mode.refreshRate,
                                            &mode.preferredScale)))
            return false;
        if (enter('a', "d") < 0) return false;
        for (;;) {
            double scale = 0;
            // Returns 0 at the end of the array. The value is checked for errors first, so scale
            // is stored only when a number was really read.
            const int result = bus_.sd_bus_message_read_basic(message_, 'd', &scale);
            if (!check(result)) return false;
            if (result == 0) break;
            mode.supportedScales.push_back(scale);
        }
        if (!exit()) return false;
        return readProperties([&](const std::string& key, char type) {
            if (key == "is-current" && type == 'b') return readBoolean(mode.isCurrent);
            if (key == "is-preferred" && type == 'b') return readBoolean(mode.isPreferred);
            if (key == "is-interlaced" && type == 'b') return readBoolean(mode.isInterlaced);
            return skip(type);
        });
    }

    // Walks three levels: monitors, the modes of each monitor, and the properties of both. Each
    // level ends when enter gives 0 and must then be left with exit before the next field of the
    // level above can be read.
    bool readMonitors(MutterDisplayState& state) {
        if (enter('a', "((ssss)a(siiddada{sv})a{sv})") <= 0) return ok_;
        for (;;) {
            const int entered = enter('r', "(ssss)a(siiddada{sv})a{sv}");
            if (entered < 0) return false;
            if (entered == 0) break;
            MutterMonitor monitor;
            if (!readSpec(monitor.spec)) return false;
            if (enter('a', "(siiddada{sv})") < 0) return false;
            for (;;) {
                const int modeEntered = enter('r', "siiddada{sv}");
                if (modeEntered < 0) return false;
                if (modeEntered == 0) break;
                MutterMonitorMode mode;
                // readMode consumes the structure's fields but does not leave it, so the exit here
                // pairs with the enter at the top of the loop.
                if (!readMode(mode) || !exit()) return false;
                monitor.modes.push_back(std::move(mode));
            }
            if (!exit()) return false;
            const bool propertiesRead = readProperties([&](const std::string& key, char type) {
                if (key == "is-builtin" && type == 'b') return readBoolean(monitor.isBuiltin);
                if (key == "display-name" && type == 's') return readString(monitor.displayName);
                return skip(type);
            });
            if (!propertiesRead || !exit()) return false;
            state.monitors.push_back(std::move(monitor));
        }
        return exit();
    }

    bool readLogicalMonitors(MutterDisplayState& state) {
        if (enter('a', "(iiduba(ssss)a{sv})") <= 0) return ok_;
        for (;;) {
            const int entered = enter('r', "iiduba(ssss)a{sv}");
            if (entered < 0) return false;
            if (entered == 0) break;
            MutterLogicalMonitor logical;
            std::uint32_t transform = 0;
            int primary = 0;
            // The boolean "b" is read into an int, as in readBoolean, and converted below.
            if (!check(bus_.sd_bus_message_read(message_, "iidub", &logical.x, &logical.y, &logical.scale, &transform,
                                                &primary)))
                return false;
            // A transform GNOME adds later is read as the nearest rotation without reflection.
            logical.transform = mutterTransformFromRawValue(transform).value_or(
                mutterTransformFromRawValue(transform % 4).value_or(MutterTransform::normal));
            logical.primary = primary != 0;
            if (enter('a', "(ssss)") < 0) return false;
            for (;;) {
                MutterMonitorSpec spec;
                // Unlike in readSpec, 0 is the normal end here, because this is an array of specs
                // of any length. That is why the fields are read inline.
                const int specEntered = enter('r', "ssss");
                if (specEntered < 0) return false;
                if (specEntered == 0) break;
                if (!readString(spec.connector) || !readString(spec.vendor) || !readString(spec.product) ||
                    !readString(spec.serial) || !exit())
                    return false;
                logical.monitors.push_back(std::move(spec));
            }
            // Leaves the spec array, passes over the logical monitor's properties, which are not
            // used, and then leaves the structure.
            if (!exit() || !check(bus_.sd_bus_message_skip(message_, "a{sv}")) || !exit()) return false;
            state.logicalMonitors.push_back(std::move(logical));
        }
        return exit();
    }

    const SdBusLibrary& bus_;
    sd_bus_message* message_;
    bool ok_ = true;
};

} // namespace

// Gives nothing for a message that does not have the expected layout. The message is only borrowed
// and is left wherever the reading stopped.
std::optional<MutterDisplayState> readMutterStateMessage(const SdBusLibrary& bus, sd_bus_message* message) {
    return MutterStateReader(bus, message).read();
}

namespace {

// `read` with the outcome and words of the call that failed.
template <typename Read>
Read& withMutterProblem(Read& read, const MutterCallProblem& problem) {
    // Works on any result type with these two fields. It returns a reference to its argument,
    // which callers with a local object turn into a copy by returning by value.
    read.outcome = problem.outcome;
    read.problem = problem.problem;
    return read;
}

// Takes an existing call instead of an address so that apply can read the state while it holds the
// connection.
MutterStateRead readMutterState(const MutterBusCall& call) {
    MutterStateRead read;
    if (call.problem().outcome != MutterCallOutcome::done) return withMutterProblem(read, call.problem());
    const auto& bus = call.bus();
    MutterReply reply(bus);
    reply.result = bus.sd_bus_call_method(call.connection(), mutterBusName, mutterObjectPath, mutterInterface,
                                          "GetCurrentState", &reply.error, &reply.message, "");
    if (reply.result < 0) return withMutterProblem(read, reply.problem());
    read.state = readMutterStateMessage(bus, reply.message);
    // The call succeeded but its answer did not parse, so there is no D-Bus error to translate.
    // The method's name is given as the reason instead.
    if (!read.state) {
        read.outcome = MutterCallOutcome::unreadableAnswer;
        read.problem = GnomeProblemTexts::withGnomeReason(GnomeProblemTexts::unreadableAnswer, "GetCurrentState");
    }
    return read;
}

// The result has three cases: allowed is true, allowed is false, or allowed is empty and outcome
// and problem say why the question could not be answered.
MutterAllowedRead readMutterApplyAllowed(const MutterBusCall& call) {
    MutterAllowedRead read;
    if (call.problem().outcome != MutterCallOutcome::done) return withMutterProblem(read, call.problem());
    const auto& bus = call.bus();
    MutterReply reply(bus);
    // An int because sd-bus writes four bytes for type 'b'.
    int allowed = 1;
    reply.result = bus.sd_bus_get_property_trivial(call.connection(), mutterBusName, mutterObjectPath, mutterInterface,
                                                   "ApplyMonitorsConfigAllowed", &reply.error, 'b', &allowed);
    if (reply.result >= 0) {
        read.allowed = allowed != 0;
        return read;
    }
    const std::string name = reply.error.name ? reply.error.name : "";
    // Older GNOME has no such property and lets every program apply.
    if (name == "org.freedesktop.DBus.Error.UnknownProperty" || name == "org.freedesktop.DBus.Error.InvalidArgs") {
        read.allowed = true;
        return read;
    }
    return withMutterProblem(read, reply.problem());
}

// ApplyMonitorsConfig(u serial, u method, a(iiduba(ssa{sv})) logical monitors, a{sv} properties).
int appendMutterConfig(const SdBusLibrary& bus, sd_bus_message* message, const MutterMonitorsConfig& config,
                       MutterApplyMethod method) {
    // From here on the first negative result stops all later steps and is returned. The message is
    // then half built, and the caller must release it without sending it.
    int result = bus.sd_bus_message_append(message, "uu", config.serial, static_cast<std::uint32_t>(method));
    if (result >= 0) result = bus.sd_bus_message_open_container(message, 'a', "(iiduba(ssa{sv}))");
    // Each logical monitor opens a structure and, inside it, an array of assignments, so the loop
    // body closes two containers. The outer array is closed once, after the loop.
    for (const auto& logical : config.logicalMonitors) {
        if (result >= 0) result = bus.sd_bus_message_open_container(message, 'r', "iiduba(ssa{sv})");
        if (result >= 0)
            result = bus.sd_bus_message_append(message, "iidub", logical.x, logical.y, logical.scale,
                                               rawValue(logical.transform), logical.primary ? 1 : 0);
        if (result >= 0) result = bus.sd_bus_message_open_container(message, 'a', "(ssa{sv})");
        for (const auto& assignment : logical.monitors) {
            // The final 0 is the number of entries in a{sv}: the assignment carries no properties
            // of its own.
            if (result >= 0)
                result = bus.sd_bus_message_append(message, "(ssa{sv})", assignment.connector.c_str(),
                                                   assignment.modeID.c_str(), 0);
        }
        if (result >= 0) result = bus.sd_bus_message_close_container(message);
        if (result >= 0) result = bus.sd_bus_message_close_container(message);
    }
    if (result >= 0) result = bus.sd_bus_message_close_container(message);
    if (result >= 0) {
        // With a layout mode the arguments are the count 1, the key, the variant's signature "u"
        // and the value. Without one the dictionary is still appended, empty, because the method's
        // signature requires it.
        if (config.layoutMode)
            result = bus.sd_bus_message_append(message, "a{sv}", 1, "layout-mode", "u", rawValue(*config.layoutMode));
        else
            result = bus.sd_bus_message_append(message, "a{sv}", 0);
    }
    return result;
}

// Serves both subscriptions, so the callback also hears that the service came or went. It runs
// inside sd_bus_process on the watch's thread, and returning 0 lets sd-bus go on with other
// handlers.
int mutterMonitorsChangedReceived(sd_bus_message*, void* userdata, sd_bus_error*) {
    const auto& onChanged = *static_cast<std::function<void()>*>(userdata);
    onChanged();
    return 0;
}

} // namespace

MutterCallProblem mutterCallProblem(const std::string& errorName, const std::string& errorMessage, int result) {
    using GnomeProblemTexts::withGnomeReason;
    // The order of the tests matters: specific texts come before the general answer for the same
    // error name, and names come before the errno fallbacks. "stale" is searched first because the
    // same name otherwise means that changes are not allowed.
    if (errorName == "org.freedesktop.DBus.Error.AccessDenied") {
        // GNOME answers a stale serial and a session that allows no changes with the same name.
        if (mutterTextContains(errorMessage, "stale"))
            return {MutterCallOutcome::staleConfiguration,
                    withGnomeReason(GnomeProblemTexts::configurationChangedMeanwhile, errorMessage)};
        return {MutterCallOutcome::notAllowed, withGnomeReason(GnomeProblemTexts::changesNotAllowed, errorMessage)};
    }
    if (errorName == "org.freedesktop.DBus.Error.InvalidArgs") {
        if (mutterTextContains(errorMessage, "not adjacent"))
            return {MutterCallOutcome::notAdjacent,
                    withGnomeReason(GnomeProblemTexts::displaysNotAdjacent, errorMessage)};
        if (mutterTextContains(errorMessage, "Invalid mode"))
            return {MutterCallOutcome::invalidMode, withGnomeReason(GnomeProblemTexts::modeNotOffered, errorMessage)};
        return {MutterCallOutcome::refused, withGnomeReason(GnomeProblemTexts::configurationRefused, errorMessage)};
    }
    if (errorName == "org.freedesktop.DBus.Error.ServiceUnknown" ||
        errorName == "org.freedesktop.DBus.Error.NameHasNoOwner")
        return {MutterCallOutcome::serviceMissing, std::string(GnomeProblemTexts::serviceMissing)};
    // The bus answers for a peer that left without replying.
    if (errorName == "org.freedesktop.DBus.Error.NoReply" && mutterTextContains(errorMessage, "disconnected"))
        return {MutterCallOutcome::serviceGone, std::string(GnomeProblemTexts::serviceGone)};
    // Reached by a NoReply without "disconnected", so a service that is merely slow is kept apart
    // from one that has left. A timeout noticed on this side counts too, even without an error
    // name.
    if (errorName == "org.freedesktop.DBus.Error.NoReply" || errorName == "org.freedesktop.DBus.Error.Timeout" ||
        result == -ETIMEDOUT)
        return {MutterCallOutcome::noAnswer, std::string(GnomeProblemTexts::noAnswer)};
    if (errorName == "org.freedesktop.DBus.Error.UnknownMethod" ||
        errorName == "org.freedesktop.DBus.Error.UnknownObject" ||
        errorName == "org.freedesktop.DBus.Error.UnknownInterface")
        return {MutterCallOutcome::unreadableAnswer,
                withGnomeReason(GnomeProblemTexts::unreadableAnswer, errorMessage)};
    // Errors of the connection itself. They are tested before the general case below, which would
    // report a refusal by GNOME.
    if (result == -ECONNRESET || result == -ENOTCONN || result == -EPIPE || result == -ECONNREFUSED)
        return {MutterCallOutcome::busUnreachable,
                std::string(GnomeProblemTexts::sessionBusUnreachable) + " (" + std::strerror(-result) + ")"};
    // An unknown name is kept in the reason: "Some.Error" with the message "no" gives "Some.Error:
    // no", and without a message the name stands alone.
    if (!errorName.empty())
        return {MutterCallOutcome::refused,
                withGnomeReason(GnomeProblemTexts::configurationRefused,
                                errorMessage.empty() ? errorName : errorName + ": " + errorMessage)};
    // strerror needs a positive number, so -5 is passed as 5.
    return {MutterCallOutcome::busUnreachable, std::string(GnomeProblemTexts::sessionBusUnreachable) + " (" +
                                                   std::strerror(result < 0 ? -result : result) + ")"};
}

// Only stores the settings. The connection is made, or an existing one for the same address
// reused, by the first call.
MutterDisplayConfigClient::MutterDisplayConfigClient(std::optional<std::string> busAddress,
                                                     std::uint64_t callTimeoutMicroseconds)
    : busAddress_(std::move(busAddress)), callTimeoutMicroseconds_(callTimeoutMicroseconds) {}

// Asks the bus itself who is registered, so it needs no answer from GNOME and does not start the
// service. An empty problem means that the name has an owner, not that the service responds.
MutterCallProblem MutterDisplayConfigClient::servicePresence() const {
    MutterBusCall call(busAddress_, callTimeoutMicroseconds_);
    if (call.problem().outcome != MutterCallOutcome::done) return call.problem();
    const auto& bus = call.bus();
    MutterReply reply(bus);
    reply.result = bus.sd_bus_call_method(call.connection(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                          "org.freedesktop.DBus", "NameHasOwner", &reply.error, &reply.message, "s",
                                          mutterBusName);
    int hasOwner = 0;
    // A reply that cannot be read takes the same path as a failed call: result becomes negative
    // and is translated by problem().
    if (reply.result >= 0) reply.result = bus.sd_bus_message_read(reply.message, "b", &hasOwner);
    if (reply.result < 0) return reply.problem();
    if (!hasOwner) return {MutterCallOutcome::serviceMissing, std::string(GnomeProblemTexts::serviceMissing)};
    return {};
}

MutterStateRead MutterDisplayConfigClient::readState() const {
    // The temporary call lives until the end of this statement, so the connection stays locked for
    // the whole read.
    return readMutterState(MutterBusCall(busAddress_, callTimeoutMicroseconds_));
}

MutterAllowedRead MutterDisplayConfigClient::applyAllowed() const {
    return readMutterApplyAllowed(MutterBusCall(busAddress_, callTimeoutMicroseconds_));
}

// Asks for permission, compares the state with basedOn if one is given, and then sends. One
// MutterBusCall spans all steps, so no other client in the process using the same bus can slip in
// between. Changes by other programs are still possible and come back as a stale answer.
MutterApplyResult MutterDisplayConfigClient::apply(const MutterMonitorsConfig& config, MutterApplyMethod method,
                                                   const MutterDisplayState* basedOn) const {
    MutterApplyResult applied;
    MutterBusCall call(busAddress_, callTimeoutMicroseconds_);
    if (call.problem().outcome != MutterCallOutcome::done) return withMutterProblem(applied, call.problem());
    const auto allowed = readMutterApplyAllowed(call);
    // An empty value means that the question itself failed, so its outcome is passed on. The next
    // test handles a clear "no".
    if (!allowed.allowed) {
        applied.outcome = allowed.outcome;
        applied.problem = allowed.problem;
        return applied;
    }
    if (!*allowed.allowed) {
        applied.outcome = MutterCallOutcome::notAllowed;
        applied.problem = std::string(GnomeProblemTexts::changesNotAllowed);
        return applied;
    }

    // A null basedOn skips the comparison and leaves it to GNOME to judge the serial in config.
    if (basedOn) {
        auto now = readMutterState(call);
        if (!now.state) {
            applied.outcome = now.outcome;
            applied.problem = now.problem;
            return applied;
        }
        if (!sameMutterConfiguration(*now.state, *basedOn)) {
            applied.outcome = MutterCallOutcome::staleConfiguration;
            applied.problem = std::string(GnomeProblemTexts::configurationChangedMeanwhile);
            // The caller gets the state that was just read and can build a new configuration from
            // it without another call.
            applied.stateReadAgain = std::move(now.state);
            return applied;
        }
    }

    const auto& bus = call.bus();
    sd_bus_message* message = nullptr;
    int result = bus.sd_bus_message_new_method_call(call.connection(), &message, mutterBusName, mutterObjectPath,
                                                    mutterInterface, "ApplyMonitorsConfig");
    if (result >= 0) result = appendMutterConfig(bus, message, config, method);
    // Nothing has been sent at this point, so the display configuration is unchanged. The message
    // may be null when its creation failed, or half filled when appending failed.
    if (result < 0) {
        if (message) bus.sd_bus_message_unref(message);
        applied.outcome = MutterCallOutcome::busUnreachable;
        applied.problem = std::string(GnomeProblemTexts::sessionBusUnreachable) + " (" + std::strerror(-result) + ")";
        return applied;
    }
    MutterReply reply(bus);
    // A timeout of 0 selects the connection's default, which MutterBusCall has set to this
    // client's deadline.
    reply.result = bus.sd_bus_call(call.connection(), message, 0, &reply.error, &reply.message);
    // sd_bus_call does not take over the message, so this side's reference is released here
    // whatever the result was.
    bus.sd_bus_message_unref(message);
    if (reply.result >= 0) return applied;
    withMutterProblem(applied, reply.problem());
    // Reuses the call that is already held, since a new MutterBusCall would wait forever for the
    // mutex this thread owns. If this second read fails, stateReadAgain stays empty and the stale
    // outcome is kept.
    if (applied.outcome == MutterCallOutcome::staleConfiguration) applied.stateReadAgain = readMutterState(call).state;
    return applied;
}

// What the watch's thread works on. The slots go before the bus, so the callbacks are detached
// before the connection closes, and the library pointer is released only after the destructor's
// body has used it.
struct MutterMonitorsChangedWatch::Connection {
    std::shared_ptr<const SdBusLibrary> library;
    sd_bus* bus = nullptr;
    sd_bus_slot* changedSlot = nullptr;
    sd_bus_slot* ownerSlot = nullptr;
    ~Connection() {
        if (changedSlot) library->sd_bus_slot_unref(changedSlot);
        if (ownerSlot) library->sd_bus_slot_unref(ownerSlot);
        if (bus) library->sd_bus_flush_close_unref(bus);
    }
};

// Never returns null: a watch that could not be set up carries its reason in problem() and has no
// thread, so its callback is never called.
std::unique_ptr<MutterMonitorsChangedWatch> MutterDisplayConfigClient::watchMonitorsChanged(
    std::function<void()> onChanged) const {
    std::unique_ptr<MutterMonitorsChangedWatch> watch(new MutterMonitorsChangedWatch());
    // Stored before subscribing because sd-bus is given the address of this member. The watch must
    // therefore stay where it was allocated for as long as the slots exist.
    watch->onChanged_ = std::move(onChanged);
    std::string loadError;
    auto connection = std::make_unique<MutterMonitorsChangedWatch::Connection>();
    connection->library = SdBusLibrary::shared(&loadError);
    if (!connection->library) {
        watch->problem_ = GnomeProblemTexts::withGnomeReason(GnomeProblemTexts::sessionBusUnreachable, loadError);
        return watch;
    }
    const auto& bus = *connection->library;
    int result = 0;
    connection->bus = bus.openSessionBus(busAddress_, callTimeoutMicroseconds_, &result);
    if (!connection->bus) {
        watch->problem_ = std::string(GnomeProblemTexts::sessionBusUnreachable) + " (" + std::strerror(-result) + ")";
        return watch;
    }
    // Both subscriptions are confirmed by the bus before this returns, so no change made after it
    // is missed.
    result = bus.sd_bus_add_match(connection->bus, &connection->changedSlot, mutterMonitorsChangedMatch,
                                  mutterMonitorsChangedReceived, &watch->onChanged_);
    if (result >= 0)
        result = bus.sd_bus_add_match(connection->bus, &connection->ownerSlot, mutterOwnerChangedMatch,
                                      mutterMonitorsChangedReceived, &watch->onChanged_);
    if (result >= 0) {
        // The descriptor through which the destructor wakes the thread from poll.
        watch->stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (watch->stopFd_ < 0) result = -errno;
    }
    if (result < 0) {
        watch->problem_ = std::string(GnomeProblemTexts::sessionBusUnreachable) + " (" + std::strerror(-result) + ")";
        return watch;
    }
    // Must come before the thread starts, since run() reads connection_, stopFd_ and onChanged_
    // without a lock.
    watch->connection_ = std::move(connection);
    // The raw pointer stays valid because the watch's destructor joins the thread before its
    // members go away.
    watch->thread_ = std::thread([raw = watch.get()] { raw->run(); });
    return watch;
}

// Signals, joins, drops the connection and then closes the descriptor, in that order, because the
// thread uses both until it ends. It waits for a running callback to return and must not be run
// from inside that callback, as a thread cannot join itself.
MutterMonitorsChangedWatch::~MutterMonitorsChangedWatch() {
    if (stopFd_ >= 0) {
        const std::uint64_t one = 1;
        // Makes the eventfd readable, which ends the poll in run(). The counter is never read
        // back, so it stays readable even if the thread gets to poll only later.
        [[maybe_unused]] const auto written = ::write(stopFd_, &one, sizeof one);
    }
    if (thread_.joinable()) thread_.join();
    connection_.reset();
    if (stopFd_ >= 0) ::close(stopFd_);
}

std::string MutterMonitorsChangedWatch::problem() const {
    // run() may write the text from its own thread, so the copy is made under the lock.
    std::lock_guard lock(mutex_);
    return problem_;
}

void MutterMonitorsChangedWatch::run() {
    const auto& bus = *connection_->library;
    sd_bus* connection = connection_->bus;
    std::string lost;
    for (;;) {
        int result = 0;
        // Everything that waits is handled before sleeping again.
        do {
            // A positive result means that something was handled and more may wait. Messages
            // already read from the socket sit in sd-bus's queue, where poll would not see them,
            // so sleeping before a 0 could delay a change.
            result = bus.sd_bus_process(connection, nullptr);
        } while (result > 0);
        if (result < 0) {
            lost = std::string(GnomeProblemTexts::sessionBusUnreachable) + " (" + std::strerror(-result) + ")";
            break;
        }
        // Asked again on each pass, because the events and the deadline sd-bus wants depend on
        // what it still has to send or wait for.
        const int busFd = bus.sd_bus_get_fd(connection);
        const int events = bus.sd_bus_get_events(connection);
        // UINT64_MAX stands for no deadline in sd-bus.
        std::uint64_t deadline = UINT64_MAX;
        if (busFd < 0 || events < 0 || bus.sd_bus_get_timeout(connection, &deadline) < 0) {
            lost = std::string(GnomeProblemTexts::sessionBusUnreachable);
            break;
        }
        pollfd descriptors[2] = {{busFd, static_cast<short>(events), 0}, {stopFd_, POLLIN, 0}};
        const int ready = ::poll(descriptors, 2, sdBusPollTimeout(deadline));
        // A signal interrupted the wait. Going back to the top is harmless, as sd_bus_process
        // simply finds nothing to do.
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            lost = std::string(GnomeProblemTexts::sessionBusUnreachable) + " (" + std::strerror(errno) + ")";
            break;
        }
        // Stopping wins over bus traffic that arrived at the same time, and it returns without
        // recording a problem or calling the callback.
        if (descriptors[1].revents != 0) return;
    }
    {
        // The lock ends with this block, before the callback runs, so the callback can call
        // problem() without a deadlock. The text is stored first so that it is already there when
        // the callback asks.
        std::lock_guard lock(mutex_);
        problem_ = lost;
    }
    // Whoever reads the state again learns that the bus is gone.
    onChanged_();
}

} // namespace ulvo::platform
