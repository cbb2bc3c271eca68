/*
 * Runs a Python D-Bus portal as a child process, set up once by a JSON argument and afterwards
 * steered over the bus itself. The child owns the portal's name and serves two objects: the portal
 * that the client under test uses, and a control object at /org/ulvo/test that activate() and
 * setTrigger() call. Each portal method returns its request path first and sends the Response from
 * an idle callback, so the reply leaves before the signal. Sessions and their bound shortcuts live
 * in the child; what clients asked for comes back through calls.log.
 */
#include "Support/StandInShortcutPortal.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "Support/PrivateSessionBus.h"

namespace ulvo::test {

namespace {

// argv: bus address, log path, options as JSON.
constexpr const char* standInShortcutPortalScript = R"PY(import json, sys, time
import dbus, dbus.service, dbus.mainloop.glib
from gi.repository import GLib
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.bus.BusConnection(sys.argv[1])
log = open(sys.argv[2], "a")
options = json.loads(sys.argv[3])
IFACE = "org.freedesktop.portal.GlobalShortcuts"
ROOT = "/org/freedesktop/portal/desktop"
sessions = {}
def record(entry):
    log.write(json.dumps(entry) + "\n")
    log.flush()
def sender_part(sender):
    return sender[1:].replace(".", "_")
def readable(trigger):
    names = {"CTRL": "Ctrl", "ALT": "Alt", "SHIFT": "Shift", "LOGO": "Meta"}
    parts = trigger.split("+")
    mods = [names.get(p, p) for p in parts[:-1]]
    key = parts[-1].upper() if len(parts[-1]) == 1 else parts[-1]
    order = ["Meta", "Ctrl", "Alt", "Shift"]
    return "+".join(sorted(mods, key=lambda m: order.index(m) if m in order else 9) + [key])
class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, code, results):
        pass
def respond(path, code, results):
    def emit():
        request = Request(bus, path)
        request.Response(dbus.UInt32(code), dbus.Dictionary(results, signature="sv"))
        request.remove_from_connection()
        return False
    GLib.idle_add(emit)
class Session(dbus.service.Object):
    @dbus.service.method("org.freedesktop.portal.Session", in_signature="", out_signature="")
    def Close(self):
        record({"call": "Close", "session": self.path})
        sessions.pop(self.path, None)
        self.remove_from_connection()
def shortcut_list(bound):
    return dbus.Array([dbus.Struct((s["id"], dbus.Dictionary({"description": s["description"],
                                                               "trigger_description": s["trigger"],
                                                               "extra": dbus.UInt32(7)}, signature="sv")),
                                   signature=None) for s in bound], signature="(sa{sv})")
def not_offered():
    raise dbus.exceptions.DBusException("No such interface", name="org.freedesktop.DBus.Error.UnknownMethod")
class Portal(dbus.service.Object):
    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == IFACE and name == "version" and options["offered"]:
            return dbus.UInt32(1, variant_level=1)
        raise dbus.exceptions.DBusException("No such interface '%s'" % interface,
                                            name="org.freedesktop.DBus.Error.InvalidArgs")
    @dbus.service.method(IFACE, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, opts, sender=None):
        if not options["offered"]: not_offered()
        record({"call": "CreateSession"})
        handle = "%s/request/%s/%s" % (ROOT, sender_part(sender), opts["handle_token"])
        path = "%s/session/%s/%s" % (ROOT, sender_part(sender), opts["session_handle_token"])
        session = Session(bus, path)
        session.path = path
        sessions[path] = {"object": session, "bound": []}
        respond(handle, 0, {"session_handle": dbus.String(path)})
        return dbus.ObjectPath(handle)
    @dbus.service.method(IFACE, in_signature="oa(sa{sv})sa{sv}", out_signature="o", sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent, opts, sender=None):
        if not options["offered"]: not_offered()
        asked = [{"id": str(s[0]), "description": str(s[1].get("description", "")),
                  "preferred_trigger": str(s[1].get("preferred_trigger", ""))} for s in shortcuts]
        record({"call": "BindShortcuts", "session": str(session), "shortcuts": asked})
        handle = "%s/request/%s/%s" % (ROOT, sender_part(sender), opts["handle_token"])
        code = options["bindResponse"]
        bound = [{"id": s["id"], "description": s["description"],
                  "trigger": options["triggers"].get(s["id"], readable(s["preferred_trigger"]))}
                 for s in asked if s["id"] not in options["declinedIDs"]]
        if code == 0 and str(session) in sessions:
            sessions[str(session)]["bound"] = bound
            respond(handle, 0, {"shortcuts": shortcut_list(bound)})
        else:
            respond(handle, code if code else 2, {})
        return dbus.ObjectPath(handle)
    @dbus.service.method(IFACE, in_signature="oa{sv}", out_signature="o", sender_keyword="sender")
    def ListShortcuts(self, session, opts, sender=None):
        record({"call": "ListShortcuts", "session": str(session)})
        handle = "%s/request/%s/%s" % (ROOT, sender_part(sender), opts["handle_token"])
        bound = sessions.get(str(session), {"bound": []})["bound"]
        respond(handle, 0, {"shortcuts": shortcut_list(bound)})
        return dbus.ObjectPath(handle)
    @dbus.service.signal(IFACE, signature="osta{sv}")
    def Activated(self, session, shortcut_id, timestamp, opts):
        pass
class Control(dbus.service.Object):
    @dbus.service.method("org.ulvo.test.ShortcutPortal", in_signature="s", out_signature="b")
    def Activate(self, shortcut_id):
        for path, session in sessions.items():
            if any(s["id"] == shortcut_id for s in session["bound"]):
                portal.Activated(dbus.ObjectPath(path), shortcut_id, dbus.UInt64(1234),
                                 dbus.Dictionary({}, signature="sv"))
                bus.flush()
                return True
        return False
    @dbus.service.method("org.ulvo.test.ShortcutPortal", in_signature="ss", out_signature="")
    def SetTrigger(self, shortcut_id, trigger):
        options["triggers"][shortcut_id] = trigger
        for session in sessions.values():
            for s in session["bound"]:
                if s["id"] == shortcut_id: s["trigger"] = trigger
portal = Portal(bus, ROOT)
control = Control(bus, "/org/ulvo/test")
for attempt in range(2000):
    if bus.request_name("org.freedesktop.portal.Desktop",
                        dbus.bus.NAME_FLAG_DO_NOT_QUEUE) == dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER:
        break
    time.sleep(0.01)
print("ready", flush=True)
GLib.MainLoop().run()
)PY";

// Gives an empty string when the file cannot be opened, so calls() returns an empty list before
// the child has created its log.
std::string shortcutPortalFileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// The bus is kept by reference for the later control calls, so it must outlive this object. On a
// failed bus or a missing interpreter nothing is started and failure_ says why. Otherwise the
// constructor returns once the portal's name has an owner, or with failure_ set and the child's
// standard error attached.
StandInShortcutPortal::StandInShortcutPortal(const PrivateSessionBus& bus, const std::filesystem::path& folder,
                                             Options options)
    : bus_(bus), folder_(folder) {
    if (bus.failure()) {
        failure_ = *bus.failure();
        return;
    }
    if (!std::filesystem::exists("/usr/bin/python3")) {
        failure_ = "python3 is not installed (scripts/setup --test installs python3-dbus)";
        return;
    }
    std::filesystem::create_directories(folder_);
    // The stream is a temporary, closed at the end of the statement, so the script is complete
    // before the process below opens it.
    std::ofstream(folder_ / "shortcut-portal.py") << standInShortcutPortalScript;
    // The keys must match the script's options lookups letter for letter. The set becomes an array
    // and the map an object, also when empty: default Options give
    // {"bindResponse":0,"declinedIDs":[],"offered":true,"triggers":{}}. A text in triggers is used
    // as it stands, while a preferred trigger is reordered and renamed: "ALT+CTRL+Delete" becomes
    // "Ctrl+Alt+Delete". A bindResponse other than 0 is sent with empty results and binds nothing,
    // so activate() then finds no holder.
    const nlohmann::json settings = {{"offered", options.offered},
                                     {"declinedIDs", options.declinedIDs},
                                     {"bindResponse", options.bindResponse},
                                     {"triggers", options.triggers}};
    process_ = std::make_unique<BackgroundProcess>(
        std::vector<std::string>{"/usr/bin/python3", (folder_ / "shortcut-portal.py").string(), bus.address(),
                                 (folder_ / "calls.log").string(), settings.dump()},
        std::map<std::string, std::string>{}, folder_);
    // Ready once it owns the portal's name, or never when it ended.
    if (!bus.waitForName("org.freedesktop.portal.Desktop", [this] { return process_->running(); }))
        failure_ = "the stand-in shortcut portal did not start (scripts/setup --test installs python3-dbus): " +
                   process_->standardError();
}

// The script writes and flushes each entry before it returns the request path, so a call whose
// reply has arrived is in the list. With offered off, CreateSession and BindShortcuts fail before
// they are logged. Property reads and the control calls made by activate() and setTrigger() are
// not logged, so they do not disturb a test's counts.
std::vector<nlohmann::json> StandInShortcutPortal::calls() const {
    std::vector<nlohmann::json> calls;
    std::istringstream lines(shortcutPortalFileText(folder_ / "calls.log"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) calls.push_back(nlohmann::json::parse(line));
    return calls;
}

// Filters a fresh reading of the log and keeps its order. The elements can be moved out because
// the list returned by calls() is a temporary that lives until the loop ends.
std::vector<nlohmann::json> StandInShortcutPortal::calls(const std::string& kind) const {
    std::vector<nlohmann::json> matching;
    for (auto& call : calls())
        if (call.value("call", "") == kind) matching.push_back(std::move(call));
    return matching;
}

// The control object looks through the sessions in the order they were created and signals for the
// first one whose bound list has the id, then flushes the bus before it answers. A declined id is
// in no list, and a closed session is dropped from the search, so both give false.
bool StandInShortcutPortal::activate(const std::string& id) const {
    // The control object sits on the same connection as the portal, so it is reached under the
    // portal's bus name but at its own path.
    const auto result = bus_.gdbusCall("org.freedesktop.portal.Desktop", "/org/ulvo/test",
                                       "org.ulvo.test.ShortcutPortal.Activate", {id});
    // Both tests are needed: the call itself succeeds when no session holds the id, and only the
    // printed reply tells the cases apart, "(true,)" against "(false,)".
    return result.exitStatus == 0 && result.standardOutput.find("true") != std::string::npos;
}

// Changes the trigger in every session that has the id bound and also stores it for later
// BindShortcuts calls, where it replaces the preferred one. No signal announces the change, so a
// client sees it only when it calls ListShortcuts again. True means the call went through, even
// when no session holds the id yet.
bool StandInShortcutPortal::setTrigger(const std::string& id, const std::string& trigger) const {
    return bus_.gdbusCall("org.freedesktop.portal.Desktop", "/org/ulvo/test", "org.ulvo.test.ShortcutPortal.SetTrigger",
                          {id, trigger})
               .exitStatus == 0;
}

} // namespace ulvo::test
