#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ulvo::test {

// A Wayland compositor of the tests' own: it offers only zwlr_output_manager_v1, with the heads it
// is given, answers configurations as the test tells it, records every configuration it is asked
// to test or apply, and applies what it accepts (the heads' new state reaches every client with a
// `done`). It listens on a socket in a folder of the test's, and serves on a thread of its own.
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

    enum class Answer { succeeded, failed, cancelled };

    // Listens at `socketPath` and serves at once. Check listening().
    WaylandTestCompositor(const std::filesystem::path& socketPath, std::vector<Head> heads);
    ~WaylandTestCompositor();
    WaylandTestCompositor(const WaylandTestCompositor&) = delete;
    WaylandTestCompositor& operator=(const WaylandTestCompositor&) = delete;

    bool listening() const;

    // The answers to the next test or apply requests, in order. Without one queued, a
    // configuration made from an older `done` than the last is cancelled and any other succeeds.
    void answerNext(Answer answer);

    std::vector<Head> heads() const;
    std::vector<Request> requests() const;

    struct Server;

private:
    std::unique_ptr<Server> server_;
};

} // namespace ulvo::test
