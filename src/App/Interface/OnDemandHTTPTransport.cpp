/*
 * Queues each request to the thread that owns `context_` and builds the real transport there when
 * the first one arrives. `send` only posts; `sendHere` uses `made_`, `transport_` and `problem_`
 * on that one thread. A maker from `fromLibrary` takes the transport out of a shared library, and
 * `libraryBesideThisCode` works out a path that can be given to it.
 */
#include "App/Interface/OnDemandHTTPTransport.h"

#include <QMetaObject>
#include <QObject>
#include <dlfcn.h>
#include <utility>

#include "App/Network/NetworkEntry.h"

namespace ulvo {

OnDemandHTTPTransport::OnDemandHTTPTransport(Maker maker)
    : maker_(std::move(maker)), context_(std::make_unique<QObject>()) {}

// The context goes first: requests still queued for it are dropped before the transport goes.
OnDemandHTTPTransport::~OnDemandHTTPTransport() {
    context_.reset();
}

void OnDemandHTTPTransport::send(const HTTPRequest& request,
                                 std::function<void(const HTTPTransportResult&)> completion) {
    // The request is copied, because the caller's reference may be gone when the event runs. It is
    // queued even from the owning thread, so `send` does not run the completion itself.
    QMetaObject::invokeMethod(
        context_.get(),
        [this, request, completion = std::move(completion)]() mutable { sendHere(request, std::move(completion)); },
        Qt::QueuedConnection);
}

void OnDemandHTTPTransport::sendHere(const HTTPRequest& request,
                                     std::function<void(const HTTPTransportResult&)> completion) {
    // `made_` is set before the maker is called, so a failed attempt is not repeated. From then on
    // a null `transport_` comes with a filled `problem_`, which the failure path below
    // dereferences.
    if (!made_) {
        made_ = true;
        std::string problem;
        transport_ = maker_ ? maker_(problem) : nullptr;
        if (!transport_) problem_ = problem.empty() ? "no HTTP transport" : problem;
    }
    if (transport_) {
        transport_->send(request, std::move(completion));
        return;
    }
    HTTPTransportResult result;
    result.failure = *problem_;
    if (completion) completion(result);
}

OnDemandHTTPTransport::Maker OnDemandHTTPTransport::fromLibrary(std::filesystem::path library) {
    return [library = std::move(library)](std::string& problem) -> std::unique_ptr<HTTPTransporting> {
        // Kept loaded: the transport's code and Qt Network's state live in it until the process ends.
        void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // `dlerror` clears its message when read, so it is read once and kept.
            const char* error = ::dlerror();
            problem = "cannot load the network library " + library.string() + ": " + (error ? error : "unknown error");
            return nullptr;
        }
        using Make = HTTPTransporting* (*)();
        const auto make = reinterpret_cast<Make>(::dlsym(handle, ulvoNetworkTransportEntryName));
        if (!make) {
            problem = "the network library " + library.string() + " has no " + ulvoNetworkTransportEntryName;
            return nullptr;
        }
        // A null from the entry point leaves `problem` empty, and `sendHere` then reports "no HTTP
        // transport".
        return std::unique_ptr<HTTPTransporting>(make());
    };
}

std::filesystem::path OnDemandHTTPTransport::libraryBesideThisCode() {
    std::error_code error;
    Dl_info information{};
    std::filesystem::path self;
    // `dladdr` returns zero on failure. `canonical` follows links, so a linked library leads to
    // the folder of the real file.
    if (::dladdr(reinterpret_cast<const void*>(&OnDemandHTTPTransport::libraryBesideThisCode), &information) != 0 &&
        information.dli_fname && *information.dli_fname)
        self = std::filesystem::canonical(information.dli_fname, error);
    // Where this code is the executable's own, the executable's folder (as the interface library
    // is found beside `ulvo`).
    if (self.empty() || error) self = std::filesystem::read_symlink("/proc/self/exe", error);
    return self.parent_path() / ulvoNetworkLibraryFileName;
}

} // namespace ulvo
