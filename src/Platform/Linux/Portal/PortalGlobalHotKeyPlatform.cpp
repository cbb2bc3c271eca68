/*
 * Binds key chords and media keys as two separate owners on one shared PortalGlobalShortcuts. Each
 * change hands the portal the owner's complete list again, not a difference, and the ids in the
 * answer decide what counts as held. Presses come back as shortcut ids, which are translated into
 * a chord or a media key and passed to the press handler. Both classes clear their activation
 * handler before they unbind in the destructor, since that handler captures `this`.
 */
#include "Platform/Linux/Portal/PortalGlobalHotKeyPlatform.h"

#include <algorithm>
#include <utility>

#include "Platform/Linux/Portal/PortalShortcutTriggers.h"

namespace ulvo::platform {

namespace {

// The media keys bound through the portal: id, what it does, the key's xkbcommon name.
struct PortalMediaKeyRow {
    MediaKey key;
    bool brightness;
    const char* id;
    const char* description;
    const char* trigger;
};

// The ids tie a row to the portal's answers and activations, so each must be unique. The flag
// picks the group: asking for sound alone binds the three rows with false.
constexpr PortalMediaKeyRow portalMediaKeyRows[] = {
    {MediaKey::brightnessUp, true, "media-brightness-up", "Ulvo: brightness up on the display under the pointer",
     "XF86MonBrightnessUp"},
    {MediaKey::brightnessDown, true, "media-brightness-down", "Ulvo: brightness down on the display under the pointer",
     "XF86MonBrightnessDown"},
    {MediaKey::volumeUp, false, "media-volume-up", "Ulvo: monitor volume up", "XF86AudioRaiseVolume"},
    {MediaKey::volumeDown, false, "media-volume-down", "Ulvo: monitor volume down", "XF86AudioLowerVolume"},
    {MediaKey::mute, false, "media-mute", "Ulvo: monitor mute", "XF86AudioMute"},
};

bool portalGranted(const PortalShortcutsAnswer& answer, const std::string& id) {
    return std::any_of(answer.shortcuts.begin(), answer.shortcuts.end(),
                       [&](const PortalGrantedShortcut& shortcut) { return shortcut.id == id; });
}

} // namespace

PortalGlobalHotKeyPlatform::PortalGlobalHotKeyPlatform(std::shared_ptr<PortalGlobalShortcuts> portal)
    : portal_(std::move(portal)) {
    portal_->setActivationHandler(PortalShortcutOwner::hotKeys,
                                  [this](const std::string& shortcutID) { activated(shortcutID); });
}

PortalGlobalHotKeyPlatform::~PortalGlobalHotKeyPlatform() {
    portal_->setActivationHandler(PortalShortcutOwner::hotKeys, nullptr);
    releaseAll();
}

void PortalGlobalHotKeyPlatform::setPressHandler(PressHandler handler) {
    pressHandler_.set(std::move(handler));
}

bool PortalGlobalHotKeyPlatform::connect() {
    return portal_->connect().done();
}

std::vector<PortalShortcut> PortalGlobalHotKeyPlatform::shortcutsOf(
    const std::map<std::string, KeyChord>& chords) const {
    std::vector<PortalShortcut> shortcuts;
    // Walks order_ rather than the map, which would sort by id. Ids in order_ that are missing
    // from `chords`, such as one refused earlier, are skipped.
    for (const auto& id : order_) {
        const auto chord = chords.find(id);
        if (chord == chords.end()) continue;
        // A chord without a preferred trigger is still sent, with an empty one.
        const auto trigger = portalPreferredTrigger(chord->second).value_or("");
        shortcuts.push_back(
            {id, "Ulvo: " + PortalGlobalShortcuts::readableTrigger(trigger), trigger, chord->second, std::nullopt});
    }
    return shortcuts;
}

KeyChordGrabOutcome PortalGlobalHotKeyPlatform::grab(const KeyChord& chord) {
    const auto id = portalShortcutID(chord);
    if (!id) return KeyChordGrabOutcome::notOnKeyboard;
    std::map<std::string, KeyChord> wanted;
    {
        std::lock_guard lock(mutex_);
        if (held_.contains(*id)) return KeyChordGrabOutcome::grabbed;
        // Works on a copy, because the portal call below can take long and must not run under
        // mutex_: activated() needs that lock for presses meanwhile. held_ changes only once the
        // answer is known.
        wanted = held_;
        if (std::find(order_.begin(), order_.end(), *id) == order_.end()) order_.push_back(*id);
        asked_ = true;
    }
    wanted.emplace(*id, chord);
    const auto answer = portal_->bind(PortalShortcutOwner::hotKeys, shortcutsOf(wanted));
    if (answer.done()) {
        // The portal binds what it can; a chord it left out is not ours.
        std::lock_guard lock(mutex_);
        for (auto entry = wanted.begin(); entry != wanted.end();)
            entry = portalGranted(answer, entry->first) ? std::next(entry) : wanted.erase(entry);
        // The answer covers the whole list, so a chord held before that the portal no longer
        // grants is dropped here as well. With A held and B asked for, an answer naming only A
        // keeps A and reports B as held elsewhere.
        held_ = wanted;
        return held_.contains(*id) ? KeyChordGrabOutcome::grabbed : KeyChordGrabOutcome::heldElsewhere;
    }
    // A refused binding took the chords bound before with it: they are bound again without this
    // one. A portal that cannot be reached or does not answer is not asked again now.
    std::map<std::string, KeyChord> before;
    {
        std::lock_guard lock(mutex_);
        before = held_;
        // Until a new binding succeeds nothing counts as held, so activated() ignores presses. If
        // binding again fails too, held_ stays empty.
        held_.clear();
    }
    if (answer.outcome == PortalShortcutsOutcome::declined) {
        const auto again = portal_->bind(PortalShortcutOwner::hotKeys, shortcutsOf(before));
        if (again.done()) {
            std::lock_guard lock(mutex_);
            for (auto entry = before.begin(); entry != before.end();)
                entry = portalGranted(again, entry->first) ? std::next(entry) : before.erase(entry);
            held_ = before;
        }
        return KeyChordGrabOutcome::heldElsewhere;
    }
    return KeyChordGrabOutcome::unavailable;
}

void PortalGlobalHotKeyPlatform::releaseAll() {
    bool held = false;
    {
        std::lock_guard lock(mutex_);
        // asked_ matters when held_ is empty after a failed grab: the portal is still told to
        // unbind. With neither set, the round trip is saved.
        held = !held_.empty() || asked_;
        held_.clear();
        order_.clear();
        asked_ = false;
    }
    if (held) portal_->bind(PortalShortcutOwner::hotKeys, {});
}

void PortalGlobalHotKeyPlatform::activated(const std::string& shortcutID) {
    KeyChord chord;
    {
        std::lock_guard lock(mutex_);
        const auto found = held_.find(shortcutID);
        if (found == held_.end()) return;
        // The chord is copied so that the handler runs without mutex_ and may call back into this
        // object.
        chord = found->second;
    }
    pressHandler_.call(chord);
}

PortalMediaKeyPlatform::PortalMediaKeyPlatform(std::shared_ptr<PortalGlobalShortcuts> portal)
    : portal_(std::move(portal)) {
    portal_->setActivationHandler(PortalShortcutOwner::mediaKeys, [this](const std::string& shortcutID) {
        for (const auto& row : portalMediaKeyRows) {
            // The desktop gave the key to Ulvo: a press the handler does not take goes nowhere.
            if (shortcutID == row.id) (void)pressHandler_.call(row.key);
        }
    });
}

PortalMediaKeyPlatform::~PortalMediaKeyPlatform() {
    portal_->setActivationHandler(PortalShortcutOwner::mediaKeys, nullptr);
    reconcileGroups({});
}

void PortalMediaKeyPlatform::setPressHandler(PressHandler handler) {
    pressHandler_.set(std::move(handler));
}

bool PortalMediaKeyPlatform::requiresAsynchronousReconciliation() const {
    return true;
}

MediaKeyTapStatus PortalMediaKeyPlatform::reconcile(bool enabled) {
    return reconcileGroups({enabled, enabled});
}

MediaKeyTapStatus PortalMediaKeyPlatform::reconcileGroups(MediaKeyGroups wanted) {
    // Held across the portal calls, so two reconciliations cannot interleave and holding_ matches
    // the last binding made.
    std::lock_guard lock(mutex_);
    if (!wanted.any()) {
        if (holding_) portal_->bind(PortalShortcutOwner::mediaKeys, {});
        holding_ = false;
        return MediaKeyTapStatus::off;
    }
    if (!portal_->connect().done()) {
        // The earlier binding is withdrawn even though the portal failed to answer, so that these
        // keys are not part of a later binding.
        if (holding_) portal_->bind(PortalShortcutOwner::mediaKeys, {});
        holding_ = false;
        return MediaKeyTapStatus::unavailable;
    }
    std::vector<PortalShortcut> shortcuts;
    for (const auto& row : portalMediaKeyRows) {
        if (row.brightness ? wanted.brightness : wanted.sound)
            shortcuts.push_back({row.id, row.description, row.trigger, std::nullopt, row.key});
    }
    const auto answer = portal_->bind(PortalShortcutOwner::mediaKeys, shortcuts);
    // Checks each id asked for, since a successful answer may name fewer: four of five keys
    // granted is not running.
    const bool all = answer.done() && std::all_of(shortcuts.begin(), shortcuts.end(), [&](const PortalShortcut& key) {
                         return portalGranted(answer, key.id);
                     });
    if (all) {
        holding_ = true;
        return MediaKeyTapStatus::running;
    }
    // Part of the keys is no take-over: nothing is kept.
    if (answer.done()) portal_->bind(PortalShortcutOwner::mediaKeys, {});
    holding_ = false;
    // A done answer at this point means that only part of the keys was granted, which counts as
    // kept by the desktop just like a refusal. Other outcomes are unavailable.
    return answer.done() || answer.outcome == PortalShortcutsOutcome::declined ? MediaKeyTapStatus::keptByDesktop
                                                                               : MediaKeyTapStatus::unavailable;
}

} // namespace ulvo::platform
