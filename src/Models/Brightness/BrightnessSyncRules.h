#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Models/DDC/CapabilityCache/DDCCapabilityEntry.h"
#include "Models/DDC/DDCCapabilityBadge.h"
#include "Models/DDC/DDCControlValue.h"
#include "Models/DisplayID.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Groups/DisplayGroup.h"

namespace ulvo {

// The pure decisions of brightness sync: which displays follow a source, with which calibration
// offset, whether a monitor may be written, and what the status line says afterwards.
namespace BrightnessSyncRules {

// Why a sync must not run at all.
enum class ScopeFailure {
    // The chosen sync group no longer exists.
    groupNotFound,
    // The source display is not a member of the chosen sync group.
    sourceNotInGroup,
};

// The Korean status text of a scope failure.
std::string scopeFailureMessage(ScopeFailure failure);

struct TargetSelection {
    // The displays that follow the source, in order; empty when none does (or on a failure).
    std::vector<DisplaySnapshot> targets;
    std::optional<ScopeFailure> failure;
    bool operator==(const TargetSelection&) const = default;
};

// Without a group id: every display but those numbered `source`, in list order. With one: the
// group's visible members (in member order) but those numbered `source`, provided the group
// exists among `groups` and the source display is listed and its identity is a member.
TargetSelection targets(const std::vector<DisplaySnapshot>& displays, DisplayID source,
                        const std::optional<std::string>& groupID, const std::vector<DisplayGroup>& groups);

// The calibration offset of a display: 0 without a descriptor or for an ambiguous identity (the
// offset of one look-alike monitor must not follow the others), else the saved offset under the
// descriptor's raw identity, 0 when none is saved.
double calibrationOffset(const std::optional<DisplayIdentityDescriptor>& descriptor,
                         const std::map<std::string, double>& offsetsByDisplayIdentity);

// What the store knows about one monitor when a sync wants to write its brightness.
struct MonitorEvidence {
    // A probe runs, settles or holds a lease, a DDC write is pending, or a write lease is held.
    bool ddcActivityBusy = false;
    // A VCP dump runs or settles.
    bool vcpDumpBusy = false;
    DDCCapabilityBadgeKind badge = DDCCapabilityBadgeKind::unchecked;
    std::optional<DDCCapabilityEntry> capabilityEntry;
    // The brightness value of the display's last DDC snapshot.
    std::optional<DDCControlValue> snapshotBrightness;
};

// The brightness maximum to scale a monitor's sync value with; nothing when the monitor must be
// skipped: it is busy, its badge is not confirmed, or its capability entry has no supported
// brightness record. The snapshot's non-zero maximum comes first; otherwise the record's non-zero
// maximum, but only when the entry's serial is reliable (a look-alike's record could belong to
// another monitor).
std::optional<std::uint16_t> eligibleDDCBrightnessMaximum(const MonitorEvidence& evidence);

// The text that names a monitor left out of a sync.
std::string skippedMonitorText(const std::string& displayLabel);

// The tally of one sync.
struct Summary {
    int nativeRequestCount = 0;
    int ddcWriteCount = 0;
    // One text per monitor left out, in target order.
    std::vector<std::string> skippedTexts;

    // "밝기 동기화: N개 적용 요청", with ", K개 건너뜀 — <first skipped text>" when monitors were
    // left out; "밝기 동기화: 연결된 다른 디스플레이 없음" when there was nothing at all.
    std::string statusMessage() const;
    bool operator==(const Summary&) const = default;
};

} // namespace BrightnessSyncRules

} // namespace ulvo
