/*
 * Looks things up in a snapshot of the outputs, compares two snapshots, turns one back into a
 * configuration, and checks a configuration against one, all without a bus call. The lookups
 * return pointers into the state's own vectors, so a result lasts only while that state lives and
 * its vectors stay unchanged; null means not found. mutterConfigFromState and mutterConfigProblem
 * both resolve connectors through these lookups, and the latter returns the first problem it
 * meets, so the order of its checks decides which message a caller sees.
 */
#include "Platform/Linux/Gnome/MutterDisplayState.h"

#include <cmath>
#include <set>

#include "Foundation/FixedPointText.h"

namespace ulvo::platform {

namespace {

// GNOME accepts a scale only when it equals one it offered, to float precision.
bool mutterScalesMatch(double wanted, double offered) {
    // The tolerance is absolute up to 1 and grows with the offered scale above it: 2.0 offered
    // allows a difference of 0.000002, so 1.3333333 matches an offered 1.33333337 but 1.33 does
    // not. NaN fails the comparison and matches nothing.
    return std::fabs(wanted - offered) <= 1e-6 * std::fmax(1.0, std::fabs(offered));
}

std::string mutterScaleText(double scale) {
    return generalNumberText(scale);
}

std::string mutterOfferedScalesText(const std::vector<double>& scales) {
    std::string text;
    for (const double scale : scales) {
        if (!text.empty()) text += ", ";
        text += mutterScaleText(scale);
    }
    // A mode that lists no scales still gives the message a word to end on.
    return text.empty() ? std::string("none") : text;
}

} // namespace

const MutterMonitorMode* MutterMonitor::currentMode() const {
    for (const auto& candidate : modes)
        if (candidate.isCurrent) return &candidate;
    return nullptr;
}

const MutterMonitorMode* MutterMonitor::preferredMode() const {
    for (const auto& candidate : modes)
        if (candidate.isPreferred) return &candidate;
    return nullptr;
}

// Ids are compared as exact text, and the first match wins.
const MutterMonitorMode* MutterMonitor::mode(const std::string& id) const {
    for (const auto& candidate : modes)
        if (candidate.id == id) return &candidate;
    return nullptr;
}

std::uint32_t rawValue(MutterTransform transform) {
    return static_cast<std::uint32_t>(transform);
}

std::optional<MutterTransform> mutterTransformFromRawValue(std::uint32_t raw) {
    // The enumerators run from 0 to 7 without a gap, so one bound is enough before the cast; 8
    // gives nothing.
    if (raw > 7) return std::nullopt;
    return static_cast<MutterTransform>(raw);
}

int rotationDegrees(MutterTransform transform) {
    // The reflected values repeat the four rotations 4 higher, so the remainder drops the
    // reflection: flipped90 is 5, 5 % 4 is 1, which gives 90.
    return static_cast<int>(rawValue(transform) % 4) * 90;
}

bool swapsWidthAndHeight(MutterTransform transform) {
    // The quarter turns are the odd values, reflected or not: rotate270 (3) swaps, flipped180 (6)
    // does not.
    return rawValue(transform) % 2 == 1;
}

std::uint32_t rawValue(MutterLayoutMode mode) {
    return static_cast<std::uint32_t>(mode);
}

std::optional<MutterLayoutMode> mutterLayoutModeFromRawValue(std::uint32_t raw) {
    // Zero is no layout mode here, so each value is matched by itself instead of cast.
    if (raw == 1) return MutterLayoutMode::logical;
    if (raw == 2) return MutterLayoutMode::physical;
    return std::nullopt;
}

const MutterMonitor* MutterDisplayState::monitor(const std::string& connector) const {
    for (const auto& candidate : monitors)
        if (candidate.spec.connector == connector) return &candidate;
    return nullptr;
}

const MutterLogicalMonitor* MutterDisplayState::logicalMonitorOf(const std::string& connector) const {
    for (const auto& logical : logicalMonitors)
        for (const auto& spec : logical.monitors)
            if (spec.connector == connector) return &logical;
    return nullptr;
}

const MutterLogicalMonitor* MutterDisplayState::primaryLogicalMonitor() const {
    for (const auto& logical : logicalMonitors)
        if (logical.primary) return &logical;
    return nullptr;
}

bool sameMutterConfiguration(const MutterDisplayState& a, const MutterDisplayState& b) {
    // The equal sizes checked here keep the indexed loop below inside b.monitors. Both lists are
    // compared in order, so the same monitors listed in another order count as a different
    // configuration, and scales must be exactly equal.
    if (a.monitors.size() != b.monitors.size() || a.logicalMonitors != b.logicalMonitors ||
        a.layoutMode != b.layoutMode)
        return false;
    for (std::size_t index = 0; index < a.monitors.size(); ++index) {
        const auto& first = a.monitors[index];
        const auto& second = b.monitors[index];
        if (first.spec != second.spec) return false;
        const auto* firstMode = first.currentMode();
        const auto* secondMode = second.currentMode();
        // Past this line both modes are null or both are set, which is why the next line tests
        // only firstMode before reading secondMode.
        if ((firstMode == nullptr) != (secondMode == nullptr)) return false;
        if (firstMode && firstMode->id != secondMode->id) return false;
    }
    return true;
}

MutterMonitorsConfig mutterConfigFromState(const MutterDisplayState& state) {
    MutterMonitorsConfig config;
    // The layout mode is left to GNOME: naming it, even unchanged, is refused where it cannot change.
    config.serial = state.serial;
    for (const auto& logical : state.logicalMonitors) {
        MutterLogicalMonitorConfig entry{logical.x, logical.y, logical.scale, logical.transform, logical.primary, {}};
        for (const auto& spec : logical.monitors) {
            const auto* monitor = state.monitor(spec.connector);
            const auto* current = monitor ? monitor->currentMode() : nullptr;
            // A connector missing from the monitor list is skipped just like a monitor without a
            // current mode.
            if (current) entry.monitors.push_back({spec.connector, current->id});
        }
        // An area left without monitors is dropped, because mutterConfigProblem refuses an empty
        // one. If the dropped area was the primary, the result has no primary, and
        // mutterConfigProblem reports that.
        if (!entry.monitors.empty()) config.logicalMonitors.push_back(std::move(entry));
    }
    return config;
}

std::optional<std::string> mutterConfigProblem(const MutterMonitorsConfig& config, const MutterDisplayState& state) {
    if (config.logicalMonitors.empty())
        return std::string("the new configuration turns every display off; keep at least one display on");
    int primaries = 0;
    std::set<std::string> named;
    std::optional<double> firstScale;
    for (const auto& logical : config.logicalMonitors) {
        if (logical.primary) ++primaries;
        if (logical.monitors.empty())
            return std::string("a display area of the new configuration shows no display; give each area a display");
        // The negated comparison refuses zero, negative scales and NaN, and isfinite refuses
        // infinity. This runs before the scale can become firstScale.
        if (!(logical.scale > 0) || !std::isfinite(logical.scale))
            return "the scale " + mutterScaleText(logical.scale) + " is not a scale; choose one the display offers";
        // Each area is measured against the first one, not its neighbour, so small differences
        // within the tolerance cannot add up along the list. Scales of 1, 1 and 2 fail at the
        // third area.
        if (state.globalScaleRequired && firstScale && !mutterScalesMatch(logical.scale, *firstScale))
            return std::string("GNOME uses one scale for every display in this session; choose the same scale for "
                               "all of them");
        if (!firstScale) firstScale = logical.scale;
        for (const auto& assignment : logical.monitors) {
            const auto* monitor = state.monitor(assignment.connector);
            if (!monitor)
                return "no display is connected at " + assignment.connector +
                       " any more; read the displays again and choose among those connected";
            // The set spans all areas, so a connector is caught whether it is repeated within one
            // area or placed in two.
            if (!named.insert(assignment.connector).second)
                return "the display at " + assignment.connector +
                       " is named twice in the new configuration; give each display one place";
            const auto* mode = monitor->mode(assignment.modeID);
            if (!mode)
                return "the display at " + assignment.connector + " does not offer the mode " + assignment.modeID +
                       "; choose one of the modes it lists";
            // An area has one scale, so each monitor sharing it must offer that scale in its own
            // assigned mode. A mode with an empty list supports nothing and is refused.
            bool supported = false;
            for (const double offered : mode->supportedScales)
                supported = supported || mutterScalesMatch(logical.scale, offered);
            if (!supported)
                return "the display at " + assignment.connector + " does not offer the scale " +
                       mutterScaleText(logical.scale) + " in the mode " + mode->id + "; choose one of " +
                       mutterOfferedScalesText(mode->supportedScales);
        }
    }
    // An unset layout mode passes, and so does naming the one the state already has. If the state
    // has none, any named mode counts as a change.
    if (config.layoutMode && config.layoutMode != state.layoutMode && !state.supportsChangingLayoutMode)
        return std::string("GNOME does not let the layout mode change in this session; keep the layout mode it uses");
    // The count is judged after the loop, so a fault in a particular area or display is reported
    // before a missing or repeated main display.
    if (primaries != 1)
        return primaries == 0 ? std::string("the new configuration has no main display; choose one")
                              : std::string("the new configuration has more than one main display; choose one");
    return std::nullopt;
}

} // namespace ulvo::platform
