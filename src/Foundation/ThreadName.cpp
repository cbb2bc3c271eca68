/*
 * Gives the calling thread the last 15 bytes of a label as its pthread name; an empty label
 * changes nothing.
 */
#include "Foundation/ThreadName.h"

#include <pthread.h>

#include <string>

namespace ulvo {

void nameCurrentThread(std::string_view label) {
    constexpr std::size_t limit = 15;
    const std::string name(label.size() > limit ? label.substr(label.size() - limit) : label);
    if (!name.empty()) {
        pthread_setname_np(pthread_self(), name.c_str());
    }
}

} // namespace ulvo
