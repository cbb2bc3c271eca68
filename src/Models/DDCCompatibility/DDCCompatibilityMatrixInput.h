#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Models/DDC/CapabilityCache/DDCCapabilityCache.h"
#include "Models/DDC/DDCReliabilitySummary.h"
#include "Models/DDC/DDCSnapshot.h"
#include "Models/Diagnostics/DiagnosticPrivacyMode.h"
#include "Models/DisplayID.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Language.h"
#include "Foundation/Date.h"

namespace ulvo {

// Everything the compatibility matrix is made from, as values: the display store gathers it
// from its own state and hands it over, so building the matrix touches nothing shared.
struct DDCCompatibilityMatrixInput {
    // Saved evidence older than this (seven days) asks for a new check.
    static constexpr double defaultStaleInterval = 604800;

    // The current display list, in its order.
    std::vector<DisplaySnapshot> displays;
    // The saved per-monitor evidence, found by identity raw value.
    DDCCapabilityCache capabilityCache = DDCCapabilityCache::empty();
    // This run's reliability summaries by display number.
    std::map<DisplayID, DDCReliabilitySummary> reliabilitySummaries;
    // The name under which the interface shows each display, by display number.
    std::map<DisplayID, std::string> displayLabels;
    // By display number, the latest probe snapshot of this run, only for displays whose probe
    // was made on the connection that is present now.
    std::map<DisplayID, DDCSnapshot> sessionSnapshots;
    // The identity raw values that occur more than once among `displays`
    // (DisplayIdentityDescriptorBuilder::sharedIdentityRawValues).
    std::set<std::string> ambiguousDisplayIdentityRawValues;
    DiagnosticPrivacyMode privacyMode = DiagnosticPrivacyMode::privacyPreserving;
    // The application language, for labels and notices.
    Language language = Language::korean;
    Date generatedAt{};
    // In seconds.
    double staleInterval = defaultStaleInterval;

    bool operator==(const DDCCompatibilityMatrixInput&) const = default;
};

} // namespace ulvo
