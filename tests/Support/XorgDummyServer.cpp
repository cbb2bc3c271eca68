/*
 * Writes an Xorg configuration into the caller's folder, spawns the server with it, and waits on a
 * pipe for the display number the server chose. With that number start() opens the one client
 * connection the finished object keeps; the output and property calls go through it and look the
 * output up by name anew. The destructor closes the connection first, then ends and reaps the
 * process, unless running() has already reaped it.
 */
#include "Support/XorgDummyServer.h"

#include <chrono>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Linux/X11/X11Library.h"
#include "Support/DisplayNumberPipe.h"

#include <X11/Xatom.h>

extern char** environ;

namespace ulvo::test {
namespace {

// Null when the X libraries could not be loaded. start() checks for that; the destructor and the
// output calls use the pointer unchecked, relying on start() having succeeded.
const platform::X11Library* dummyXorgLibrary() {
    return platform::X11Library::shared().get();
}

// The two RandR calls that only a test makes (the platform never writes output properties).
struct DummyXorgPropertyFunctions {
    decltype(&::XRRChangeOutputProperty) change = nullptr;
    decltype(&::XRRDeleteOutputProperty) remove = nullptr;
};

// Filled once, on the first call. If the library or a symbol is missing the pointer stays null,
// and setEdid() then returns false without sending anything.
const DummyXorgPropertyFunctions& dummyXorgPropertyFunctions() {
    static const DummyXorgPropertyFunctions functions = [] {
        DummyXorgPropertyFunctions loaded;
        // The platform's table has loaded the library already; never closed, like Xlib itself.
        if (void* handle = ::dlopen("libXrandr.so.2", RTLD_NOW | RTLD_LOCAL)) {
            loaded.change = reinterpret_cast<decltype(loaded.change)>(::dlsym(handle, "XRRChangeOutputProperty"));
            loaded.remove = reinterpret_cast<decltype(loaded.remove)>(::dlsym(handle, "XRRDeleteOutputProperty"));
        }
        return loaded;
    }();
    return functions;
}

// A screen of 1920x1080 outputs. The driver offers sixteen outputs but connects only DUMMY0 by
// itself; an output tied to a Monitor section with "Enable" comes up connected with a CRTC of its
// own. Input devices are not added: the test must not open the machine's keyboards and mice.
std::string dummyXorgConfiguration(int connectedOutputs) {
    std::ostringstream text;
    text << "Section \"ServerFlags\"\n Option \"AutoAddDevices\" \"false\"\n Option \"AutoAddGPU\" \"false\"\n"
            "EndSection\n"
            "Section \"Device\"\n Identifier \"card\"\n Driver \"dummy\"\n VideoRam 131072\n";
    // Ties each connected output to its Monitor section by name. With connectedOutputs 2, DUMMY0
    // gets monitor0 and DUMMY1 gets monitor1; the remaining outputs get no section.
    for (int output = 0; output < connectedOutputs; ++output)
        text << " Option \"Monitor-DUMMY" << output << "\" \"monitor" << output << "\"\n";
    text << "EndSection\n";
    for (int output = 0; output < connectedOutputs; ++output) {
        text << "Section \"Monitor\"\n Identifier \"monitor" << output
             << "\"\n HorizSync 5.0-1000.0\n VertRefresh 5.0-200.0\n";
        // For output 1 this enables it and places it right of monitor0, so the two stand side by
        // side.
        if (output > 0) text << " Option \"Enable\" \"true\"\n Option \"RightOf\" \"monitor" << output - 1 << "\"\n";
        text << "EndSection\n";
    }
    text << "Section \"Screen\"\n Identifier \"screen\"\n Device \"card\"\n Monitor \"monitor0\"\n DefaultDepth 24\n"
            " SubSection \"Display\"\n  Depth 24\n  Modes \"1920x1080\"\n EndSubSection\nEndSection\n";
    return text.str();
}

// A file that is missing or cannot be opened gives an empty string, so this can be used while
// reporting another failure.
std::string dummyXorgFileText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The output named `name`, found in the server's current resources.
RROutput dummyXorgOutput(const platform::X11Library& x, Display* display, const std::string& name) {
    XRRScreenResources* resources = x.XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (!resources) return None;
    RROutput found = None;
    for (int i = 0; i < resources->noutput && found == None; ++i) {
        XRROutputInfo* info = x.XRRGetOutputInfo(display, resources, resources->outputs[i]);
        if (!info) continue;
        // No break here: the info must still be freed, and the loop condition ends the search
        // after the match.
        if (std::string(info->name, static_cast<std::size_t>(info->nameLen)) == name) found = resources->outputs[i];
        x.XRRFreeOutputInfo(info);
    }
    x.XRRFreeScreenResources(resources);
    return found;
}

} // namespace

std::unique_ptr<XorgDummyServer> XorgDummyServer::start(const std::filesystem::path& folder, std::string* problem,
                                                        int connectedOutputs) {
    const std::filesystem::path xorg = "/usr/lib/xorg/Xorg";
    if (!std::filesystem::exists(xorg) || !std::filesystem::exists("/usr/lib/xorg/modules/drivers/dummy_drv.so")) {
        *problem = "Xorg with the dummy video driver is not installed (scripts/setup --test installs it)";
        return nullptr;
    }
    const auto* x = dummyXorgLibrary();
    if (!x) {
        *problem = "the X11 client libraries cannot be loaded";
        return nullptr;
    }
    const auto configuration = folder / "xorg.conf";
    // The temporary stream closes at the end of this statement, so the whole configuration is
    // written out before the server starts and reads it.
    std::ofstream(configuration) << dummyXorgConfiguration(connectedOutputs);
    std::filesystem::create_directories(folder / "xorg.conf.d");

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *problem = "no pipe";
        return nullptr;
    }
    const auto output = (folder / "xorg.out").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Copied to 3 before 0, 1 and 2 are replaced, so the pipe survives even if it was given one of
    // those numbers.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // Without a VT of its own: it shares the current one, never switches and keeps this terminal.
    std::vector<std::string> arguments = {xorg.string(),
                                          "-displayfd",
                                          "3",
                                          "-terminate",
                                          "-nolisten",
                                          "tcp",
                                          "-novtswitch",
                                          "-sharevts",
                                          "-keeptty",
                                          "-config",
                                          configuration.string(),
                                          "-configdir",
                                          (folder / "xorg.conf.d").string(),
                                          "-logfile",
                                          (folder / "xorg.log").string()};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, xorg.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed right after this. While it stayed open, a server that died
    // early would not show up as end of file on the read end.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        *problem = "Xorg could not be started";
        return nullptr;
    }
    // The limit only ends a server that never comes up; it usually takes about a second.
    std::string number = readDisplayNumberLine(fds[0], std::chrono::seconds(30));
    ::close(fds[0]);
    // The server is reaped before its output file is read, so the message holds what it wrote up
    // to its end.
    const auto fail = [&](const std::string& reason) -> std::unique_ptr<XorgDummyServer> {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        *problem = reason + ": " + dummyXorgFileText(output);
        return nullptr;
    };
    // Without its newline the number may be cut short, so that counts as a failure. A complete
    // line holding 7 becomes the display name ":7".
    if (number.find('\n') == std::string::npos) return fail("Xorg with the dummy driver did not come up");
    const auto name = ":" + number.substr(0, number.find('\n'));
    Display* client = x->XOpenDisplay(name.c_str());
    if (!client) return fail("Xorg with the dummy driver does not accept connections");
    return std::unique_ptr<XorgDummyServer>(new XorgDummyServer(pid, name, client, folder));
}

XorgDummyServer::XorgDummyServer(pid_t pid, std::string display, _XDisplay* client, std::filesystem::path folder)
    : pid_(pid), display_(std::move(display)), client_(client), folder_(std::move(folder)) {}

XorgDummyServer::~XorgDummyServer() {
    // Closed while the server still answers.
    dummyXorgLibrary()->XCloseDisplay(client_);
    // Once running() has reaped the child, its pid may belong to another process and must not be
    // signalled.
    if (reaped_) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

bool XorgDummyServer::running() {
    if (reaped_) return false;
    // waitpid gives 0 while the child still runs. Another result counts as ended, and reaped_
    // records that for the destructor.
    if (::waitpid(pid_, nullptr, WNOHANG) == 0) return true;
    reaped_ = true;
    return false;
}

std::optional<std::uint32_t> XorgDummyServer::outputID(const std::string& output) const {
    const RROutput found = dummyXorgOutput(*dummyXorgLibrary(), client_, output);
    if (found == None) return std::nullopt;
    // X ids are 32 bits on the wire, though Xlib holds them in an unsigned long, so the cast loses
    // nothing.
    return static_cast<std::uint32_t>(found);
}

bool XorgDummyServer::setEdid(const std::string& output, const std::vector<std::uint8_t>& edid) const {
    const auto& x = *dummyXorgLibrary();
    const auto& properties = dummyXorgPropertyFunctions();
    if (!properties.change || !properties.remove) return false;
    const RROutput found = dummyXorgOutput(x, client_, output);
    if (found == None) return false;
    const Atom property = x.XInternAtom(client_, RR_PROPERTY_RANDR_EDID, False);
    if (edid.empty())
        properties.remove(client_, found, property);
    else
        properties.change(client_, found, property, XA_INTEGER, 8, PropModeReplace, edid.data(),
                          static_cast<int>(edid.size()));
    // The property requests have no reply; this round trip makes sure the server has handled them
    // before the caller goes on.
    x.XSync(client_, False);
    return true;
}

std::string XorgDummyServer::messages() const {
    return dummyXorgFileText(folder_ / "xorg.out") + dummyXorgFileText(folder_ / "xorg.log");
}

} // namespace ulvo::test
