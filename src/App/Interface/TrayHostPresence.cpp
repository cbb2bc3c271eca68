/*
 * Decides whether a tray is present by probing the X tray selection and the bus first, and putting
 * the question to the toolkit last. The process-wide object is built once, on first use, and takes
 * its selection from the stored opener at that moment, so an opener given later does not reach it.
 * No result is kept here: each call probes again.
 */
#include "App/Interface/TrayHostPresence.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QtGui/qguiapplication_platform.h>
#include <utility>

#include "App/Interface/TrayEntry.h"
#include "Platform/XEmbedTraySelection.h"

namespace ulvo {
namespace {

TrayHostPresence::XEmbedTraySelectionOpener& traySelectionOpener() {
    static TrayHostPresence::XEmbedTraySelectionOpener opener;
    return opener;
}

} // namespace

void TrayHostPresence::openTraySelectionsWith(XEmbedTraySelectionOpener opener) {
    traySelectionOpener() = std::move(opener);
}

TrayHostPresence::TrayHostPresence(WindowSystem windowSystem, std::shared_ptr<platform::XEmbedTraySelection> xembed,
                                   QDBusConnection bus, std::function<bool()> toolkitAnswer)
    : windowSystem_(windowSystem), xembed_(std::move(xembed)), bus_(std::move(bus)),
      toolkitAnswer_(toolkitAnswer ? std::move(toolkitAnswer)
                                   : std::function<bool()>([] { return QSystemTrayIcon::isSystemTrayAvailable(); })) {}

TrayHostPresence& TrayHostPresence::ofThisProcess() {
    static TrayHostPresence* presence = [] {
        WindowSystem windowSystem = WindowSystem::other;
        std::shared_ptr<platform::XEmbedTraySelection> xembed;
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            windowSystem = WindowSystem::x11;
            // Qt's own connection: the tray Qt would embed an icon in is on this server.
            auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
            // With no application object or no opener the selection stays null, which sends
            // available() straight to the toolkit.
            if (x11 && traySelectionOpener()) xembed = traySelectionOpener()(x11->display());
        }
        // Lives with the process, like Qt's own answer it stands beside.
        return new TrayHostPresence(windowSystem, std::move(xembed), QDBusConnection::sessionBus());
    }();
    return *presence;
}

bool TrayHostPresence::available() const {
    if (windowSystem_ == WindowSystem::x11) {
        if (!xembed_) return toolkitAnswer_();
        // The bus is asked only when the selection has no owner; either sign of a tray is enough
        // to go on.
        if (!xembed_->owned() && !TrayEntry::statusNotifierHostPresent(bus_)) return false;
        return toolkitAnswer_();
    }
    // The order of the operands matters: the toolkit must not be asked before a host is present,
    // because its first answer sticks.
    return TrayEntry::statusNotifierHostPresent(bus_) && toolkitAnswer_();
}

} // namespace ulvo
