#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Date.h"
#include "Platform/RestorationReport.h"
#include "Platform/Shared/RestorationRecordFile.h"

namespace ulvo::platform {

// A mode as the record keeps it: what the monitor runs at, in pixels and hertz, and the scale it is
// shown at (a desktop that offers some modes only at some scales changes the scale with the mode).
struct RecordedDisplayMode {
    std::int64_t pixelWidth = 0;
    std::int64_t pixelHeight = 0;
    // Hertz; 0 when the desktop gives none.
    double refreshRate = 0;
    // Pixels per logical pixel; nothing in a record written before scales were kept, which gives
    // the mode back at the scale the output has then.
    std::optional<double> scale;
    bool operator==(const RecordedDisplayMode&) const = default;
};

// The same mode: the same pixels, refresh rates within 0.01 Hz (desktops round them differently)
// and, where both know theirs, the same scale.
bool sameRecordedDisplayMode(const RecordedDisplayMode& first, const RecordedDisplayMode& second);

// What one output showed before this program switched its mode, and what it switched it to since.
struct OutputDisplayModes {
    // Shown before the first switch (or before the first switch after another program changed it).
    RecordedDisplayMode before;
    // The last modes this program switched it to, oldest first, at most two: the record is written
    // before each switch, so after a crash the output shows either the newest or, when the process
    // died between writing the record and switching, the one before it.
    std::vector<RecordedDisplayMode> switched;
    // The monitor `before` was shown on, as text only compared; empty when it said nothing.
    std::string monitor;
    bool operator==(const OutputDisplayModes&) const = default;
};

// Every output this program switched on one desktop, by connector name.
struct DisplayModeRecord {
    std::map<std::string, OutputDisplayModes> outputs;
    bool operator==(const DisplayModeRecord&) const = default;
};

std::string encodeDisplayModeRecord(const DisplayModeRecord& record);
// Strict: anything but a whole, well-formed record of this version gives nothing and a reason.
std::optional<DisplayModeRecord> decodeDisplayModeRecord(std::string_view bytes, std::string* problem);

// The outputs' modes as the keeper sees them, by connector name.
class OutputModeAccess {
public:
    struct Shown {
        RecordedDisplayMode mode;
        // What the monitor there says about itself, as text only compared; empty when nothing.
        std::string monitor;
    };
    virtual ~OutputModeAccess() = default;
    // What the output shows now; nothing when it shows nothing (gone, switched off) or cannot be read.
    virtual std::optional<Shown> shown(const std::string& output) = 0;
    // Switches the output to the mode it lists that is `mode`, at the mode's scale (the nearest the
    // mode supports; the output's own where the mode has none), for the session, without recording
    // it; false when it lists none or the desktop refuses.
    virtual bool switchTo(const std::string& output, const RecordedDisplayMode& mode) = 0;
};

// The rules of recording and giving back display modes (see DisplayModeRestoration), over any
// OutputModeAccess; the same rules as the colour tables'. Thread-safe.
class DisplayModeKeeper {
public:
    explicit DisplayModeKeeper(std::function<Date()> now = [] { return std::chrono::system_clock::now(); });

    // Starts recording at `recordPath`, first giving back what a record left there holds.
    // Nothing happens when the keeper is already recording or has given back.
    RestorationReport begin(OutputModeAccess& access, const std::filesystem::path& recordPath);

    // To be called right before this process switches `output` to `mode`. While recording, notes
    // what the output shows (the first time, when another program changed it since this
    // process's last switch, or when another monitor is plugged in there) and the mode about to be
    // shown, and writes the record. False once the modes were given back: the switch must not
    // happen. A record that cannot be written does not stop the switch; giveBack reports it.
    bool willSwitch(OutputModeAccess& access, const std::string& output, const RecordedDisplayMode& mode);

    // Gives back every recorded output still showing what this process switched it to, on the
    // monitor recorded, and removes the record (keeping only outputs that could not be switched
    // back). With `finish`, every later willSwitch is refused.
    RestorationReport giveBack(OutputModeAccess& access, bool finish);

    // Whether an output recorded here (also one that could not be given back) shows a mode this
    // process switched it to, on the monitor recorded, other than the one it is to get back: a
    // configuration stored now as it shows would give that output the switched mode again at the
    // next login.
    bool showsModesToGiveBack(OutputModeAccess& access);

private:
    RestorationReport giveBackLocked(OutputModeAccess& access);

    enum class Phase { idle, recording, finished };
    std::function<Date()> now_;
    std::mutex mutex_;
    Phase phase_ = Phase::idle;
    std::optional<RestorationRecordFile> file_;
    DisplayModeRecord record_;
    std::optional<std::string> saveProblem_;
};

} // namespace ulvo::platform
