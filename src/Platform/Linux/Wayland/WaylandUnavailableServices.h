#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Platform/GammaPlatform.h"
#include "Platform/GlobalHotKeyPlatform.h"
#include "Platform/MediaKeyPlatform.h"

namespace ulvo::platform {

// What the Wayland backend cannot do (yet), said plainly instead of pretended.

// Global key chords: a Wayland compositor lets no client grab keys for the whole desktop, so
// connect() is false and every grab is `unavailable`; the desktop's own shortcut settings must run
// the command instead.
class WaylandUnavailableGlobalHotKeyPlatform final : public GlobalHotKeyPlatform {
public:
    void setPressHandler(PressHandler handler) override;
    bool connect() override;
    KeyChordGrabOutcome grab(const KeyChord& chord) override;
    void releaseAll() override;
};

// The media keys, for the same reason: switched on they are `unavailable`, never `running`.
class WaylandUnavailableMediaKeyPlatform final : public MediaKeyPlatform {
public:
    void setPressHandler(PressHandler handler) override;
    bool requiresAsynchronousReconciliation() const override;
    MediaKeyTapStatus reconcile(bool enabled) override;
};

// Colour tables on a desktop that gives clients none (KDE's KWin): no display offers tables
// (capacity 0), a load is refused with `reason`, and nothing is ever sent.
class WithheldColorTablesGammaPlatform final : public GammaPlatform {
public:
    explicit WithheldColorTablesGammaPlatform(std::string reason) : reason_(std::move(reason)) {}

    std::uint32_t gammaTableCapacity(DisplayID display) override;
    std::int32_t setTransferTables(DisplayID display, std::span<const float> red, std::span<const float> green,
                                   std::span<const float> blue) override;
    GammaReadResult getTransferTables(DisplayID display, std::uint32_t capacity) override;
    // Nothing was loaded, so nothing is given back.
    void restoreCalibratedColour() override;
    std::string unavailableReason(DisplayID display) override;

private:
    std::string reason_;
};

} // namespace ulvo::platform
