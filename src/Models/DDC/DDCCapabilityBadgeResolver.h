#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Models/DDC/CapabilityCache/DDCCapabilityEntry.h"
#include "Models/DDC/DDCCapabilityBadge.h"
#include "Models/DDC/DDCSnapshot.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Language.h"
#include "Foundation/Date.h"

namespace ulvo {

// Turns a display, its saved capability evidence and what the store knows right now into the
// badge shown for the monitor's own controls. Pure functions; every text is chosen by the
// language (English for English, Korean otherwise).
struct DDCCapabilityBadgeResolver {
    // How old evidence may be before the store asks for a new check: seven days.
    static constexpr double defaultStaleInterval = 604'800;

    // `isBusy`: a capability probe of the display runs now. `probedInCurrentSession`: a probe
    // since start-up succeeded for the display on the connection present now. Evidence older
    // than `staleInterval` seconds (exactly that old is still fresh) or gathered on another
    // connection asks for a new check.
    static DDCCapabilityBadge badge(const DisplaySnapshot& display, const std::optional<DDCCapabilityEntry>& entry,
                                    bool isBusy, bool probedInCurrentSession, Date now, double staleInterval,
                                    Language language);

    // The orange "check again" badge with `reason` and the entry's last-check text.
    static DDCCapabilityBadge recheckBadge(const DDCCapabilityEntry& entry, std::string_view reason, Language language);

    // The entry's last-check text, followed by " · 저장된 확인 결과" when neither a reliable
    // serial number nor a probe of this run vouches that the evidence belongs to this monitor.
    static std::string savedResultText(const DDCCapabilityEntry& entry, bool probedInCurrentSession, Language language);

    // "마지막 확인: " / "Last check: " and the date, abbreviated date and short time in the
    // current time zone, formatted for ko_KR or en_US whatever the user's region.
    static std::string lastCheckedText(Date date, Language language);

    // The entry's failure reason (localized) when it has one, else the no-response text.
    static std::string unsupportedReason(const DDCCapabilityEntry& entry, Language language);

    // `badge` as it is while a check runs, or unless `session` (the check of this run on the
    // connection present now) failed because this computer keeps the user from the monitor's bus.
    // Then the saved evidence says nothing about now: an orange badge named after the cause, its
    // words as the detail, that asks for a new check once access is granted.
    static DDCCapabilityBadge withSessionAccessFailure(DDCCapabilityBadge badge,
                                                       const std::optional<DDCSnapshot>& session, Language language);

    // `badge` unless `session`, this run's check of the monitor now connected, got no answer at
    // all (no value read, no code refused, an error) while `badge` vouches for answering controls
    // (confirmed or unstable) from evidence that such a check keeps unchanged. Then the badge
    // asks for a new check, with the check's error and the last check's date as its detail, so
    // that it never says "confirmed" above controls that this run could not read.
    static DDCCapabilityBadge afterUnansweredSessionCheck(DDCCapabilityBadge badge,
                                                          const std::optional<DDCCapabilityEntry>& entry,
                                                          const std::optional<DDCSnapshot>& session, Language language);
};

} // namespace ulvo
