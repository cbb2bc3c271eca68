/*
 * Connects Qt's focus changes to the foregrounding coordinator and gives that coordinator its view
 * of the Qt application. The delegate filters out panels and asks the coordinator to present; the
 * gateway answers whether the application is active, and activates or raises windows. Both sides
 * use the same panel test, so a focused panel neither triggers a request nor becomes the window to
 * activate.
 */
#include "App/Interface/ApplicationDelegate.h"

#include <QGuiApplication>
#include <QPointer>
#include <QVariant>
#include <QWindow>
#include <utility>

#include "App/Interface/WindowForegrounding.h"

namespace ulvo {

namespace {

bool isPanelWindow(const QWindow& window) {
    const auto type = window.type();
    // Qt's own transient window types count as panels without being marked; the property covers
    // windows of an ordinary type.
    return type == Qt::Popup || type == Qt::Tool || type == Qt::ToolTip || type == Qt::SplashScreen ||
           window.property(panelWindowProperty).toBool();
}

class QtApplicationForegroundGatewayImpl final : public ApplicationForegroundGateway {
public:
    bool isActive() const override { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

    void activateForUserRequestedWindow() override {
        if (QWindow* window = preferredWindow()) {
            window->requestActivate();
        }
    }

    void arrangeWindowsInFront() override {
        QWindow* preferred = preferredWindow();
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            // The preferred window is left for last, since each raise puts its window above the
            // earlier ones.
            if (window != preferred && window->isVisible() && !isPanelWindow(*window)) {
                window->raise();
            }
        }
        if (preferred) {
            preferred->raise();
        }
    }

private:
    // The ordinary window that has the focus, else the one that had it last, else any visible one.
    QWindow* preferredWindow() {
        if (QWindow* focus = QGuiApplication::focusWindow(); focus && !isPanelWindow(*focus)) {
            lastOrdinary_ = focus;
            return focus;
        }
        // Reached when a panel or no window has the focus: if a settings window was recorded here
        // and a popup then takes the focus, the settings window is still returned. A hidden one is
        // passed over.
        if (lastOrdinary_ && lastOrdinary_->isVisible()) {
            return lastOrdinary_;
        }
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible() && !isPanelWindow(*window)) {
                return window;
            }
        }
        return nullptr;
    }

    // A QPointer, because the gateway does not own the window: it turns null when the window is
    // destroyed.
    QPointer<QWindow> lastOrdinary_;
};

} // namespace

void markPanelWindow(QWindow& window) {
    window.setProperty(panelWindowProperty, true);
}

std::shared_ptr<ApplicationForegroundGateway> makeQtApplicationForegroundGateway() {
    return std::make_shared<QtApplicationForegroundGatewayImpl>();
}

ApplicationDelegate::ApplicationDelegate(std::shared_ptr<WindowForegrounding> windowForegrounder, QObject* parent)
    : QObject(parent), windowForegrounder_(std::move(windowForegrounder)) {}

ApplicationDelegate::~ApplicationDelegate() {
    // QObject's own destructor would disconnect only after windowForegrounder_, which the
    // connected lambda uses, has been destroyed.
    QObject::disconnect(focusConnection_);
}

void ApplicationDelegate::applicationDidFinishLaunching() {
    if (observesKeyWindows_) {
        return;
    }
    observesKeyWindows_ = true;
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        focusConnection_ = connect(application, &QGuiApplication::focusWindowChanged, this,
                                   [this](QWindow* window) { windowDidBecomeKey(window); });
    }
}

void ApplicationDelegate::windowDidBecomeKey(QWindow* window) {
    // Qt reports a null window when the focus leaves the application.
    if (!window || isPanelWindow(*window) || !windowForegrounder_) {
        return;
    }
    windowForegrounder_->presentUserRequestedWindow();
}

bool ApplicationDelegate::applicationShouldHandleReopen(bool hasVisibleWindows) {
    if (hasVisibleWindows && windowForegrounder_) {
        windowForegrounder_->presentUserRequestedWindow();
    }
    return true;
}

} // namespace ulvo
