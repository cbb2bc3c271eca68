/*
 * Translates between the display state GNOME reports and the backend's own snapshot and desired
 * configuration, working on its arguments alone. A reading goes through gnomeSnapshotFromState,
 * which numbers the modes by a hash of their names and stamps the whole with a generation. A
 * change goes through gnomeConfigurationPlan, which starts from the current state, lays the wanted
 * outputs over it, settles one main display, shifts the layout to 0, 0 and gathers mirrored
 * monitors. The two directions meet in the mode numbers and the connectors' display IDs: by these
 * a mode or display of an earlier snapshot is found again in a later state.
 */
#include "Platform/Linux/Gnome/GnomeLayout.h"

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

#include "Foundation/FixedPointText.h"
#include "Platform/Shared/Edid.h"
#include "Platform/Linux/Gnome/MutterDrmConnector.h"
#include "Platform/Linux/Gnome/GnomeProblemTexts.h"
#include "Platform/PlatformErrors.h"

namespace ulvo::platform {

namespace {

constexpr std::uint32_t gnomeFnv32Offset = 2166136261u;
constexpr std::uint32_t gnomeFnv32Prime = 16777619u;

// FNV-1a in 32 bits: each byte is mixed in before the multiplication, which wraps modulo 2^32.
// Passing an earlier result as `hash` continues it, so "b" hashed onto the hash of "a" equals the
// hash of "ab"; the generation digest chains its parts this way. The bytes are read as unsigned so
// that text beyond ASCII hashes alike where char is signed.
std::uint32_t gnomeFnv32(std::string_view text, std::uint32_t hash = gnomeFnv32Offset) {
    for (const unsigned char byte : text) {
        hash ^= byte;
        hash *= gnomeFnv32Prime;
    }
    return hash;
}

// Scales are compared and written as GNOME rounds them (it sends doubles such as 1.7475...).
std::string gnomeScaleText(double scale) {
    return fixedPointText(scale, 6);
}

SnapshotMode gnomeSnapshotMode(const MutterMonitorMode& mode) {
    SnapshotMode entry;
    // Only a number made from the mode's name is set here, not the name itself.
    // ApplyMonitorsConfig needs the name, so gnomeModeFor later converts each of the monitor's
    // modes again to find the one that was meant.
    entry.number = gnomeModeNumber(mode.id);
    entry.pixelWidth = mode.width;
    entry.pixelHeight = mode.height;
    entry.refreshRate = mode.refreshRate;
    entry.preferred = mode.isPreferred;
    entry.interlaced = mode.isInterlaced;
    // GNOME refuses a mode at a scale it does not list for it.
    entry.supportedScales = mode.supportedScales;
    return entry;
}

// The mode of `monitor` that `wanted` (a mode of an earlier snapshot) stands for: the same in every
// field, else the same number, size and refresh (its flags may have changed meanwhile).
const MutterMonitorMode* gnomeModeFor(const MutterMonitor& monitor, const SnapshotMode& wanted) {
    // The whole list is searched for an exact match before the looser one is tried, so that a mode
    // differing only in a flag cannot win by being listed earlier.
    for (const auto& mode : monitor.modes)
        if (gnomeSnapshotMode(mode) == wanted) return &mode;
    for (const auto& mode : monitor.modes) {
        const auto entry = gnomeSnapshotMode(mode);
        // Two names can share a 31-bit number, so size and refresh must agree too. The refresh
        // rates are compared without tolerance.
        if (entry.number == wanted.number && entry.pixelWidth == wanted.pixelWidth &&
            entry.pixelHeight == wanted.pixelHeight && entry.refreshRate == wanted.refreshRate)
            return &mode;
    }
    return nullptr;
}

// One monitor as it shall be, before monitors are gathered into logical monitors.
struct GnomePlannedMonitor {
    std::string connector;
    bool enabled = false;
    // Empty while the monitor is off in GNOME's state and no mode has been chosen yet;
    // gnomeConfigurationPlan takes that as the sign to pick one when the monitor is turned on.
    std::string modeID;
    // Wider than the 32 bits a logical monitor's place takes in the end, so that subtracting the
    // layout's corner cannot overflow for 32-bit places: 2147483647 - (-2147483648) = 4294967295
    // still fits here and can then be refused.
    std::int64_t x = 0;
    std::int64_t y = 0;
    double scale = 1;
    MutterTransform transform = MutterTransform::normal;
    bool primary = false;
};

} // namespace

std::int32_t gnomeModeNumber(const std::string& modeID) {
    // The mask clears the top bit so that the result is not negative: a hash of 0x80000005 becomes
    // 5. Hashes of 0 and 0x80000000 would both leave 0, which is replaced by 1.
    const auto number = static_cast<std::int32_t>(gnomeFnv32(modeID) & 0x7fffffffu);
    return number == 0 ? 1 : number;
}

std::uint64_t gnomeConfigurationGeneration(const MutterDisplayState& state) {
    // In a fixed order, so that the same configuration listed otherwise has the same number.
    std::vector<std::string> parts;
    for (const auto& monitor : state.monitors) {
        const auto* current = monitor.currentMode();
        parts.push_back("m " + monitor.spec.connector + " " + (current ? current->id : std::string("-")));
    }
    for (const auto& logical : state.logicalMonitors) {
        std::string part = "l " + std::to_string(logical.x) + " " + std::to_string(logical.y) + " " +
                           gnomeScaleText(logical.scale) + " " + std::to_string(rawValue(logical.transform)) +
                           (logical.primary ? " p" : " -");
        std::vector<std::string> connectors;
        for (const auto& spec : logical.monitors) connectors.push_back(spec.connector);
        // Sorted inside the logical monitor as well, because sorting the finished parts cannot
        // undo a different order within one of them: mirrored DP-1 and HDMI-1 give the same text
        // whichever is listed first.
        std::sort(connectors.begin(), connectors.end());
        for (const auto& connector : connectors) part += " " + connector;
        parts.push_back(std::move(part));
    }
    std::sort(parts.begin(), parts.end());
    parts.push_back("layout " + std::to_string(state.layoutMode ? rawValue(*state.layoutMode) : 0u));
    std::uint32_t digest = gnomeFnv32Offset;
    // The line break closes each part, so that text moving from the end of one part to the start
    // of the next still changes the digest.
    for (const auto& part : parts) digest = gnomeFnv32(part + "\n", digest);
    // The serial is widened before the shift, or its bits would be lost: serial 5 with digest
    // 0x1234 gives 0x0000000500001234.
    return (std::uint64_t{state.serial} << 32) | digest;
}

namespace {

// Whether `edid` names its monitor (a name descriptor of its own).
bool gnomeEdidNamesMonitor(const std::vector<std::uint8_t>& edid) {
    if (edid.empty()) return false;
    // An EDID that cannot be parsed counts as naming nothing, which lets GNOME's display name be
    // used instead.
    const auto info = parseEdid(edid);
    return info && info->monitorName.has_value();
}

} // namespace

std::optional<std::string> gnomeMonitorName(const MutterDisplayState& state, const MutterMonitor& monitor,
                                            const std::vector<std::uint8_t>& edid) {
    // The EDID's own name, and "Built-in Display" for a panel, as on every other desktop.
    if (monitor.isBuiltin || monitor.displayName.empty() || gnomeEdidNamesMonitor(edid)) return std::nullopt;
    // GNOME names a monitor it knows little of by its vendor alone ("MetaVendor" for every virtual
    // monitor): where another monitor has the same name, its serial tells them apart; without one
    // the connector's name is the only one that does.
    const auto shared = std::count_if(state.monitors.begin(), state.monitors.end(), [&](const MutterMonitor& other) {
        return other.displayName == monitor.displayName;
    });
    // The count includes `monitor` itself, which must be one of the state's, so 1 means that no
    // other has the name. Two monitors called "MetaVendor" with serials 0x1 and 0x2 count 2 and
    // become "MetaVendor 0x1" and "MetaVendor 0x2".
    if (shared == 1) return monitor.displayName;
    if (monitor.spec.serial.empty()) return std::nullopt;
    return monitor.displayName + " " + monitor.spec.serial;
}

DisplayConfigurationSnapshot gnomeSnapshotFromState(const MutterDisplayState& state,
                                                    const std::vector<DrmConnector>& drmConnectors, bool applyAllowed) {
    DisplayConfigurationSnapshot snapshot;
    if (!applyAllowed) snapshot.readOnlyReason = std::string(GnomeProblemTexts::changesNotAllowed);
    // A configuration applied for the session only goes back to monitors.xml at the next login.
    snapshot.storesConfigurations = true;
    // GNOME refuses an arrangement that leaves a display apart from the others; such a refusal
    // comes back as MutterCallOutcome::notAdjacent.
    snapshot.layoutMustTouch = true;
    snapshot.generation = gnomeConfigurationGeneration(state);
    for (const auto& monitor : state.monitors) {
        SnapshotOutput output;
        output.connector = monitor.spec.connector;
        // gnomeConfigurationPlan derives the ID from the connector in the same way to find the
        // monitor again, so both places have to change together.
        output.display = connectorDisplayID(output.connector);
        output.identity.vendor = monitor.spec.vendor;
        output.identity.product = monitor.spec.product;
        output.identity.serial = monitor.spec.serial;
        // Without a matching kernel connector the EDID stays as it was created. This has to come
        // before gnomeMonitorName below, which decides by the EDID whether GNOME's name is needed.
        if (const auto drm = drmConnectorForMutterMonitor(monitor.spec, drmConnectors))
            output.identity.edid = drm->edid;
        output.builtin = monitor.isBuiltin;
        output.name = gnomeMonitorName(state, monitor, output.identity.edid);
        // Laid out in the monitors' own pixels (GNOME without framebuffer scaling), a scaled monitor
        // takes as much room as unscaled, while what it shows is its pixels divided by its scale.
        output.layoutInPixels = state.layoutMode == MutterLayoutMode::physical;
        for (std::size_t index = 0; index < monitor.modes.size(); ++index) {
            output.modes.push_back(gnomeSnapshotMode(monitor.modes[index]));
            // The index is valid in the snapshot's list because every mode is pushed in GNOME's
            // order and none is skipped. If several are marked current, the first counts.
            if (monitor.modes[index].isCurrent && !output.currentMode) output.currentMode = index;
        }
        if (const auto* logical = state.logicalMonitorOf(monitor.spec.connector)) {
            // Being on takes both a logical monitor and a current mode, the same test
            // gnomeConfigurationPlan makes. A monitor in no logical monitor keeps the defaults for
            // its place, scale and rotation.
            output.enabled = output.currentMode.has_value();
            output.primary = logical->primary;
            output.x = logical->x;
            output.y = logical->y;
            output.scale = logical->scale;
            output.transform = static_cast<std::int32_t>(rawValue(logical->transform));
        }
        snapshot.outputs.push_back(std::move(output));
    }
    return snapshot;
}

GnomeConfigurationPlan gnomeConfigurationPlan(const DesiredDisplayConfiguration& desired,
                                              const MutterDisplayState& state) {
    GnomeConfigurationPlan plan;
    // Each refusal returns with `config` still empty, since that is set only after the last check.
    const auto refuse = [&](std::string problem) {
        plan.error = DisplayErrorCode::illegalArgument;
        plan.problem = std::move(problem);
        return plan;
    };

    std::vector<GnomePlannedMonitor> planned;
    // ApplyMonitorsConfig takes the whole layout and turns off a monitor that is left out, so the
    // plan begins with every monitor as it is now and not only with those `desired` names.
    for (const auto& monitor : state.monitors) {
        GnomePlannedMonitor entry;
        entry.connector = monitor.spec.connector;
        const auto* logical = state.logicalMonitorOf(entry.connector);
        const auto* current = monitor.currentMode();
        if (logical && current) {
            entry.enabled = true;
            entry.modeID = current->id;
            entry.x = logical->x;
            entry.y = logical->y;
            entry.scale = logical->scale;
            entry.transform = logical->transform;
            entry.primary = logical->primary;
        }
        planned.push_back(std::move(entry));
    }

    // Points into `planned`, as `enabled` and `main` do further down; the vector must not grow or
    // be reordered from here on.
    GnomePlannedMonitor* newPrimary = nullptr;
    for (const auto& wanted : desired.outputs) {
        const auto found = std::find_if(planned.begin(), planned.end(), [&](const GnomePlannedMonitor& entry) {
            return connectorDisplayID(entry.connector) == wanted.display;
        });
        if (found == planned.end())
            return refuse("a display of the new configuration is no longer connected, so nothing was changed; read "
                          "the displays again and choose among those connected");
        const auto& monitor = *state.monitor(found->connector);
        found->enabled = wanted.enabled;
        // Nothing else asked of an output that is turned off is looked at, so an outdated mode
        // cannot cause a refusal. Its primary flag may remain, without effect, because the main
        // display is sought among the enabled ones only.
        if (!wanted.enabled) continue;
        // A monitor that is on and wanted without a mode passes both branches and keeps its
        // present mode.
        if (wanted.mode) {
            const auto* mode = gnomeModeFor(monitor, *wanted.mode);
            if (!mode)
                return refuse("the display at " + found->connector + " does not offer the mode " +
                              std::to_string(wanted.mode->pixelWidth) + "x" + std::to_string(wanted.mode->pixelHeight) +
                              ", so nothing was changed; choose one of the modes it lists");
            found->modeID = mode->id;
        } else if (found->modeID.empty()) {
            // Turned on without a mode: the one it prefers, else its first.
            const auto* mode = monitor.preferredMode();
            if (!mode && !monitor.modes.empty()) mode = &monitor.modes.front();
            if (!mode)
                return refuse("the display at " + found->connector +
                              " offers no mode, so it cannot be turned on; check its cable");
            found->modeID = mode->id;
        }
        // Has to come before the conversion below, whose result is dereferenced without a test; a
        // negative value would also become a huge one in the cast.
        if (wanted.transform < 0 || wanted.transform >= displayTransformCount)
            return refuse("the rotation asked for the display at " + found->connector +
                          " is not one GNOME knows, so nothing was changed; choose 0, 90, 180 or 270 degrees");
        found->x = wanted.x;
        found->y = wanted.y;
        found->scale = wanted.scale;
        found->transform = *mutterTransformFromRawValue(static_cast<std::uint32_t>(wanted.transform));
        // While this loop runs, a set `primary` flag still means main in GNOME's state, as nothing
        // here sets one. With DP-1 main now and both DP-1 and HDMI-1 wanted as main, HDMI-1 wins
        // in either order: it replaces DP-1 when it comes second and is not replaced when it comes
        // first.
        if (!wanted.primary) {
            found->primary = false;
        } else if (!newPrimary || (newPrimary->primary && !found->primary)) {
            // Where several are named main, the one that was not main before is the change.
            newPrimary = &*found;
        }
    }
    // Where no output is named main, GNOME's flags stand, apart from those cleared above for
    // outputs wanted as not main.
    if (newPrimary)
        for (auto& entry : planned) entry.primary = &entry == newPrimary;

    std::vector<GnomePlannedMonitor*> enabled;
    for (auto& entry : planned)
        if (entry.enabled) enabled.push_back(&entry);
    if (enabled.empty())
        return refuse("the new configuration turns every display off, so nothing was changed; keep at least one "
                      "display on");

    // Exactly one main display.
    GnomePlannedMonitor* main = nullptr;
    // Monitors that mirror each other on GNOME's primary logical monitor all carry its flag, so
    // more than one can be set here; the first is taken.
    for (auto* entry : enabled)
        if (entry->primary && !main) main = entry;
    if (!main) {
        const auto origin = std::find_if(enabled.begin(), enabled.end(), [](const GnomePlannedMonitor* entry) {
            return entry->x == 0 && entry->y == 0;
        });
        // The height is compared first: of displays at 1920, 0 and 0, 1080 the former is chosen,
        // although it lies further right.
        main = origin != enabled.end()
                   ? *origin
                   : *std::min_element(enabled.begin(), enabled.end(), [](const auto* a, const auto* b) {
                         return std::tie(a->y, a->x) < std::tie(b->y, b->x);
                     });
    }

    // GNOME's layout starts at 0, 0.
    std::int64_t left = std::numeric_limits<std::int64_t>::max();
    std::int64_t top = std::numeric_limits<std::int64_t>::max();
    // At least one display is on here, so both values end as real coordinates. Displays at x -1920
    // and 0 give a left of -1920 and move to 0 and 1920.
    for (const auto* entry : enabled) {
        left = std::min(left, entry->x);
        top = std::min(top, entry->y);
    }

    MutterMonitorsConfig config;
    // GNOME compares this serial with its own and refuses the call if its monitors have changed
    // since the state was read.
    config.serial = state.serial;
    for (const auto* entry : enabled) {
        const auto x = entry->x - left;
        const auto y = entry->y - top;
        // Only the upper bound needs a test before the narrowing below, since subtracting the
        // smallest coordinate leaves nothing negative.
        if (x > std::numeric_limits<std::int32_t>::max() || y > std::numeric_limits<std::int32_t>::max())
            return refuse("the display at " + entry->connector +
                          " is placed too far from the others, so nothing was changed; place it against an edge of "
                          "another display");
        const auto shares = std::find_if(config.logicalMonitors.begin(), config.logicalMonitors.end(),
                                         [&](const MutterLogicalMonitorConfig& logical) {
                                             return logical.x == x && logical.y == y &&
                                                    logical.transform == entry->transform &&
                                                    gnomeScaleText(logical.scale) == gnomeScaleText(entry->scale);
                                         });
        if (shares != config.logicalMonitors.end()) {
            shares->monitors.push_back({entry->connector, entry->modeID});
            // The main display may join a logical monitor that another one opened, so the flag is
            // added to what is there and never taken away.
            shares->primary = shares->primary || entry == main;
            continue;
        }
        config.logicalMonitors.push_back({static_cast<std::int32_t>(x),
                                          static_cast<std::int32_t>(y),
                                          entry->scale,
                                          entry->transform,
                                          entry == main,
                                          {{entry->connector, entry->modeID}}});
    }
    // Checks the finished configuration as a whole, against the same state it was built from; the
    // sentence it gives becomes the refusal.
    if (auto problem = mutterConfigProblem(config, state)) return refuse(std::move(*problem));
    plan.config = std::move(config);
    return plan;
}

std::int32_t gnomeDisplayError(MutterCallOutcome outcome) {
    // There is no default case, so a compiler can warn about an outcome added without a code; the
    // return after the switch covers values outside the enumeration.
    switch (outcome) {
    case MutterCallOutcome::done: return DisplayErrorCode::success;
    case MutterCallOutcome::notAllowed:
        // GNOME refuses every change from other programs in this session.
        return DisplayErrorCode::notImplemented;
    case MutterCallOutcome::staleConfiguration:
    case MutterCallOutcome::noAnswer: return DisplayErrorCode::cannotComplete;
    // The same code gnomeConfigurationPlan gives for its own refusals, so a configuration GNOME
    // rejects and one stopped beforehand look alike to the caller, apart from the text.
    case MutterCallOutcome::notAdjacent:
    case MutterCallOutcome::invalidMode:
    case MutterCallOutcome::refused: return DisplayErrorCode::illegalArgument;
    case MutterCallOutcome::serviceMissing:
    case MutterCallOutcome::serviceGone:
    case MutterCallOutcome::busUnreachable: return DisplayErrorCode::invalidConnection;
    case MutterCallOutcome::unreadableAnswer: return DisplayErrorCode::failure;
    }
    return DisplayErrorCode::failure;
}

} // namespace ulvo::platform
