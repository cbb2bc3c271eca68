// Entry point of libulvo-interface.so, called by `ulvo` in interface mode.

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "App/Composition/QuillaneApplicationDependencies.h"
#include "App/Interface/QuillaneApplication.h"
#include "App/Interface/QuillaneApplicationShell.h"
#include "App/Interface/QuillaneFirstWindowReport.h"
#include "App/Interface/QuillaneInstanceAddress.h"
#include "App/Interface/QuillaneInstanceServer.h"
#include "App/Interface/QuillaneSingleInstance.h"
#include "Models/Automation/QuillaneAutomationURLParser.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Platform/PlatformServices.h"
#include "Views/Bridge/QtMainQueue.h"
#include "Views/Bridge/QtNetworkHTTPTransport.h"

// Last: Xlib's macros (None, Status, Bool) would change the meaning of the headers above.
#include <X11/Xlib.h>

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Qt aborts the process when it cannot reach a display; say why instead.
bool displayIsReachable() {
    const auto platform = environment("QT_QPA_PLATFORM");
    if (!platform.empty() && platform != "xcb") return true;
    if (platform.empty() && !environment("WAYLAND_DISPLAY").empty()) return true;
    if (environment("DISPLAY").empty()) {
        std::fprintf(stderr, "ulvo: no graphical display to show the interface on (DISPLAY is not set).\n"
                             "ulvo: start it inside a desktop session, or use the command line: ulvo cli help\n");
        return false;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr,
                     "ulvo: cannot connect to the X display %s.\n"
                     "ulvo: start it inside a desktop session, or use the command line: ulvo cli help\n",
                     environment("DISPLAY").c_str());
        return false;
    }
    XCloseDisplay(display);
    return true;
}

// How long a second start waits for a running interface that is still starting up.
constexpr std::chrono::milliseconds runningInstancePatience{10000};
// A URL given at start waits for the first display list at most this long; then the store
// answers it with whatever it knows (a target it cannot find is reported, not guessed).
constexpr int startupURLDisplayWaitMilliseconds = 5000;

// Automation URLs reach the store once it knows some display: the store publishes a quick list
// at start and completes it in the background, and a URL carried out while the list is still
// empty would find no display to apply to.
class StartupURLGate {
public:
    StartupURLGate(ulvo::QuillaneApplicationShell& shell, const ulvo::DisplayStore& store) : shell_(shell) {
        displays_ = store.state().displays.subscribe([this](const auto& displays) {
            if (!displays.empty()) QTimer::singleShot(0, &shell_, [this] { open(); });
        });
        // A timer that is stopped once the gate opens: nothing is left to wake an idle process.
        fallback_.setSingleShot(true);
        QObject::connect(&fallback_, &QTimer::timeout, &shell_, [this] { open(); });
        fallback_.start(startupURLDisplayWaitMilliseconds);
    }

    void deliver(const std::string& url) {
        if (open_) {
            shell_.openAutomationURL(url);
        } else {
            pending_.push_back(url);
        }
    }

private:
    void open() {
        if (open_) return;
        open_ = true;
        fallback_.stop();
        displays_.cancel();
        while (!pending_.empty()) {
            const auto url = std::move(pending_.front());
            pending_.pop_front();
            shell_.openAutomationURL(url);
        }
    }

    ulvo::QuillaneApplicationShell& shell_;
    ulvo::Subscription displays_;
    QTimer fallback_;
    std::deque<std::string> pending_;
    bool open_ = false;
};

} // namespace

extern "C" __attribute__((visibility("default"))) int ulvo_interface_run(int argc, char** argv) {
    std::vector<ulvo::QuillaneInstanceRequest> requests;
    for (int index = 1; index < argc; ++index) {
        if (argv[index] && ulvo::isAutomationURLArgument(argv[index]))
            requests.push_back(ulvo::QuillaneInstanceRequest::openURL(argv[index]));
    }
    // One interface per user and settings folder: a later start hands its URLs (or, without any,
    // the wish to see the window) to the running one and ends. No display is needed for that.
    const auto instanceAddress = ulvo::QuillaneInstanceAddress::forThisProcess();
    std::unique_ptr<ulvo::QuillaneInstanceLock> instanceLock;
    std::size_t firstOwnRequest = 0;
    if (instanceAddress) {
        auto claim = ulvo::claimInstanceOrForward(*instanceAddress, requests, runningInstancePatience);
        using Outcome = ulvo::QuillaneInstanceClaim::Outcome;
        switch (claim.outcome) {
        case Outcome::forwarded: return 0;
        case Outcome::notAnswered:
            std::fprintf(stderr, "ulvo: Ulvo is already running, but it did not take the request: %s\n",
                         claim.problem.c_str());
            return 1;
        case Outcome::unavailable:
            std::fprintf(stderr, "ulvo: cannot check for a running Ulvo (%s); starting anyway.\n",
                         claim.problem.c_str());
            break;
        case Outcome::primary:
            instanceLock = std::move(claim.lock);
            firstOwnRequest = claim.deliveredCount;
            break;
        }
    }

    if (!displayIsReachable()) return 1;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ulvo"));
    ulvo::QuillaneFirstWindowReport::installIfRequested(&application);

    auto platform = ulvo::platform::PlatformServices::production();
    if (!platform.services) {
        std::fprintf(stderr, "ulvo: %s\n", platform.error.value_or("the display services cannot be opened.").c_str());
        return 1;
    }
    if (platform.fallbackNotice) std::fprintf(stderr, "ulvo: %s\n", platform.fallbackNotice->c_str());
    // The one store of the run, on the Qt event loop.
    const auto mainQueue = std::make_shared<ulvo::QtMainQueue>(&application);
    auto displays = platform.services->displays;
    auto store =
        ulvo::QuillaneApplicationDependencies::production(mainQueue, std::move(*platform.services)).makeStore();
    ulvo::QuillaneApplication quillane(*mainQueue, std::move(store), std::make_shared<ulvo::QtNetworkHTTPTransport>(),
                                       std::move(displays));
    quillane.start();

    // Every automation URL, from the arguments or from a later start, reaches the store here.
    auto& shell = quillane.shell();
    const auto theStore = quillane.coordinator().store;
    shell.setAutomationURLHandler([&shell, theStore](const std::string& url) {
        theStore->handleAutomationURL(url);
        // "open" asks for the application to come forward; the store only notes that it did.
        const auto parsed = ulvo::QuillaneAutomationURLParser::command(url);
        if (const auto* command = std::get_if<ulvo::QuillaneAutomationCommand>(&parsed);
            command && std::holds_alternative<ulvo::QuillaneAutomationCommand::Open>(command->value))
            shell.openMainWindow();
    });
    StartupURLGate urlGate(shell, *theStore);
    ulvo::QuillaneInstanceServer instanceServer;
    instanceServer.setRequestHandler([&shell, &urlGate](const ulvo::QuillaneInstanceRequest& request) {
        if (request.kind == ulvo::QuillaneInstanceRequest::Kind::activate) {
            shell.openMainWindow();
        } else {
            urlGate.deliver(request.url);
        }
    });
    if (instanceLock) {
        std::string problem;
        if (!instanceServer.listen(instanceAddress->socketPath, &problem))
            std::fprintf(stderr, "ulvo: later starts cannot reach this one (%s).\n", problem.c_str());
    }
    for (std::size_t index = firstOwnRequest; index < requests.size(); ++index) urlGate.deliver(requests[index].url);
    // Start-up checks end the run as soon as the window is up.
    if (environment("ULVO_INTERFACE_SMOKE_TEST") == "1") QTimer::singleShot(0, &application, &QApplication::quit);
    application.exec();
    return 0;
}
