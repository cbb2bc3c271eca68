#pragma once

#include <optional>
#include <vector>

#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityEntry.h"
#include "Models/DDC/DDCConnectionToken.h"
#include "Models/DDC/DDCControlValue.h"
#include "Models/DDC/DDCSnapshot.h"
#include "Models/DDC/StoreRules/DDCWriteAdmission.h"
#include "Models/DisplayID.h"
#include "Models/DisplaySnapshot.h"

namespace ulvo {

// The rules by which the store decides whether what it learnt from a monitor (a probe answer, a
// write result, the evidence of this run) still belongs to the monitor connected now. Pure.
namespace DDCEvidenceRules {

// The display key of a display as connected now: its identity raw value and its connection
// fingerprint.
DDCCapabilityCacheKey displayKey(const DisplaySnapshot& display);

// Whether the saved capability entry of `display`'s identity may seed its evidence: only when
// the identity rests on a reliable serial number and no other display of `visibleDisplays`
// shares it, so that the saved answers of a look-alike monitor are never taken for this one's.
bool maySeedFromSavedEntry(const DisplaySnapshot& display, const std::vector<DisplaySnapshot>& visibleDisplays);

// The connection check of a probe answer. With a token resolved before the probe, the controller
// must be connection-aware and the token observed after it equal, with a current epoch. Without
// one, only a controller that is not connection-aware may have its answer.
bool acceptsProbeConnection(const std::optional<DDCConnectionToken>& tokenBeforeProbe,
                            const std::optional<DDCConnectionToken>& observedToken, bool connectionAware,
                            const DDCConnectionTokenCurrentness& isTokenCurrent);

// The connection check of a write result. A write started without a token passes; one started
// with token T needs a result carrying T, a connection-aware controller, T observed again after
// the write, and T still current.
bool acceptsWriteConnection(const std::optional<DDCConnectionToken>& requestToken,
                            const std::optional<DDCConnectionToken>& resultToken,
                            const std::optional<DDCConnectionToken>& observedToken, bool connectionAware,
                            const DDCConnectionTokenCurrentness& isTokenCurrent);

// Whether a probe of this run vouches for the monitor connected now: it was accepted under the
// display's present key, and with a connection-aware controller the probe's token is the
// connection last confirmed for the display and still current.
bool hasCurrentSessionEvidence(const std::optional<DDCCapabilityCacheKey>& probeKey,
                               const DDCCapabilityCacheKey& currentKey, bool connectionAware,
                               const std::optional<DDCConnectionToken>& probeToken,
                               const std::optional<DDCConnectionToken>& hardwareToken,
                               const DDCConnectionTokenCurrentness& isTokenCurrent);

// The snapshot after a write was applied and read back. The stored snapshot is kept only when it
// came from the write's connection (with no token on either side counting as the same); otherwise
// the read-back value starts a fresh snapshot. The code's value becomes the read-back value, it
// is no longer unsupported, and the snapshot carries no error.
DDCSnapshot snapshotAfterAppliedWrite(DisplayID displayID, const std::optional<DDCSnapshot>& stored,
                                      const std::optional<DDCConnectionToken>& storedToken,
                                      const std::optional<DDCConnectionToken>& resultToken,
                                      const DDCControlValue& readBack);

// The snapshot after a brightness-only probe: the other codes of `reusable` (the stored snapshot
// when it came from the probe's connection, else nothing) with brightness taken from the probe,
// which may answer or refuse it; the probe's bus count; no error when brightness answered, else
// the probe's error.
DDCSnapshot snapshotAfterBrightnessProbe(const std::optional<DDCSnapshot>& reusable, const DDCSnapshot& probe);

// The entry to keep after a brightness-only probe: `brightnessEntry` when there was none, else
// the previous entry with the brightness probe's identity fields, bus count and failure reason
// and its brightness record (when it has one). The previous check date and every other control
// record stay: a brightness probe never renews the evidence of the other controls.
DDCCapabilityEntry mergeBrightnessCapabilityEntry(const std::optional<DDCCapabilityEntry>& previous,
                                                  const DDCCapabilityEntry& brightnessEntry);

} // namespace DDCEvidenceRules
} // namespace ulvo
