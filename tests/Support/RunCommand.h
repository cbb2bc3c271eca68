#pragma once

#include <map>
#include <string>
#include <vector>

namespace ulvo::test {

struct CommandResult {
    int exitStatus = -1; // -1 when the command did not exit normally
    std::string standardOutput;
    std::string standardError;
};

// In a child about to run a program: sets the variables of `environment` (an empty value removes
// one). A child not given a session bus gets none: DBUS_SESSION_BUS_ADDRESS is "disabled:" unless
// `environment` names it, so that no program a test starts reaches the desktop's bus or has one
// launched for it (libdbus starts a bus of its own for a program without an address).
void applyChildEnvironment(const std::map<std::string, std::string>& environment);

// LSAN_OPTIONS as the test run has them, with the thread-local storage of threads left out of
// the leak check (use_tls=0), for a child on which LeakSanitizer's own tracer crashes: scanning
// that storage in the command line, whose mode library is opened with dlopen, faults inside the
// sanitizer (ScanRangeForPointers) and ends the process before any report. Leaving it out can
// only add reports (of memory held by thread-local storage alone), never hide one.
std::string leakOptionsWithoutThreadStorage();

// Runs a program to completion with extra (or, with an empty value, removed)
// environment variables, feeding `input` to its standard input. A sanitizer report on its
// standard error fails the test.
CommandResult runCommand(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& environment = {}, const std::string& input = {});

} // namespace ulvo::test
