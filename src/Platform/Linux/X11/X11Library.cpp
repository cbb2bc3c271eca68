#include "Platform/Linux/X11/X11Library.h"

#include <dlfcn.h>
#include <mutex>

namespace ulvo::platform {

namespace {
// Opens one library; its handle is never closed (see X11Library::load). Bound lazily, as a
// program linked against the libraries is: binding every function of libX11 and the libraries
// it brings at once costs more instructions than all the rest of a command's X11 work, for
// functions that are never called.
void* openLibrary(const std::string& name, std::string* error) {
    void* handle = ::dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle && error) {
        const char* reason = ::dlerror();
        *error = "the X11 client library " + name + " cannot be loaded" +
                 (reason ? std::string(" (") + reason + ")" : std::string());
    }
    return handle;
}

template <typename Function>
bool resolve(void* handle, const char* symbol, const std::string& library, Function& function, std::string* error) {
    ::dlerror();
    function = reinterpret_cast<Function>(::dlsym(handle, symbol));
    if (function) return true;
    if (error) *error = "the X11 client library " + library + " lacks " + symbol;
    return false;
}
} // namespace

std::shared_ptr<const X11Library> X11Library::load(const Names& names, std::string* error) {
    void* x11 = openLibrary(names.x11, error);
    if (!x11) return nullptr;
    void* xrandr = openLibrary(names.xrandr, error);
    if (!xrandr) return nullptr;
    auto table = std::make_shared<X11Library>();
    bool ok = true;
#define ULVO_RESOLVE_X11(name) ok = ok && resolve(x11, #name, names.x11, table->name, error);
#define ULVO_RESOLVE_XRANDR(name) ok = ok && resolve(xrandr, #name, names.xrandr, table->name, error);
    ULVO_X11_LIBRARY_FUNCTIONS(ULVO_RESOLVE_X11, ULVO_RESOLVE_XRANDR)
#undef ULVO_RESOLVE_X11
#undef ULVO_RESOLVE_XRANDR
    if (!ok) return nullptr;
    return table;
}

std::shared_ptr<const X11Library> X11Library::shared(std::string* error) {
    static std::once_flag once;
    static std::shared_ptr<const X11Library>* table = nullptr;
    static std::string* failure = nullptr;
    std::call_once(once, [] {
        std::string reason;
        table = new std::shared_ptr<const X11Library>(load(Names{}, &reason));
        failure = new std::string(std::move(reason));
    });
    if (!*table && error) *error = *failure;
    return *table;
}

} // namespace ulvo::platform
