#pragma once

namespace ulvo {

// Each mode's code lives in a library beside the executable, loaded with dlopen in that mode only:
// the DDC helper (libulvo-ddc-helper.so), the command line (libulvo-cli.so) and the interface
// (libulvo-interface.so, with Qt). The executable itself is the start-up dispatch alone, in plain C
// calls: the helper starts several times for every monitor write and the command line once per
// command, and every page the executable maps, relocates or initialises is paid by both.
namespace ModeLibrary {

struct Opened {
    // The entry point's address; null when the library or the entry could not be loaded.
    void* entry = nullptr;
    // Whether the library itself loaded: when it did and `entry` is still null, the library lacks
    // the entry point (an installation of mismatched files).
    bool loaded = false;
    // The library's full path (beside the executable, found through /proc/self/exe, which names
    // the real file even when the command on the PATH is a link), or just its name when the
    // executable's folder cannot be read.
    char path[4096] = {};
    // When the library did not load: the loader's reason.
    const char* problem = "";
};

// Where the symbols of the library and of the libraries it brings are looked up first. The
// library's own dependencies first spares every relocation a walk through the executable and the
// C library, which define none of them; it is used only where nothing was put in front of the C
// library (a preloaded object, a sanitizer's runtime), which would otherwise be bypassed.
enum class SymbolLookup { globalScopeFirst, ownDependenciesFirst };

// Loads `libraryName` from the executable's folder for the life of the process and finds the C
// function `entryName` in it. Never allocates through C++.
void open(const char* libraryName, const char* entryName, Opened& opened, SymbolLookup lookup);

} // namespace ModeLibrary
} // namespace ulvo
