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

// ASAN_OPTIONS as the test run has them, with each allocation's stack taken in full
// (fast_unwind_on_malloc=0), for a child whose leaks are told apart by the library that made
// them: the fast unwinder stops at the first library built without frame pointers, so a leak of
// the Wayland proxies Qt's Wayland plugin makes ends at libwayland-client and could not be told
// from one Ulvo's own Wayland code made (LeakSanitizer allocates through AddressSanitizer, whose
// options take the stacks). Allocations cost more; no report is hidden.
std::string addressOptionsWithFullAllocationStacks();

// Runs a program to completion with extra (or, with an empty value, removed)
// environment variables, feeding `input` to its standard input. A sanitizer report on its
// standard error fails the test.
CommandResult runCommand(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& environment = {}, const std::string& input = {});

} // namespace ulvo::test
