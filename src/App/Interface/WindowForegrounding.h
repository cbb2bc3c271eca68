#pragma once

#include <memory>

namespace ulvo {

// Brings the application and its windows to the front when the user asked for one of its
// ordinary windows, and only then: the application usually runs in the background behind its
// tray icon. Main thread only.
class WindowForegrounding {
public:
    virtual ~WindowForegrounding() = default;
    virtual void presentUserRequestedWindow() = 0;
};

// The application as far as foregrounding needs it. Main thread only.
class ApplicationForegroundGateway {
public:
    virtual ~ApplicationForegroundGateway() = default;
    // Whether one of the application's windows has the keyboard focus of the desktop.
    virtual bool isActive() const = 0;
    // Makes the application active.
    virtual void activateForUserRequestedWindow() = 0;
    // Brings every window of the application in front of other applications' windows.
    virtual void arrangeWindowsInFront() = 0;
};

// Activates the application when it is not active yet, then always brings its windows forward.
class WindowForegroundCoordinator final : public WindowForegrounding {
public:
    explicit WindowForegroundCoordinator(std::shared_ptr<ApplicationForegroundGateway> application);
    void presentUserRequestedWindow() override;

private:
    std::shared_ptr<ApplicationForegroundGateway> application_;
};

// Does nothing: for windows built where no real application exists.
class NoopWindowForegrounder final : public WindowForegrounding {
public:
    void presentUserRequestedWindow() override {}
};

} // namespace ulvo
