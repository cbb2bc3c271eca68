#include "App/ModeLibrary.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace ulvo::ModeLibrary {
namespace {

// Where the loader looks up the symbols of the library and of the libraries it brings (the C++
// runtime, ICU). By default every lookup first searches the process's global scope: the
// executable, the C library and the loader, which define none of them, so each of the several
// thousand relocations at load walked three objects in vain: about a sixth of the instructions
// the command line and the DDC helper ran to start. Looked up in the library's own dependencies first,
// they find the same definitions, since the executable defines no symbol (it takes no copies of
// the C library's variables) and the C library is among those dependencies.
//
// Not so when something was put in front of the C library: a preloaded object (an allocator,
// a profiler, valgrind) or a sanitizer's runtime. The library and its runtime would then bypass
// it and, for instance, free memory with the C library's allocator that the C library's own
// functions took from the preloaded one. The default order is kept there.
int symbolLookupOrder(SymbolLookup lookup) {
    if (lookup == SymbolLookup::globalScopeFirst) return 0;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return 0;
#else
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    return 0;
#endif
#endif
    const char* preloaded = std::getenv("LD_PRELOAD");
    if (preloaded && *preloaded) return 0;
    if (::access("/etc/ld.so.preload", F_OK) == 0) return 0;
    return RTLD_DEEPBIND;
#endif
}

} // namespace

void open(const char* libraryName, const char* entryName, Opened& opened, SymbolLookup lookup) {
    opened = Opened{};
    const std::size_t nameLength = std::strlen(libraryName);
    const ssize_t length = ::readlink("/proc/self/exe", opened.path, sizeof opened.path - 1);
    std::size_t folderLength = 0;
    if (length > 0) {
        opened.path[length] = '\0';
        if (const char* slash = std::strrchr(opened.path, '/'))
            folderLength = static_cast<std::size_t>(slash - opened.path) + 1;
    }
    // Without the executable's folder the bare name would make dlopen search the system's
    // folders for a library of that name, which is not ours: it is refused below instead.
    if (folderLength == 0 || folderLength + nameLength >= sizeof opened.path) {
        const std::size_t kept = nameLength < sizeof opened.path ? nameLength : sizeof opened.path - 1;
        std::memcpy(opened.path, libraryName, kept);
        opened.path[kept] = '\0';
        opened.problem = "the folder of the ulvo program cannot be read from /proc/self/exe";
        return;
    }
    std::memcpy(opened.path + folderLength, libraryName, nameLength + 1);
    // The handle is kept for the life of the process: neither Qt nor the static destructors a
    // library registers can be unloaded safely.
    void* handle = ::dlopen(opened.path, RTLD_LAZY | RTLD_LOCAL | symbolLookupOrder(lookup));
    if (!handle) {
        const char* reason = ::dlerror();
        opened.problem = reason ? reason : "unknown reason";
        return;
    }
    opened.loaded = true;
    opened.entry = ::dlsym(handle, entryName);
}

} // namespace ulvo::ModeLibrary
