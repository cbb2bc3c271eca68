/*
 * Resolves the Little CMS functions at run time: load() opens the library and fills one pointer
 * per listed name, and get() keeps that outcome, success or failure, for the rest of the process.
 */
#include "Platform/Linux/LcmsLibrary.h"

#include <dlfcn.h>
#include <optional>

namespace ulvo::platform {

namespace {
std::optional<LcmsLibrary> load() {
    void* handle = ::dlopen("liblcms2.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return std::nullopt;
    LcmsLibrary library;
    bool complete = true;
#define ULVO_LCMS_LOOKUP(name)                                                                                         \
    library.name = reinterpret_cast<decltype(library.name)>(::dlsym(handle, #name));                                   \
    complete = complete && library.name != nullptr;
    // One missing symbol rejects the whole table, so a caller that gets a table need not test
    // single pointers.
    ULVO_LCMS_FUNCTIONS(ULVO_LCMS_LOOKUP)
#undef ULVO_LCMS_LOOKUP
    if (!complete) {
        ::dlclose(handle);
        return std::nullopt;
    }
    return library;
}
} // namespace

const LcmsLibrary* LcmsLibrary::get() {
    static const std::optional<LcmsLibrary> library = load();
    return library ? &*library : nullptr;
}

} // namespace ulvo::platform
