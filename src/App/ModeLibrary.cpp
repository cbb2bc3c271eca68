#include "App/ModeLibrary.h"

#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace ulvo::ModeLibrary {

void open(const char* libraryName, const char* entryName, Opened& opened) {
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
    void* handle = ::dlopen(opened.path, RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        opened.problem = reason ? reason : "unknown reason";
        return;
    }
    opened.loaded = true;
    opened.entry = ::dlsym(handle, entryName);
}

} // namespace ulvo::ModeLibrary
