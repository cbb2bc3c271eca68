#pragma once

namespace ulvo {

// Why the store refreshes its display list.
enum class RefreshIntent {
    startup,
    explicitUserRefresh,
    // A window or the panel was shown.
    passiveViewAppearance,
    systemDisplayWake,
};

} // namespace ulvo
