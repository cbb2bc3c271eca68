/*
 * Maps the read-back status to its raw text and back through one constant table, so writing and
 * reading cannot disagree on a word.
 */
#include "Models/GammaTransferTableEvidence.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto gammaReadBackStatusRawValues = rawValueTable<GammaTransferTableEvidence::ReadBackStatus>(
    {
        {GammaTransferTableEvidence::ReadBackStatus::matched, "matched"},
        {GammaTransferTableEvidence::ReadBackStatus::mismatched, "mismatched"},
        {GammaTransferTableEvidence::ReadBackStatus::unavailable, "unavailable"},
    },
    GammaTransferTableEvidence::ReadBackStatus::unavailable);
// Two statuses sharing a text would make reading it back ambiguous; the build stops if an entry
// repeats one.
static_assert(gammaReadBackStatusRawValues.hasDistinctRawValues());

std::string rawValue(GammaTransferTableEvidence::ReadBackStatus status) {
    return std::string(gammaReadBackStatusRawValues.rawValue(status));
}

template <>
std::optional<GammaTransferTableEvidence::ReadBackStatus> fromRawValue<GammaTransferTableEvidence::ReadBackStatus>(
    std::string_view rawValue) {
    return gammaReadBackStatusRawValues.fromRawValue(rawValue);
}

} // namespace ulvo
