#pragma once

#include <string>
#include <vector>

namespace ulvo::platform {

// What giving displays back what they showed before this program changed them did (their colour
// tables, their modes), by output name.
struct RestorationReport {
    // Shown what they showed before this program changed them.
    std::vector<std::string> restored;
    // Another program (or another Ulvo process, or the desktop's own settings) changed them after
    // this program's last change: those are left as they are.
    std::vector<std::string> leftAsTheyAre;
    // No longer shown (disconnected or switched off): nothing to give back.
    std::vector<std::string> gone;
    // What went wrong, a sentence each, saying what the user can do.
    std::vector<std::string> problems;
    bool operator==(const RestorationReport&) const = default;
};

} // namespace ulvo::platform
