// Entry point of libulvo-interface.so, called by `ulvo` in interface mode.

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <X11/Xlib.h>

#include "App/Composition/QuillaneApplicationDependencies.h"
#include "App/Interface/QuillaneApplication.h"
#include "Platform/PlatformServices.h"
#include "Views/Bridge/QtMainQueue.h"
#include "Views/Bridge/QtNetworkHTTPTransport.h"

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

} // namespace

extern "C" __attribute__((visibility("default"))) int ulvo_interface_run(int argc, char** argv) {
    if (!displayIsReachable()) return 1;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ulvo"));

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
    // Start-up checks end the run as soon as the window is up.
    if (environment("ULVO_INTERFACE_SMOKE_TEST") == "1") QTimer::singleShot(0, &application, &QApplication::quit);
    application.exec();
    return 0;
}
