#pragma once

#include <memory>

#include "Platform/DisplayPlatform.h"
#include "Platform/DisplayTypes.h"

namespace ulvo::platform {

// Passes every reconfiguration notice of one display platform on to a sink for
// as long as the relay lives, so that a layer that never talks to the display
// platform itself (the DDC transport's hot-plug epoch) still learns that the
// displays changed under it.
//
// Notices reach the sink on the thread that delivers them: the platform's
// watcher thread (unless the relay starts none), or whoever calls catchUp() or
// changes the displays through the same platform object. The relay may be created and destroyed on any
// thread, but not from inside its own sink.
class DisplayReconfigurationRelay {
public:
    enum class WatcherUse {
        // Starts the platform's watcher and stops it again when the relay
        // ends: for a process in which nothing else listens to the platform
        // (the DDC helper process).
        owned,
        // Starts the watcher when it is not running and leaves it running:
        // for a process in which others listen to the same platform object
        // (the application), whose watcher then lasts for the process.
        shared,
        // Starts no watcher: for a short process that asks for what changed
        // itself, with catchUp(), at the moments it matters (the DDC helper
        // process, after each of the protocol's waits and at its end), and so
        // never pays for a thread and a file watch it would stop again at once.
        none,
    };

    // Registers with `displays` and starts its watcher (but see `none`); what
    // changes from then on is what it passes on. A relay whose
    // registration was refused passes nothing on (isRelaying() is false); one
    // whose watcher could not start still passes on what catchUp() and the
    // platform's own changes deliver.
    DisplayReconfigurationRelay(std::shared_ptr<DisplayPlatform> displays, ReconfigurationCallback sink,
                                WatcherUse watcherUse);
    // Stops an owned watcher, removes the registration and, once this returns,
    // never calls the sink again (a delivery already under way is waited for).
    ~DisplayReconfigurationRelay();
    DisplayReconfigurationRelay(const DisplayReconfigurationRelay&) = delete;
    DisplayReconfigurationRelay& operator=(const DisplayReconfigurationRelay&) = delete;

    bool isRelaying() const;
    bool isWatching() const;

    // Delivers, on the calling thread, every notice of a reconfiguration that
    // has happened and that the watcher has not yet passed on; when the
    // watcher is delivering at this moment, returns after it has finished.
    void catchUp();

private:
    struct Gate;

    std::shared_ptr<DisplayPlatform> displays_;
    std::shared_ptr<Gate> gate_;
    WatcherUse watcherUse_;
    ReconfigurationCallbackToken token_ = 0;
    bool watching_ = false;
};

// The sink that hands each notice to the DDC layer's reconfiguration entry
// (ulvo_i2c_post_reconfiguration), where the DDC library advances this
// process's hot-plug epoch: an opening notice marks a reconfiguration as in
// progress, the closing notices end it.
ReconfigurationCallback ddcReconfigurationSink();

} // namespace ulvo::platform
