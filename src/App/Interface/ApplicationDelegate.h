#pragma once

#include <QObject>
#include <memory>

class QWindow;

namespace ulvo {

class ApplicationForegroundGateway;
class WindowForegrounding;

// The dynamic property that marks a window as a panel (the tray panel, the HUD): a panel taking
// the focus never brings the application forward.
inline constexpr const char* panelWindowProperty = "ulvoPanel";

// Marks `window` as a panel (see above). Main thread only.
void markPanelWindow(QWindow& window);

// The Qt application object, seen by the foregrounding coordinator: active while one of its
// windows has the focus; activating and arranging raise its visible top-level windows, the focused
// one last so it stays on top, and activate the window that has or last had the focus.
std::shared_ptr<ApplicationForegroundGateway> makeQtApplicationForegroundGateway();

// Watches for the moments the application must come forward: an ordinary window (not a panel)
// taking the focus, and the user re-opening the application while it shows windows. Lives for
// the whole run. Main thread only.
class ApplicationDelegate final : public QObject {
    Q_OBJECT
public:
    explicit ApplicationDelegate(std::shared_ptr<WindowForegrounding> windowForegrounder, QObject* parent = nullptr);
    ~ApplicationDelegate() override;

    // Starts watching focus changes; a second call installs nothing more.
    void applicationDidFinishLaunching();
    bool observesKeyWindows() const { return observesKeyWindows_; }

    // A window took the focus: an ordinary window brings the application forward; a panel or no
    // window does nothing.
    void windowDidBecomeKey(QWindow* window);

    // The user opened the application again (the hook a single-instance launch calls): brings it
    // forward when it has visible windows. Always true, so the caller goes on with its own
    // handling (such as showing the main window).
    bool applicationShouldHandleReopen(bool hasVisibleWindows);

private:
    std::shared_ptr<WindowForegrounding> windowForegrounder_;
    bool observesKeyWindows_ = false;
    QMetaObject::Connection focusConnection_;
};

} // namespace ulvo
