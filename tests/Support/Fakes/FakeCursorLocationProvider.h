#pragma once

#include <mutex>
#include <optional>

#include "Services/MediaKeys/CursorLocationProviding.h"

namespace ulvo::test {

// A pointer the test moves; thread-safe, because the key thread reads it.
class FakeCursorLocationProvider final : public CursorLocationProviding {
public:
    std::optional<DisplayPoint> cursorLocation() const override {
        std::lock_guard lock(mutex_);
        return location_;
    }

    void moveTo(std::optional<DisplayPoint> location) {
        std::lock_guard lock(mutex_);
        location_ = location;
    }

private:
    mutable std::mutex mutex_;
    std::optional<DisplayPoint> location_;
};

} // namespace ulvo::test
