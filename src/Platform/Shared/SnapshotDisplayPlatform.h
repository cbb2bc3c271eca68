#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "Platform/DisplayConfigurationBackend.h"
#include "Platform/DisplayModeRestoration.h"
#include "Platform/DisplayPlatform.h"
#include "Platform/Shared/DisplayModeKeeper.h"
#include "Platform/Shared/DisplayArrangement.h"
#include "Platform/Shared/DisplayConnection.h"
#include "Platform/Shared/DisplayConfigurationTable.h"
#include "Platform/Shared/NoticeRegistry.h"
#include "Platform/Shared/SnapshotDisplayList.h"

namespace ulvo::platform {

// DisplayPlatform over any DisplayConfigurationBackend: every question is answered from a
// snapshot read for it, a mode switch or an origin configuration becomes one desired
// configuration that names the displays it changes (so that what another program changes
// meanwhile stays), and reconfiguration notices come from comparing snapshots (or from the backend's own
// account of its reconfigurations, where it keeps one). Thread-safe: calls may come from any
// thread; changes through this object are applied one at a time.
//
// Further:
// - the UUID is the one the desktop keeps, else derived from the EDID and the connector
//   (StableDisplayUUID.h);
// - a screen is named as the desktop names it, else by its EDID (EdidInfo::displayName), else
//   "Built-in Display" for a built-in panel, else by its connector;
// - a change is refused with notImplemented, and the backend's reason, where the desktop only
//   describes its outputs; a configuration overtaken by another change is made once more from a
//   fresh snapshot, and fails with the backend's answer when that is overtaken too;
// - reconfiguration notices: a look compares the snapshot with the one last delivered; each
//   reconfiguration is told as a beginConfiguration notice for every display it touched, then
//   the flags of each. With the backend's watch running, every change the desktop announces is
//   looked at at once.
class SnapshotDisplayPlatform : public DisplayPlatform {
public:
    explicit SnapshotDisplayPlatform(std::shared_ptr<DisplayConfigurationBackend> backend);
    // Stops the backend's watch.
    ~SnapshotDisplayPlatform() override;
    SnapshotDisplayPlatform(const SnapshotDisplayPlatform&) = delete;
    SnapshotDisplayPlatform& operator=(const SnapshotDisplayPlatform&) = delete;

    std::shared_ptr<void> holdReadings() override;
    DisplayListResult activeDisplayList() override;
    std::uint32_t vendorNumber(DisplayID display) override;
    std::uint32_t modelNumber(DisplayID display) override;
    std::uint32_t serialNumber(DisplayID display) override;
    bool isMain(DisplayID display) override;
    bool isBuiltin(DisplayID display) override;
    PlatformRect bounds(DisplayID display) override;
    std::optional<std::string> displayUUID(DisplayID display) override;
    std::optional<std::string> colorSpaceName(DisplayID display) override;
    std::optional<std::string> connectorName(DisplayID display) override;
    std::optional<std::string> serialTextWithoutEdid(DisplayID display) override;

    std::optional<DisplayMode> currentMode(DisplayID display) override;
    std::optional<std::vector<DisplayMode>> allModes(DisplayID display,
                                                     bool includeDuplicateLowResolutionModes) override;
    std::int32_t setMode(DisplayID display, const DisplayMode& mode) override;

    std::int32_t beginConfiguration(DisplayConfigurationRef* configuration) override;
    std::int32_t configureOrigin(DisplayConfigurationRef configuration, DisplayID display, std::int32_t x,
                                 std::int32_t y) override;
    std::int32_t completeConfiguration(DisplayConfigurationRef configuration, DisplayConfigureOption option) override;
    std::int32_t cancelConfiguration(DisplayConfigurationRef configuration) override;
    // Applies the configuration as it is now permanently, where the desktop stores configurations
    // and the last change through this object was for the session, unless the desktop's
    // configuration has moved on from what that change left (another program's change is its own).
    // While a display shows a mode this object switched (and gives back when it ends), the desktop
    // would store that mode for every login: the configuration is then kept for the session and
    // stored when the modes go back (giveModesBack). The same holds for a configuration completed
    // permanently.
    std::int32_t keepAppliedConfiguration() override;
    std::string lastConfigurationProblem() const override;

    std::vector<ScreenDescription> screens() override;
    std::optional<PlatformPoint> cursorLocation() override;

    ReconfigurationRegistration registerReconfigurationCallback(ReconfigurationCallback callback) override;
    std::int32_t removeReconfigurationCallback(ReconfigurationCallbackToken token) override;
    void checkForReconfiguration() override;
    bool startReconfigurationWatcher() override;
    void stopReconfigurationWatcher() override;

    // Where an active display is plugged in, with the identity the display list reports, for the
    // I2C stand-in; nothing for a display that is not active.
    std::optional<DisplayConnection> connection(DisplayID display);

    // The record of the modes this object switched (DisplayModeRestoration): from this call on,
    // every mode switch is recorded at `recordPath` first; what a record left there holds is given
    // back at once.
    RestorationReport keepModeRecord(const std::filesystem::path& recordPath);
    // Gives back every mode this object switched, and refuses every later switch; then stores, as
    // it shows with the modes given back, a configuration kept meanwhile, unless another program has
    // changed the configuration since.
    RestorationReport giveModesBack();

protected:
    // True while the configuration is pending.
    bool isPendingConfiguration(DisplayConfigurationRef configuration) const;

private:
    // A configuration to apply, or a DisplayErrorCode that refuses the change.
    using Plan = std::variant<DesiredDisplayConfiguration, std::int32_t>;
    std::int32_t applyChange(const std::function<Plan(const DisplayConfigurationSnapshot&)>& makePlan);
    std::optional<DisplayConfigurationSnapshot> currentSnapshot();
    // The backend's reading, or the one held by the calling thread (see holdReadings).
    DisplaySnapshotReading reading();
    // Drops a held reading: the next question reads afresh.
    void forgetHeldReading();
    std::vector<DisplayReconfiguration> reconfigurationsBetween(const DisplayConfigurationSnapshot& before,
                                                                const DisplayConfigurationSnapshot& after);
    void setLastProblem(std::string problem);
    // Why no change can be made from `reading`: its error, or notImplemented where the desktop lets
    // nothing be changed, with the words kept as the last problem; success where it can be.
    std::int32_t changeRefusal(const DisplaySnapshotReading& reading);
    // Switches the output on `connector` to its listed mode that is `mode`, at the mode's scale
    // where it has one (OutputModeAccess::switchTo), without recording it.
    bool switchOutputTo(const std::string& connector, const RecordedDisplayMode& mode);
    // Whether a display shows a mode this object switched and is to give back. Asked outside
    // applyMutex_: giving modes back switches them under the mode keeper's lock.
    bool showsModesToGiveBack();
    // keepAppliedConfiguration's work, under applyMutex_; with `modesToGiveBack` the keep waits for
    // the modes to go back.
    std::int32_t keepShownConfigurationLocked(bool modesToGiveBack);
    class ModeAccess;

    const std::shared_ptr<DisplayConfigurationBackend> backend_;
    // The holds of readings that live, per thread that took them, each thread's with the reading
    // its questions share (shared with the holds, which may outlive this object).
    struct HeldReadings {
        struct ThreadHold {
            std::size_t holds = 0;
            std::optional<DisplaySnapshotReading> reading;
        };
        std::mutex mutex;
        std::map<std::thread::id, ThreadHold> byThread;
    };
    const std::shared_ptr<HeldReadings> held_ = std::make_shared<HeldReadings>();
    DisplayConfigurationTable configurations_;
    // Compares with the snapshot last delivered.
    NoticeRegistry<ReconfigurationCallback, DisplayConfigurationSnapshot> notices_;

    // Held while a change is made, so that two changes through this object never interleave.
    std::mutex applyMutex_;
    // A change applied through this object for the session only, on a desktop that stores
    // configurations, and not kept since: the generation the desktop showed right after it
    // (nothing where the desktop keeps none). Under applyMutex_.
    struct SessionChange {
        std::optional<std::uint64_t> generation;
    };
    std::optional<SessionChange> sessionChange_;
    // The session's configuration was kept while a display showed a mode this object switched: it
    // is stored once the modes are given back. Under applyMutex_.
    bool keepWhenModesGoBack_ = false;
    mutable std::mutex problemMutex_;
    std::string lastProblem_;
    DisplayModeKeeper modeKeeper_;

    // What a display showed before a switch through this object changed its scale (a desktop that
    // offers some modes only at some scales changes the scale with the mode): that mode at that
    // scale stays among the modes it lists, so that the switch can be undone and the user can go
    // back later. By display, with the monitor it was shown on (text only compared).
    struct ShownBeforeScaleChange {
        RecordedDisplayMode mode;
        std::string monitor;
    };
    mutable std::mutex shownBeforeScaleChangeMutex_;
    std::map<DisplayID, ShownBeforeScaleChange> shownBeforeScaleChange_;
};

// DisplayModeRestoration over a SnapshotDisplayPlatform: the record is named after the owner and
// the desktop (`desktopName`, the session's name for it), so that runs on different desktops keep
// records of their own.
class SnapshotDisplayModeRestoration final : public DisplayModeRestoration {
public:
    SnapshotDisplayModeRestoration(std::shared_ptr<SnapshotDisplayPlatform> platform, std::string desktopName);

    RestorationReport keepRecord(const std::filesystem::path& folder, const std::string& ownerName) override;
    RestorationReport giveBack() override;

    // "<ownerName>.display-modes-<16 hexadecimal digits of the desktop name's hash>.json".
    static std::string recordFileName(const std::string& ownerName, const std::string& desktopName);

private:
    std::shared_ptr<SnapshotDisplayPlatform> platform_;
    std::string desktopName_;
};

} // namespace ulvo::platform
