#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "Services/Displays/DisplayOriginConfiguring.h"

namespace ulvo::test {

// Records every display move asked for and answers with scripted errors, by the move's position
// among all moves asked for (0 is the first). `onAcceptedMove` runs for each move answered
// without an error, to move the display as the platform would.
class FakeDisplayOriginConfigurator final : public DisplayOriginConfiguring {
public:
    struct Move {
        DisplayID displayID = 0;
        DisplayLayoutPoint origin;
        bool operator==(const Move&) const = default;
    };

    std::vector<Move> moves;
    std::map<std::size_t, DisplayControlError> errorsByMoveIndex;
    std::function<void(DisplayID, DisplayLayoutPoint)> onAcceptedMove;

    std::optional<DisplayControlError> moveDisplayOrigin(DisplayID displayID, DisplayLayoutPoint origin) override {
        const auto index = moves.size();
        moves.push_back(Move{displayID, origin});
        if (const auto error = errorsByMoveIndex.find(index); error != errorsByMoveIndex.end()) {
            return error->second;
        }
        if (onAcceptedMove) onAcceptedMove(displayID, origin);
        return std::nullopt;
    }
};

} // namespace ulvo::test
