/*
 * Keeps the quick tone settings in one static table, built on first use, so the returned reference
 * stays valid between calls.
 */
#include "Models/MainWindow/Adjust/LevelsQuickOptions.h"

namespace ulvo::LevelsAdjustment {

const std::vector<QuickOption>& quickOptions() {
    static const std::vector<QuickOption> options{
        {"soft-tone", "부드럽게", "그림자 완화", 1.0, 0.9, 1.05},
        {"crisp-tone", "또렷하게", "깊이감 강조", 1.05, 1.15, 0.95},
        {"neutral-tone", "기본 톤", "톤만 초기화", 1.0, 1.0, 1.0},
    };
    return options;
}

} // namespace ulvo::LevelsAdjustment
