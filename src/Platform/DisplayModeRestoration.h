#pragma once

#include <filesystem>
#include <string>

#include "Platform/RestorationReport.h"

namespace ulvo::platform {

// Gives the displays back the modes they showed before this process switched them, as the
// platform the program was designed for does by itself when the program that switched a mode
// ends. A desktop keeps a mode a client switched to (X until the next change, GNOME and KDE until
// the next login or change, a wlroots compositor while it runs), so the first switch of each
// display is recorded in a file (what it showed before, and what this process switched it to last)
// that outlives a crash, and the modes are given back when the process ends and, after a crash,
// when the next one starts. Only a display still showing what this process switched it to is
// given back: a mode the desktop's own settings or another program chose since is left alone.
//
// As with colour tables, only the process that owns the record keeps one (the interface, while it
// holds its instance lock); until keepRecord is called, modes are switched without any record,
// which is what a one-shot command wants. Calls may come from any thread.
class DisplayModeRestoration {
public:
    virtual ~DisplayModeRestoration() = default;

    // Starts recording in `folder` (checked by the caller), in a file named after `ownerName` and
    // the desktop. A record left there by a run that ended without giving back is given back
    // first, and its outcome reported. A damaged record is kept aside and reported.
    virtual RestorationReport keepRecord(const std::filesystem::path& folder, const std::string& ownerName) = 0;

    // Gives back every display this process switched and removes the record. From then on this
    // process switches no more modes (each switch fails). An arrangement the user kept while a
    // display showed a switched mode is stored for the next login now, with the modes given back:
    // the desktop never stores a mode this process switched.
    virtual RestorationReport giveBack() = 0;
};

} // namespace ulvo::platform
