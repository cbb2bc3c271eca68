// Brightness through the login manager's session object, against a stand-in login manager on a
// private system bus.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "Platform/Linux/LogindSessionBrightness.h"
#include "Support/BackgroundProcess.h"
#include "Support/PrivateSystemBus.h"
#include "Support/TempDir.h"

namespace ulvo::test {
namespace {

// Serves SetBrightness on the caller's session (".../session/auto") and on session c7, which
// GetSession("c7") names; every call is written to the log, and the device "refused" is refused
// the way the login manager refuses a user who is not at the seat.
constexpr const char* sessionBrightnessScript = R"(import sys
import dbus, dbus.service, dbus.mainloop.glib
from gi.repository import GLib
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.bus.BusConnection(sys.argv[1])
bus.request_name("org.freedesktop.login1", dbus.bus.NAME_FLAG_DO_NOT_QUEUE)
log = open(sys.argv[2], "a")
class Session(dbus.service.Object):
    @dbus.service.method("org.freedesktop.login1.Session", in_signature="ssu", out_signature="")
    def SetBrightness(self, subsystem, name, value):
        log.write("%s %s %s %d\n" % (self.__dbus_object_path__, subsystem, name, value))
        log.flush()
        if name == "refused":
            raise dbus.exceptions.DBusException("Not allowed to change brightness.",
                                                name="org.freedesktop.DBus.Error.AccessDenied")
class Manager(dbus.service.Object):
    @dbus.service.method("org.freedesktop.login1.Manager", in_signature="s", out_signature="o")
    def GetSession(self, identifier):
        if identifier != "c7":
            raise dbus.exceptions.DBusException("No session '%s' known" % identifier,
                                                name="org.freedesktop.login1.NoSuchSession")
        return dbus.ObjectPath("/org/freedesktop/login1/session/c7")
Session(bus, "/org/freedesktop/login1/session/auto")
Session(bus, "/org/freedesktop/login1/session/c7")
Manager(bus, "/org/freedesktop/login1")
print("ready", flush=True)
GLib.MainLoop().run()
)";

// Reads the whole file, line breaks included. A file that does not exist yet gives an empty
// string, so the wait in `SetUp` can poll before the process has written anything.
std::string sessionBrightnessFileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a private bus and a Python process that owns the login manager's name on it. The members
// depend on their order: `bus` and `log` are built from `folder`, and on destruction the process
// goes first, then the bus, and the folder last.
class LogindSessionBrightnessTest : public ::testing::Test {
protected:
    ulvo::test::TempDir folder;
    ulvo::test::PrivateSystemBus bus{folder.path()};
    std::filesystem::path log = folder / "calls.log";
    // Held by pointer because the process can start only after `SetUp` has checked the bus and
    // written the script.
    std::unique_ptr<ulvo::test::BackgroundProcess> loginManager;

    void SetUp() override {
        // Checked before anything else, since the process is given the bus address on its command
        // line. A fatal failure in `SetUp` also keeps the test body from running.
        ASSERT_FALSE(bus.failure()) << *bus.failure();
        // The temporary stream is closed at the end of this statement, so the script is completely
        // on disk before Python opens it.
        std::ofstream(folder / "session.py") << sessionBrightnessScript;
        std::filesystem::create_directories(folder / "manager");
        // The script receives the bus address as `sys.argv[1]` and the log path as `sys.argv[2]`.
        // The last argument is the folder where the process's output is looked for below.
        loginManager = std::make_unique<ulvo::test::BackgroundProcess>(
            std::vector<std::string>{"/usr/bin/python3", (folder / "session.py").string(), bus.address(), log.string()},
            std::map<std::string, std::string>{}, folder / "manager");
        // Bounded wait for another process to come up.
        const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The script prints `ready` after it has taken the bus name and registered its objects.
        // Going on earlier could let a call arrive while nobody owns the name.
        while (sessionBrightnessFileText(folder / "manager" / "background-stdout").find("ready") == std::string::npos) {
            // Ends the wait at once if the process has died, for example on a failed import,
            // instead of using up the 20 seconds.
            ASSERT_TRUE(loginManager->running()) << "the stand-in login manager did not start (scripts/setup --test "
                                                    "installs python3-dbus): "
                                                 << loginManager->standardError();
            ASSERT_LT(std::chrono::steady_clock::now(), giveUpAt) << loginManager->standardError();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

TEST_F(LogindSessionBrightnessTest, SetsTheBacklightOnTheCallersSessionOrTheNamedOne) {
    // Without a session id the call goes to the `auto` session object, as the first expected log
    // line shows.
    const platform::LogindSessionBrightness callers(bus.address(), std::nullopt);
    EXPECT_EQ(callers.setBrightness("intel_backlight", 4321), std::nullopt);
    // A given id is first resolved through `GetSession`, and the brightness call then goes to the
    // path it returns. `nullopt` from `setBrightness` means success.
    const platform::LogindSessionBrightness named(bus.address(), "c7");
    EXPECT_EQ(named.setBrightness("amdgpu_bl0", 0), std::nullopt);
    // The script flushes each line before it answers, so the log can be read without waiting.
    // `GetSession` writes nothing, hence two lines for the two brightness calls. The 0 also
    // arrives unchanged.
    EXPECT_EQ(sessionBrightnessFileText(log), "/org/freedesktop/login1/session/auto backlight intel_backlight 4321\n"
                                              "/org/freedesktop/login1/session/c7 backlight amdgpu_bl0 0\n");
}

TEST_F(LogindSessionBrightnessTest, ARefusalComesBackInTheLoginManagersWords) {
    const struct {
        const char* name;
        std::string address;
        std::optional<std::string> session;
        std::string device;
        // The complete expected text. A refusal of the brightness call comes back bare, while a
        // failed session lookup or bus connection is prefixed with what failed: `session c99: ` or
        // `system bus: `.
        std::string answer;
    } cases[] = {
        {"refused", bus.address(), std::nullopt, "refused", "Not allowed to change brightness."},
        {"unknown session", bus.address(), "c99", "intel_backlight", "session c99: No session 'c99' known"},
        {"no bus", "unix:path=" + (folder / "no-such-bus").string(), std::nullopt, "intel_backlight",
         "system bus: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::LogindSessionBrightness brightness(c.address, c.session);
        // The same level, 10, is sent in each case, so the result depends only on the address,
        // session and device.
        EXPECT_EQ(brightness.setBrightness(c.device, 10), c.answer);
    }
    // Only the refused call reached a session object.
    EXPECT_EQ(sessionBrightnessFileText(log), "/org/freedesktop/login1/session/auto backlight refused 10\n");
}

} // namespace
} // namespace ulvo::test
