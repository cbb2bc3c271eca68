#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/RestorationReport.h"

namespace ulvo::platform {

using ColorTableRestorationReport = RestorationReport;

// Gives the displays back the colour tables they showed before this process changed them, as the
// platform the program was designed for does by itself when an application ends. X keeps
// whatever a client last loaded, so the first change of each display's tables is recorded in a
// file (what it showed before, and what this process loaded last) that outlives a crash, and the
// tables are given back when the process ends and, after a crash, when the next one starts.
// Only a display still showing what this process loaded is given back: tables another program
// loaded since are left alone.
//
// Only the process that owns the record keeps one (the interface, while it holds its instance
// lock): until keepRecord is called, tables are loaded without any record, which is what a
// one-shot command wants when it is asked for a change that lasts. Calls may come from any thread.
class ColorTableRestoration {
public:
    virtual ~ColorTableRestoration() = default;

    // Starts recording in `folder` (which the caller has checked belongs to this user and is
    // closed to others), in a file named after `ownerName` and the display. A record left there
    // by a run that ended without giving back (no other process owns it: the caller holds the
    // lock `ownerName` stands for) is given back first, and its outcome reported. A damaged
    // record is kept aside and reported; it never stops the start.
    virtual ColorTableRestorationReport keepRecord(const std::filesystem::path& folder,
                                                   const std::string& ownerName) = 0;

    // Gives back every display this process changed and removes the record. From then on this
    // process loads no more tables (each load fails), so nothing tints a display after it.
    virtual ColorTableRestorationReport giveBack() = 0;
};

} // namespace ulvo::platform
