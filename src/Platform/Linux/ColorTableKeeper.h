#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "Foundation/Date.h"
#include "Platform/ColorTableRestoration.h"
#include "Platform/Linux/ColorTableRecord.h"

namespace ulvo::platform {

// The outputs' gamma ramps as the keeper sees them; the X11 implementation works through an open
// RandR session.
class OutputGammaAccess {
public:
    struct Shown {
        std::uint32_t crtc = 0;
        HardwareGammaRamp ramp;
        // What the monitor plugged in there says about itself (from its EDID), as text only
        // compared; empty when it says nothing.
        std::string monitor;
    };
    virtual ~OutputGammaAccess() = default;
    // What the output named `output` shows now; nothing when it is not shown (gone, switched off)
    // or its tables cannot be read.
    virtual std::optional<Shown> shown(const std::string& output) = 0;
    // Loads `ramp` into the CRTC that shows the output; false when that is refused.
    virtual bool load(const std::string& output, const HardwareGammaRamp& ramp) = 0;
};

// The rules of recording and giving back colour tables (see ColorTableRestoration), over any
// OutputGammaAccess. Thread-safe; callers that hold a display connection's lock call it with that
// lock held, always in that order.
class ColorTableKeeper {
public:
    explicit ColorTableKeeper(std::function<Date()> now = [] { return std::chrono::system_clock::now(); });

    // Starts recording at `recordPath`, first giving back what a record left there holds.
    // Nothing happens when the keeper is already recording or has given back.
    ColorTableRestorationReport begin(OutputGammaAccess& access, const std::filesystem::path& recordPath);

    // To be called right before this process loads `ramp` into `output`. While recording, notes
    // what the output shows (the first time, or when another program changed it since this
    // process's last load) and the tables about to be loaded, and writes the record. False once
    // the tables were given back: the load must not happen. A record that cannot be written does
    // not stop the load; giveBack reports it.
    //
    // The tables recorded belong to the monitor that showed them: when another monitor is on the
    // output now, what it shows of this process's earlier loads was never its own, so what it
    // gets back is the identity ramp (what an output shows that nobody changed), not the tables
    // recorded for the monitor before it.
    bool willLoad(OutputGammaAccess& access, const std::string& output, const HardwareGammaRamp& ramp);

    // Gives back every recorded output still showing what this process loaded and removes the
    // record (keeping only outputs whose tables could not be loaded). An output that shows them
    // on another monitor than the one recorded gets the identity ramp instead. With `finish`,
    // every later willLoad is refused.
    ColorTableRestorationReport giveBack(OutputGammaAccess& access, bool finish);

    // True once begin was called: from then on every load goes through willLoad.
    bool followsLoads() const;

private:
    ColorTableRestorationReport giveBackLocked(OutputGammaAccess& access);

    enum class Phase { idle, recording, finished };
    std::function<Date()> now_;
    mutable std::mutex mutex_;
    Phase phase_ = Phase::idle;
    std::optional<ColorTableRecordFile> file_;
    ColorTableRecord record_;
    std::optional<std::string> saveProblem_;
};

} // namespace ulvo::platform
