#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

namespace ulvo {

class ViewContext;
class StoreBinding;

// Fills `widget` with the screen background (the background token, behind everything, the title
// area included) and makes the accent token the tint of the plain Qt controls inside it (focus
// rings, selections, check marks). Reads the context once; call again after a change.
void applyScreenBackground(QWidget& widget, const ViewContext& context);

// A plain Qt dialog opened for `owner` (a file dialog) takes the colours of the owner's window, so
// that it is dark in dark mode like the window it belongs to: a top-level window does not inherit
// its parent's palette, and would show the desktop's light one.
void applyOwnerLook(QWidget& dialog, const QWidget& owner);

// What a window root puts under every view of its window, kept up to date: the palette drawn from
// the theme for the window's light or dark scheme (the appearance setting, or the desktop's scheme
// for "system") with the screen background, the default font of the text size (14 points × scale),
// and the locale of the interface language ("en" or "ko", whatever the desktop's language), so
// that numbers and dates Qt formats below follow it. Qt's own dialogs opened over the window
// inherit its palette. Main thread only; `context` outlives it; the window may go first.
class WindowEnvironment {
public:
    WindowEnvironment(const ViewContext& context, QWidget& window);
    ~WindowEnvironment();
    WindowEnvironment(const WindowEnvironment&) = delete;
    WindowEnvironment& operator=(const WindowEnvironment&) = delete;

    // Applies the current settings at once (it also happens on the turn after each change).
    void apply();

private:
    const ViewContext& context_;
    QPointer<QWidget> window_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
