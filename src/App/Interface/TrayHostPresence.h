#pragma once

#include <QDBusConnection>
#include <functional>
#include <memory>

struct _XDisplay;

namespace ulvo {

namespace platform {
class XEmbedTraySelection;
}

// Whether the desktop has a system tray for Ulvo's icon now, asked so that a tray that comes
// after Ulvo (a panel started later at login) is still used.
//
// Qt decides once per process, at its first answer, whether the D-Bus (StatusNotifier) tray is
// there, and makes D-Bus tray icons only when it was yes; asked before the panel holding the tray
// had started, it left the process without a tray icon for good wherever that panel offers only
// the D-Bus tray. So Qt is asked only once the window system or the bus shows a tray: a watcher
// with a registered host on the bus, or, on X11, an owner of the screen's XEmbed tray selection.
// Then Qt's first answer is the true one. Main thread.
class TrayHostPresence {
public:
    enum class WindowSystem { x11, other };

    // `xembed`: on X11, the screen's tray selection (nothing when it cannot be asked: then Qt is
    // asked directly, as the only way left to see an XEmbed tray). `toolkitAnswer`: Qt's
    // QSystemTrayIcon::isSystemTrayAvailable() unless replaced (tests).
    TrayHostPresence(WindowSystem windowSystem, std::shared_ptr<platform::XEmbedTraySelection> xembed,
                     QDBusConnection bus, std::function<bool()> toolkitAnswer = {});

    // What opens the tray selection over the toolkit's X connection: the one the platform assembled
    // (PlatformServices::openXEmbedTraySelection). Given once, before the first ofThisProcess();
    // without it the tray selection is never asked, and Qt is asked directly.
    using XEmbedTraySelectionOpener = std::function<std::shared_ptr<platform::XEmbedTraySelection>(_XDisplay*)>;
    static void openTraySelectionsWith(XEmbedTraySelectionOpener opener);

    // The process's own: Qt's window system, the tray selection on Qt's X connection, the session
    // bus and Qt's answer. Made on first use; needs a running QGuiApplication.
    static TrayHostPresence& ofThisProcess();

    // Whether a tray is there that a tray icon made now would show in.
    bool available() const;

    WindowSystem windowSystem() const { return windowSystem_; }
    const std::shared_ptr<platform::XEmbedTraySelection>& xembedSelection() const { return xembed_; }

private:
    WindowSystem windowSystem_;
    std::shared_ptr<platform::XEmbedTraySelection> xembed_;
    QDBusConnection bus_;
    std::function<bool()> toolkitAnswer_;
};

} // namespace ulvo
