#pragma once

#include "Services/DisplayStore/DisplayStore.h"

namespace ulvo {

// Reaches the store's state and bookkeeping directly, to seed what other facets would have
// recorded (DDC evidence, comparisons, lab observations) and to read it back.
//
// The store and its owners befriend this struct alone. The access to one owner's bookkeeping is a
// member of it, declared here and defined in that owner's test-access header (such as
// MonitorControlsTestAccess.h), which includes the owner's header and which only the tests of that
// owner include: a change to the owner's header then recompiles only the test batches that use it.
struct DisplayStoreTestAccess {
    static DisplayStoreState& state(DisplayStore& store) { return store.state_; }
    // A test that reads the bookkeeping's fields includes DisplayStoreInternals.h itself.
    static DisplayStoreInternals& internals(DisplayStore& store) { return store.internals_; }

    struct ColorEffectStateTestAccess;
    struct DiagnosticReportsTestAccess;
    struct DisplayBrightnessTestAccess;
    struct DisplayDirectoryTestAccess;
    struct DisplayLabTestAccess;
    struct MediaKeysTestAccess;
    struct MonitorControlsTestAccess;
};

} // namespace ulvo
