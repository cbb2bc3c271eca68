#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "Platform/ColorTableRestoration.h"
#include "Platform/GammaPlatform.h"
#include "Platform/Linux/Wayland/WaylandOutputConnection.h"
#include "Platform/Linux/Wayland/WaylandSharedConnection.h"

namespace ulvo::platform {

// Colour tables through the compositor's gamma control (zwlr_gamma_control_manager_v1), over the
// connection the displays go over where it is given one (a command that reads both connects
// once), else over one of its own, opened at the first call (a process that never asks, such as a
// listing command, never opens it); either is opened again after it was lost.
//
// A display is the active head of the same number (WaylandLayout.h); its tables are those of the
// compositor's output of the head's name. Loaded tables of any length are resampled to the
// output's size as 16-bit entries (as on X11) and sent to the compositor in a sealed memory file.
//
// The compositor gives an output its own tables back when the control object goes away, as the
// platform the program was designed for does when an application ends: this object keeps a
// control for every output it loaded tables into for as long as it lives (so the process that
// owns it, the interface, owns them), and its end, or restoreCalibratedColour(), destroys them,
// also where the displays keep the connection.
// A later load makes a new control. Outputs it never loaded are not held, so that other programs
// (a night-light tool) can still use them.
//
// Software colour is unavailable for a display, its capacity 0 and every load and read
// DisplayErrorCode::notImplemented, when the compositor offers no gamma control ("the compositor
// offers no colour-table control") or refuses one for the output (an output without gamma, such
// as a headless one, or one another program holds). unavailableReason() says which, in words.
// A display that is not active: capacity 0, illegalArgument. A lost connection: invalidConnection.
// Bad tables (validateGammaTransferTables) are refused before anything is sent.
//
// Thread-safe: each call holds the connection (WaylandSharedConnection::Use) for its length.
class WaylandGammaPlatform final : public GammaPlatform {
public:
    // Over the connection the displays go over (WaylandDisplayPlatform::connection).
    explicit WaylandGammaPlatform(std::shared_ptr<WaylandSharedConnection> connection);
    // Over a connection of its own to the compositor at `socketPath`.
    explicit WaylandGammaPlatform(std::string socketPath, WaylandClientLibraryLoader loadLibrary = {});
    // Destroys the controls: the compositor gives every output this object changed its own tables back.
    ~WaylandGammaPlatform() override;
    WaylandGammaPlatform(const WaylandGammaPlatform&) = delete;
    WaylandGammaPlatform& operator=(const WaylandGammaPlatform&) = delete;

    std::uint32_t gammaTableCapacity(DisplayID display) override;
    std::int32_t setTransferTables(DisplayID display, std::span<const float> red, std::span<const float> green,
                                   std::span<const float> blue) override;
    // The compositor lets no client read an output's tables: this gives what this object last
    // loaded into the display and the compositor still shows, else the identity ramp, which is
    // what an output shows while no client holds its control.
    GammaReadResult getTransferTables(DisplayID display, std::uint32_t capacity) override;
    // Destroys every control; the compositor gives those outputs their own tables back.
    void restoreCalibratedColour() override;

    // Why software colour is unavailable for `display`, in a sentence for the user; empty when it
    // is available (or the display is not active). Asks the compositor.
    std::string unavailableReason(DisplayID display) override;

    // Destroys every control, as restoreCalibratedColour() does, and refuses every later load
    // (cannotComplete), so that nothing tints an output after the owner's end; the names of the
    // outputs the compositor gave their tables back.
    std::vector<std::string> finish();

private:
    struct Lookup;
    static Lookup find(WaylandSharedConnection::Use& use, DisplayID display);

    const std::shared_ptr<WaylandSharedConnection> connection_;
    // Set under the connection's use.
    bool finished_ = false;
};

// What giving colour tables back means on Wayland: nothing to record. The compositor gives an
// output its own tables back by itself when the control that changed them goes away, also when
// the process ends unexpectedly, so no run can leave tables behind for the next to give back.
// keepRecord() therefore writes no file and reports nothing; giveBack() destroys the controls
// (WaylandGammaPlatform::finish) and reports those outputs as restored.
class WaylandColorTableRestoration final : public ColorTableRestoration {
public:
    explicit WaylandColorTableRestoration(std::shared_ptr<WaylandGammaPlatform> gamma);
    ColorTableRestorationReport keepRecord(const std::filesystem::path& folder, const std::string& ownerName) override;
    ColorTableRestorationReport giveBack() override;

private:
    std::shared_ptr<WaylandGammaPlatform> gamma_;
};

} // namespace ulvo::platform
