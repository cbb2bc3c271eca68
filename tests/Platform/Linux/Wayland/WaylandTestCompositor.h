#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ulvo::test {

// A Wayland compositor of the tests' own: it offers zwlr_output_manager_v1, with the heads it
// is given, answers configurations as the test tells it, records every configuration it is asked
// to test or apply, and applies what it accepts (the heads' new state reaches every client with a
// `done`). Where asked (Features), it also shows a wl_output for every head, and offers
// zwlr_gamma_control_manager_v1 for them: it announces each head's table size (or fails the
// control of a head told to), reads every table sent and records it, and records when a control
// goes away (which gives a real compositor's output its own tables back). Where asked, it speaks
// as KDE's compositor does instead of, or beside, the wlroots output manager: a
// kde_output_device_v2 for every head (with its EDID, when given), the desktop's order of outputs
// (kde_output_order_v1) and kde_output_management_v2, whose configurations it records and applies
// as it does the wlroots ones (devices updated and `done` before `applied`). It listens on a socket
// in a folder of the test's, and serves on a thread of its own.
class WaylandTestCompositor {
public:
    struct Mode {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t refreshMillihertz = 0;
        bool preferred = false;
    };
    struct Head {
        std::string name;
        std::string description;
        std::string make;
        std::string model;
        std::string serialNumber;
        std::int32_t physicalWidthMillimetres = 0;
        std::int32_t physicalHeightMillimetres = 0;
        std::vector<Mode> modes;
        std::size_t currentMode = 0;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t transform = 0;
        double scale = 1;
        bool enabled = true;
        // Entries per channel of the output's colour tables.
        std::uint32_t gammaSize = 256;
        // Every colour-table control made for the output fails at once, as on an output without gamma.
        bool gammaFails = false;
        // The monitor's EDID, sent to KDE's clients as base64 text.
        std::vector<std::uint8_t> edid;
    };

    struct Features {
        // A wl_output global (version 4, with its name) for every head.
        bool outputs = false;
        // zwlr_gamma_control_manager_v1 (needs `outputs`).
        bool gammaControl = false;
        // zwlr_output_manager_v1, which a KDE compositor does not offer.
        bool wlrootsOutputManagement = true;
        // KDE's output devices and order of outputs, and, where `kdeManagementVersion` is not 0,
        // its output management at that version (3 takes priorities, 2 a primary output).
        bool kdeOutputs = false;
        std::uint32_t kdeManagementVersion = 3;
    };

    // What happened to an output's colour tables.
    struct GammaEvent {
        enum class Kind {
            // Tables arrived; `ramps` holds the red, green and blue ramps as read from the file.
            tablesSet,
            // A live control went away: the output shows its own tables again.
            controlDestroyed,
            // Tables of the wrong length arrived: the client got the protocol's error.
            invalidTables,
        };
        std::string output;
        Kind kind = Kind::tablesSet;
        std::vector<std::uint16_t> ramps;
    };

    // What a configuration asked of one head.
    struct HeadRequest {
        std::string name;
        bool enabled = false;
        std::optional<std::size_t> mode; // index of a listed mode (set_mode)
        std::optional<Mode> customMode;  // set_custom_mode
        std::optional<std::pair<std::int32_t, std::int32_t>> position;
        std::optional<std::int32_t> transform;
        std::optional<double> scale;
    };
    struct Request {
        bool apply = false; // false: test
        std::vector<HeadRequest> heads;
    };

    // What one KDE configuration asked of one head; each request as it came.
    struct KdeHeadRequest {
        std::string name;
        std::optional<bool> enabled;
        std::optional<std::size_t> mode; // index into the head's modes
        std::optional<std::pair<std::int32_t, std::int32_t>> position;
        std::optional<std::int32_t> transform;
        std::optional<double> scale;
        std::optional<std::uint32_t> priority;
    };
    struct KdeRequest {
        std::vector<KdeHeadRequest> heads;
        // set_primary_output's head.
        std::optional<std::string> primary;
    };

    // succeeded and failed answer KDE's configurations too (applied, failed); cancelled fails them.
    enum class Answer { succeeded, failed, cancelled };

    // Listens at `socketPath` and serves at once. Check listening().
    WaylandTestCompositor(const std::filesystem::path& socketPath, std::vector<Head> heads, Features features);
    WaylandTestCompositor(const std::filesystem::path& socketPath, std::vector<Head> heads)
        : WaylandTestCompositor(socketPath, std::move(heads), Features{false, false}) {}
    ~WaylandTestCompositor();
    WaylandTestCompositor(const WaylandTestCompositor&) = delete;
    WaylandTestCompositor& operator=(const WaylandTestCompositor&) = delete;

    bool listening() const;
    // How many clients have connected, and how many round trips (wl_display.sync) they asked for,
    // since it started.
    std::size_t connections() const;
    std::size_t roundTrips() const;

    // The answers to the next test or apply requests, in order. Without one queued, a
    // configuration made from an older `done` than the last is cancelled and any other succeeds.
    void answerNext(Answer answer);

    std::vector<Head> heads() const;
    std::vector<Request> requests() const;
    std::vector<KdeRequest> kdeRequests() const;

    // KDE's order of outputs, by head name (the first is its primary): at first every head in
    // the order given. setKdeOrder changes it as KDE's own settings would, and tells every client.
    std::vector<std::string> kdeOrder() const;
    void setKdeOrder(std::vector<std::string> order);

    std::vector<GammaEvent> gammaEvents() const;
    // Waits until at least `count` colour-table events were recorded (for what a client sends as
    // it ends, which nothing answers); false when that did not happen within a few seconds.
    bool waitForGammaEvents(std::size_t count) const;
    // How many colour-table controls are alive now.
    std::size_t liveGammaControls() const;

    struct Server;

private:
    std::unique_ptr<Server> server_;
};

} // namespace ulvo::test
