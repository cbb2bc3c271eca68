/*
 * Runs a Python D-Bus service as a child process and talks to it through files and one signal. The
 * constructor writes the script, starts it and waits for its "ready" line. From then on the child
 * appends one JSON object per line to calls.log and reads.log, which the accessors parse afresh at
 * each call, and SIGUSR1 asks it for a change that it confirms on its standard output. The display
 * state lives in the child alone; this side keeps the process, the folder and a failure text,
 * which should be checked before anything else is used.
 */
#include "Support/StandInDisplayConfig.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "Support/PrivateSessionBus.h"

namespace ulvo::test {

namespace {

// argv: bus address, log path, allowed (1/0), has the property (1/0), on apply (answer, never,
// leave). SIGUSR1 makes a change from outside; "changed" is printed once its signal has left.
constexpr const char* standInDisplayConfigScript = R"PY(import json, os, signal, sys
import dbus, dbus.service, dbus.mainloop.glib
from gi.repository import GLib
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.bus.BusConnection(sys.argv[1])
log = open(sys.argv[2], "a")
reads = open(os.path.join(os.path.dirname(sys.argv[2]), "reads.log"), "a")
def note_read(member, sender):
    reads.write(json.dumps({"member": member, "sender": str(sender)}) + "\n")
    reads.flush()
allowed = sys.argv[3] == "1"
has_allowed_property = sys.argv[4] == "1"
on_apply = sys.argv[5]
IFACE = "org.gnome.Mutter.DisplayConfig"
def mode(id, w, h, rate, scales, current=False, preferred=False):
    props = {"is-interlaced": dbus.Boolean(False)}
    if current: props["is-current"] = dbus.Boolean(True)
    if preferred: props["is-preferred"] = dbus.Boolean(True)
    return [id, w, h, rate, 1.0, scales, props]
monitors = {
    "DP-1": {"spec": ("DP-1", "DEL", "DELL U2720Q", "7XK2M83"),
             "modes": [mode("2560x1440@59.951", 2560, 1440, 59.951, [1.0, 1.25, 2.0], True, True),
                       mode("1920x1080@60.000", 1920, 1080, 60.0, [1.0, 2.0]),
                       mode("1280x720@60.000", 1280, 720, 60.0, [1.0])],
             "props": {"is-builtin": dbus.Boolean(False), "display-name": dbus.String("Dell 27\""),
                       "is-underscanning": dbus.Boolean(False),
                       "max-screen-size": dbus.Struct((dbus.Int32(597), dbus.Int32(336)), signature="ii"),
                       "min-refresh-rate": dbus.Int32(48)}},
    "HDMI-1": {"spec": ("HDMI-1", "BOE", "0x0bca", "0x00000000"),
               "modes": [mode("1920x1080@60.000", 1920, 1080, 60.0, [1.0], True, True)],
               "props": {"is-builtin": dbus.Boolean(True), "display-name": dbus.String("Built-in display")}},
}
state = {"serial": 5,
         "logical": [[0, 0, 1.0, 0, True, ["DP-1"]], [2560, 0, 1.0, 1, False, ["HDMI-1"]]]}
class DisplayConfig(dbus.service.Object):
    @dbus.service.method(IFACE, in_signature="", out_signature="ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv}",
                         sender_keyword="sender")
    def GetCurrentState(self, sender=None):
        note_read("GetCurrentState", sender)
        out_monitors = []
        for connector in ["DP-1", "HDMI-1"]:
            m = monitors[connector]
            modes = [dbus.Struct((x[0], dbus.Int32(x[1]), dbus.Int32(x[2]), dbus.Double(x[3]), dbus.Double(x[4]),
                                  dbus.Array(x[5], signature="d"), dbus.Dictionary(x[6], signature="sv")))
                     for x in m["modes"]]
            out_monitors.append(dbus.Struct((dbus.Struct(m["spec"]), dbus.Array(modes, signature="(siiddada{sv})"),
                                             dbus.Dictionary(m["props"], signature="sv"))))
        logical = [dbus.Struct((dbus.Int32(l[0]), dbus.Int32(l[1]), dbus.Double(l[2]), dbus.UInt32(l[3]),
                                dbus.Boolean(l[4]), dbus.Array([dbus.Struct(monitors[c]["spec"]) for c in l[5]],
                                                               signature="(ssss)"),
                                dbus.Dictionary({"presentation": dbus.Boolean(False)}, signature="sv")))
                   for l in state["logical"]]
        props = dbus.Dictionary({"layout-mode": dbus.UInt32(1), "supports-changing-layout-mode": dbus.Boolean(True),
                                 "global-scale-required": dbus.Boolean(False),
                                 "legacy-ui-scaling-factor": dbus.Int32(1)}, signature="sv")
        return (dbus.UInt32(state["serial"]), dbus.Array(out_monitors, signature="((ssss)a(siiddada{sv})a{sv})"),
                dbus.Array(logical, signature="(iiduba(ssss)a{sv})"), props)
    @dbus.service.method(IFACE, in_signature="uua(iiduba(ssa{sv}))a{sv}", out_signature="",
                         async_callbacks=("reply", "error"))
    def ApplyMonitorsConfig(self, serial, method, logical_monitors, properties, reply, error):
        entry = {"serial": int(serial), "method": int(method),
                 "logicalMonitors": [{"x": int(l[0]), "y": int(l[1]), "scale": float(l[2]), "transform": int(l[3]),
                                      "primary": bool(l[4]), "monitors": [[str(m[0]), str(m[1])] for m in l[5]]}
                                     for l in logical_monitors],
                 "properties": {str(k): int(v) for k, v in properties.items()}}
        log.write(json.dumps(entry) + "\n")
        log.flush()
        if on_apply == "never":
            return
        if on_apply == "leave":
            os._exit(0)
        def fail(name, message):
            error(dbus.exceptions.DBusException(message, name="org.freedesktop.DBus.Error." + name))
        if not allowed:
            return fail("AccessDenied", "Changing configuration is not allowed")
        if serial != state["serial"]:
            return fail("AccessDenied", "The requested configuration is based on stale information")
        for l in logical_monitors:
            for m in l[5]:
                if str(m[0]) not in monitors:
                    return fail("InvalidArgs", "Invalid connector '%s' specified" % m[0])
                if str(m[1]) not in [x[0] for x in monitors[str(m[0])]["modes"]]:
                    return fail("InvalidArgs", "Invalid mode '%s' specified" % m[1])
        if method != 0:
            state["logical"] = [[int(l[0]), int(l[1]), float(l[2]), int(l[3]), bool(l[4]),
                                 [str(m[0]) for m in l[5]]] for l in logical_monitors]
            for l in logical_monitors:
                for m in l[5]:
                    for x in monitors[str(m[0])]["modes"]:
                        if x[0] == str(m[1]): x[6]["is-current"] = dbus.Boolean(True)
                        else: x[6].pop("is-current", None)
            changed()
        reply()
    @dbus.service.signal(IFACE, signature="")
    def MonitorsChanged(self):
        pass
    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss", out_signature="v",
                         sender_keyword="sender")
    def Get(self, interface, name, sender=None):
        note_read("Get " + str(name), sender)
        if name == "ApplyMonitorsConfigAllowed" and has_allowed_property:
            return dbus.Boolean(allowed, variant_level=1)
        raise dbus.exceptions.DBusException("No such property '%s'" % name,
                                            name="org.freedesktop.DBus.Error.InvalidArgs")
service = None
def changed():
    state["serial"] += 1
    service.MonitorsChanged()
def change_from_outside():
    for l in state["logical"]:
        l[4] = "HDMI-1" in l[5]
    changed()
    bus.flush()
    print("changed", flush=True)
    return True
service = DisplayConfig(bus, "/org/gnome/Mutter/DisplayConfig")
# The bus may not yet have seen an earlier stand-in leave.
import time
for attempt in range(2000):
    if bus.request_name("org.gnome.Mutter.DisplayConfig",
                        dbus.bus.NAME_FLAG_DO_NOT_QUEUE) == dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER:
        break
    time.sleep(0.01)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, change_from_outside)
print("ready", flush=True)
GLib.MainLoop().run()
)PY";

// Reads the file from the start each time, since the child keeps appending to it. A file that
// cannot be opened gives an empty string, so a log that does not exist yet reads as no entries and
// the polling loops simply try again.
std::string standInFileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts occurrences by searching again from one past the last hit. With
// "ready\nchanged\nchanged\n" and "changed" it returns 2.
std::size_t standInCountOf(const std::string& text, const std::string& word) {
    std::size_t count = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

// Waits, bounded, for the stand-in process.
bool waitForStandIn(const std::function<bool()>& done) {
    // The steady clock keeps the limit at 20 seconds even when the system time is set meanwhile.
    // The condition is tested before the clock, so one that already holds returns true without
    // sleeping.
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUpAt) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

// Leaves failure_ empty only when the child has said it is ready and is still running. The two
// early returns leave process_ null, which changeFromOutside() and running() check for; the log
// accessors then find whatever the folder holds, or nothing.
StandInDisplayConfig::StandInDisplayConfig(const PrivateSessionBus& bus, const std::filesystem::path& folder,
                                           Options options)
    : folder_(folder) {
    if (bus.failure()) {
        failure_ = *bus.failure();
        return;
    }
    if (!std::filesystem::exists("/usr/bin/python3")) {
        failure_ = "python3 is not installed (scripts/setup --test installs python3-dbus)";
        return;
    }
    std::filesystem::create_directories(folder_);
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before the interpreter is started on it.
    std::ofstream(folder_ / "display-config.py") << standInDisplayConfigScript;
    // These words are compared in the script. "never" returns without replying and "leave" exits
    // the process, both after the call is logged but before any check is made, so applyAllowed has
    // no effect on them. With "answer" the checks run in order: allowed, serial, then each
    // connector and mode.
    const char* onApply = options.onApply == ApplyAnswer::answer  ? "answer"
                          : options.onApply == ApplyAnswer::never ? "never"
                                                                  : "leave";
    process_ = std::make_unique<BackgroundProcess>(
        std::vector<std::string>{"/usr/bin/python3", (folder_ / "display-config.py").string(), bus.address(),
                                 (folder_ / "calls.log").string(), options.applyAllowed ? "1" : "0",
                                 options.hasAllowedProperty ? "1" : "0", onApply},
        std::map<std::string, std::string>{}, folder_);
    // The script prints "ready" after it has asked for the bus name and installed its SIGUSR1
    // handler. Waiting for it matters for changeFromOutside(): before the handler is there, the
    // signal's default action would end the process. The second condition stops the wait early
    // when the child dies, for example on a failed import, instead of using up the 20 seconds.
    const bool ready = waitForStandIn([&] {
        return standInFileText(folder_ / "background-stdout").find("ready") != std::string::npos ||
               !process_->running();
    });
    // The wait also succeeds when the child has ended, so running() is asked again to tell the two
    // outcomes apart. The child's standard error is added because a Python traceback there names
    // the cause.
    if (!ready || !process_->running())
        failure_ = "the stand-in display service did not start (scripts/setup --test installs python3-dbus): " +
                   process_->standardError();
}

// The script logs a call and flushes the line before it checks or answers, so a client that has
// its reply, or an error, will find its call here. Refused calls are therefore included, as are
// those with method 0, which are checked and answered but change neither the layout nor the
// serial.
std::vector<nlohmann::json> StandInDisplayConfig::applyCalls() const {
    std::vector<nlohmann::json> calls;
    std::istringstream lines(standInFileText(folder_ / "calls.log"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) calls.push_back(nlohmann::json::parse(line));
    return calls;
}

// Entries come in the order the service received them. A property read is logged before the script
// decides whether it has that property, so a client probing with hasAllowedProperty off still
// leaves a "Get ApplyMonitorsConfigAllowed" entry, although it was answered with an error.
std::vector<StandInDisplayConfig::Read> StandInDisplayConfig::reads() const {
    std::vector<Read> found;
    std::istringstream lines(standInFileText(folder_ / "reads.log"));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        const auto entry = nlohmann::json::parse(line);
        found.push_back({entry.at("member").get<std::string>(), entry.at("sender").get<std::string>()});
    }
    return found;
}

// The serial starts at 5, so after one such change it is 6 and a client that applies with 5 is
// refused as stale. Calling it again leaves the primary on HDMI-1 but still moves the serial on
// and sends the signal. False means there is no process, the signal could not be sent, or no
// confirmation came in time.
bool StandInDisplayConfig::changeFromOutside() {
    if (!process_) return false;
    const auto stdoutPath = folder_ / "background-stdout";
    // Counted before the signal is sent, otherwise a quick answer could be included and the wait
    // would never see an increase. A count is needed because earlier confirmations stay in the
    // file: after two changes it is 2, and the wait ends at 3. Changes made through
    // ApplyMonitorsConfig do not print the word, so they cannot be mistaken for this one.
    const auto before = standInCountOf(standInFileText(stdoutPath), "changed");
    if (::kill(process_->pid(), SIGUSR1) != 0) return false;
    return waitForStandIn([&] { return standInCountOf(standInFileText(stdoutPath), "changed") > before; });
}

// False when construction stopped before the start. With leaveTheBus it turns false once the first
// ApplyMonitorsConfig call has made the script exit.
bool StandInDisplayConfig::running() {
    return process_ && process_->running();
}

} // namespace ulvo::test
