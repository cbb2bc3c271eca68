// Entry point of libulvo-network.so: the HTTP transport through Qt Network, loaded with dlopen by
// the interface only when a request is about to be sent (OnDemandHTTPTransport), so that
// no start of the interface loads Qt Network and the libraries behind it.

#include "App/Network/NetworkEntry.h"

#include "Views/Bridge/QtNetworkHTTPTransport.h"

extern "C" __attribute__((visibility("default"))) ulvo::HTTPTransporting* ulvo_network_make_http_transport() {
    return new ulvo::QtNetworkHTTPTransport();
}
