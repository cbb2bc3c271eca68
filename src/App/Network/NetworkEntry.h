#pragma once

namespace ulvo {
class HTTPTransporting;
}

// The one name libulvo-network.so exports: a new HTTP transport through Qt Network, whose
// requests run on the event loop of the calling thread (which must have one: the interface's main
// thread). The caller owns it and destroys it through HTTPTransporting's virtual destructor.
extern "C" ulvo::HTTPTransporting* ulvo_network_make_http_transport();

// The file name of the library, looked for beside the interface library.
inline constexpr const char* ulvoNetworkLibraryFileName = "libulvo-network.so";
inline constexpr const char* ulvoNetworkTransportEntryName = "ulvo_network_make_http_transport";
