#pragma once

// Only the Linux X11 backends include this header: it carries Xlib's types.

#include <memory>
#include <optional>
#include <string>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

// Every function the backends call, by library: X(name) for libX11, R(name)
// for libXrandr.
#define ULVO_X11_LIBRARY_FUNCTIONS(X, R)                                                                               \
    X(XOpenDisplay)                                                                                                    \
    X(XCloseDisplay)                                                                                                   \
    X(XSetErrorHandler)                                                                                                \
    X(XSetIOErrorHandler)                                                                                              \
    X(XSetIOErrorExitHandler)                                                                                          \
    X(XSync)                                                                                                           \
    X(XPending)                                                                                                        \
    X(XEventsQueued)                                                                                                   \
    X(XNextEvent)                                                                                                      \
    X(XFree)                                                                                                           \
    X(XInternAtom)                                                                                                     \
    X(XGetSelectionOwner)                                                                                              \
    X(XGetGeometry)                                                                                                    \
    X(XQueryPointer)                                                                                                   \
    X(XGrabServer)                                                                                                     \
    X(XUngrabServer)                                                                                                   \
    X(XGrabKey)                                                                                                        \
    X(XUngrabKey)                                                                                                      \
    X(XKeysymToKeycode)                                                                                                \
    X(XLookupKeysym)                                                                                                   \
    X(XGetModifierMapping)                                                                                             \
    X(XFreeModifiermap)                                                                                                \
    X(XRefreshKeyboardMapping)                                                                                         \
    X(XkbSetDetectableAutoRepeat)                                                                                      \
    R(XRRQueryExtension)                                                                                               \
    R(XRRQueryVersion)                                                                                                 \
    R(XRRSelectInput)                                                                                                  \
    R(XRRUpdateConfiguration)                                                                                          \
    R(XRRGetScreenResources)                                                                                           \
    R(XRRGetScreenResourcesCurrent)                                                                                    \
    R(XRRFreeScreenResources)                                                                                          \
    R(XRRGetOutputInfo)                                                                                                \
    R(XRRFreeOutputInfo)                                                                                               \
    R(XRRGetCrtcInfo)                                                                                                  \
    R(XRRFreeCrtcInfo)                                                                                                 \
    R(XRRGetOutputPrimary)                                                                                             \
    R(XRRGetOutputProperty)                                                                                            \
    R(XRRGetScreenSizeRange)                                                                                           \
    R(XRRSetScreenSize)                                                                                                \
    R(XRRSetCrtcConfig)                                                                                                \
    R(XRRGetCrtcGammaSize)                                                                                             \
    R(XRRGetCrtcGamma)                                                                                                 \
    R(XRRAllocGamma)                                                                                                   \
    R(XRRSetCrtcGamma)                                                                                                 \
    R(XRRFreeGamma)

namespace ulvo::platform {

// libX11 and libXrandr, opened with dlopen on first use, so that a process
// that never reaches an X server (the simulated world, the command line's
// help) does not map them at all.
//
// Every Xlib and RandR function the backends call is a member of this table,
// named and typed like the function itself (the types come from the headers,
// so a mismatch does not compile). The backends call through the table and
// never name a library function directly.
struct X11Library {
#define ULVO_X11_MEMBER(name) decltype(&::name) name = nullptr;
    ULVO_X11_LIBRARY_FUNCTIONS(ULVO_X11_MEMBER, ULVO_X11_MEMBER)
#undef ULVO_X11_MEMBER

    // The file names of the two libraries (their run-time names, so that
    // only the run-time packages are needed).
    struct Names {
        std::string x11 = "libX11.so.6";
        std::string xrandr = "libXrandr.so.2";
    };

    // The process's one table, loaded on the first call (thread-safe; later
    // calls return the same answer, so a library that is missing stays
    // missing for the process). Nothing, with the reason in `error`, when a
    // library or one of its functions cannot be found.
    static std::shared_ptr<const X11Library> shared(std::string* error = nullptr);

    // Loads a table of its own from `names`, for tests. The libraries stay
    // loaded for the rest of the process: Xlib installs handlers that must
    // never be unmapped.
    static std::shared_ptr<const X11Library> load(const Names& names, std::string* error);
};

} // namespace ulvo::platform
