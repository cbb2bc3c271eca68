#pragma once

namespace ulvo {

struct DisplayStoreState;

// Where a view reads what it shows: the store's published state. The display store implements
// it. The state lives as long as the store; only the store assigns it, on the main thread.
class DisplayStoreStateSource {
public:
    virtual ~DisplayStoreStateSource() = default;

    virtual const DisplayStoreState& state() const = 0;
};

} // namespace ulvo
