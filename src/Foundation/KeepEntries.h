#pragma once

namespace ulvo {

// Removes the entries of a map or set that `keep` refuses; true when something was removed, so
// that a caller republishes only what changed.
template <typename Container, typename Keep>
bool keepEntries(Container& container, Keep keep) {
    bool removed = false;
    for (auto entry = container.begin(); entry != container.end();) {
        if (keep(*entry)) {
            ++entry;
        } else {
            entry = container.erase(entry);
            removed = true;
        }
    }
    return removed;
}

} // namespace ulvo
