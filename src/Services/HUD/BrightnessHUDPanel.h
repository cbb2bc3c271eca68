#pragma once

#include <functional>

#include "Models/DisplayRect.h"

namespace ulvo {

// The window that carries the HUD card, created once and reused for the run. The interface
// implements it as a borderless panel that never takes keyboard focus, never activates the
// application and lets clicks pass through to the windows below; it floats at the status-window
// level above ordinary windows, appears on every desktop and beside full-screen windows, stays
// out of the window cycle, stays up when the application deactivates, cannot be moved, has a
// clear background with a shadow, and is never closed, only ordered out. Main thread only.
class BrightnessHUDPanel {
public:
    virtual ~BrightnessHUDPanel() = default;

    virtual bool isVisible() const = 0;
    // Places the panel (global display space, points); `redrawNow` asks for an immediate redraw.
    virtual void setFrame(const DisplayRect& frame, bool redrawNow) = 0;
    // Sets the opacity at once, ending any fade under way.
    virtual void setAlphaValue(double alpha) = 0;
    // Shows the panel in front whether or not the application is active.
    virtual void orderFrontRegardless() = 0;
    // Hides the panel.
    virtual void orderOut() = 0;
    // Fades the opacity to 0 over `duration` seconds (ease in and out) and then calls
    // `completion` on the main thread.
    virtual void fadeOut(double duration, std::function<void()> completion) = 0;
};

} // namespace ulvo
