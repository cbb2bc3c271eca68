#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "Services/Displays/DisplayOriginConfiguring.h"

namespace ulvo::test {

// Records every configuration of display moves asked for and answers with scripted errors, by the
// configuration's position among all asked for (0 is the first). `onAcceptedMove` runs for each
// move of a configuration answered without an error, to move the display as the platform would;
// `shownOrigins` answers what the displays' origins are now (empty: nothing can be read).
class FakeDisplayOriginConfigurator final : public DisplayOriginConfiguring {
public:
    struct Move {
        DisplayID displayID = 0;
        DisplayLayoutPoint origin;
        bool operator==(const Move&) const = default;
    };

    // Every configuration asked for, each with its moves in order.
    std::vector<std::vector<Move>> configurations;
    std::map<std::size_t, DisplayControlError> errorsByConfigurationIndex;
    std::function<void(DisplayID, DisplayLayoutPoint)> onAcceptedMove;
    std::function<DisplayOrigins()> shownOrigins;

    DisplayOrigins currentDisplayOrigins() override { return shownOrigins ? shownOrigins() : DisplayOrigins{}; }

    std::optional<DisplayControlError> moveDisplayOrigins(const DisplayOrigins& origins) override {
        const auto index = configurations.size();
        auto& configuration = configurations.emplace_back();
        for (const auto& [displayID, origin] : origins) configuration.push_back(Move{displayID, origin});
        if (const auto error = errorsByConfigurationIndex.find(index); error != errorsByConfigurationIndex.end()) {
            return error->second;
        }
        if (onAcceptedMove)
            for (const auto& [displayID, origin] : origins) onAcceptedMove(displayID, origin);
        return std::nullopt;
    }
};

} // namespace ulvo::test
