/*
 * Fills the XCB function table at run time. load() opens both libraries, then looks up the listed
 * functions and the RandR record, and gives up at the first failure; shared() runs it once and
 * keeps the table or the reason.
 */
#include "Platform/Linux/X11/XcbLibrary.h"

#include <dlfcn.h>
#include <mutex>

namespace ulvo::platform {

namespace {
// Bound lazily, as a program linked against the libraries is; never closed.
void* openXcbLibrary(const std::string& name, std::string* error) {
    void* handle = ::dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle && error) {
        const char* reason = ::dlerror();
        *error = "the X11 client library " + name + " cannot be loaded" +
                 (reason ? std::string(" (") + reason + ")" : std::string());
    }
    return handle;
}

template <typename Symbol>
bool resolveXcbSymbol(void* handle, const char* symbol, const std::string& library, Symbol& into, std::string* error) {
    ::dlerror();
    // `Symbol` is deduced from the table member, so the address takes that member's type.
    into = reinterpret_cast<Symbol>(::dlsym(handle, symbol));
    if (into) return true;
    if (error) *error = "the X11 client library " + library + " lacks " + symbol;
    return false;
}
} // namespace

std::shared_ptr<const XcbLibrary> XcbLibrary::load(const Names& names, std::string* error) {
    void* xcb = openXcbLibrary(names.xcb, error);
    if (!xcb) return nullptr;
    void* randr = openXcbLibrary(names.randr, error);
    if (!randr) return nullptr;
    auto table = std::make_shared<XcbLibrary>();
    bool ok = true;
// `ok &&` skips the lookups after the first miss, so `error` keeps naming the symbol that failed.
#define ULVO_RESOLVE_XCB(name) ok = ok && resolveXcbSymbol(xcb, #name, names.xcb, table->name, error);
#define ULVO_RESOLVE_RANDR(name) ok = ok && resolveXcbSymbol(randr, #name, names.randr, table->name, error);
    ULVO_XCB_LIBRARY_FUNCTIONS(ULVO_RESOLVE_XCB, ULVO_RESOLVE_RANDR)
#undef ULVO_RESOLVE_XCB
#undef ULVO_RESOLVE_RANDR
    ok = ok && resolveXcbSymbol(randr, "xcb_randr_id", names.randr, table->randr, error);
    if (!ok) return nullptr;
    return table;
}

std::shared_ptr<const XcbLibrary> XcbLibrary::shared(std::string* error) {
    static std::once_flag once;
    static std::shared_ptr<const XcbLibrary>* table = nullptr;
    static std::string* failure = nullptr;
    std::call_once(once, [] {
        std::string reason;
        // Held through plain pointers that are never deleted, so the table outlives static
        // destruction at exit.
        table = new std::shared_ptr<const XcbLibrary>(load(Names{}, &reason));
        failure = new std::string(std::move(reason));
    });
    // Later calls get the stored reason again without another attempt to load.
    if (!*table && error) *error = *failure;
    return *table;
}

} // namespace ulvo::platform
