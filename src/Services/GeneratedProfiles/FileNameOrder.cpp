/*
 * Compares file names with an ICU collator that is configured once, when the order is constructed.
 * Without a collator, or when a comparison fails or finds the names equal, the bytes decide.
 */
#include "Services/GeneratedProfiles/FileNameOrder.h"

#include <unicode/stringpiece.h>

#include "Models/CaseInsensitiveCollator.h"

namespace ulvo {
namespace {

// The user's case-insensitive order, with numbers compared by their value ("2" before "10").
std::shared_ptr<const icu::Collator> makeCollator() {
    auto collator = caseInsensitiveCollator();
    if (!collator) {
        return nullptr;
    }
    UErrorCode status = U_ZERO_ERROR;
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    if (U_FAILURE(status)) {
        // A null collator is a valid state: the order then compares bytes alone.
        return nullptr;
    }
    return std::shared_ptr<const icu::Collator>(std::move(collator));
}

} // namespace

FileNameOrder::FileNameOrder() : collator_(makeCollator()) {}

bool FileNameOrder::operator()(std::string_view a, std::string_view b) const {
    if (collator_) {
        UErrorCode status = U_ZERO_ERROR;
        const auto order = collator_->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                                  icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        if (U_SUCCESS(status) && order != UCOL_EQUAL) {
            return order == UCOL_LESS;
        }
    }
    // For "b01" and "b1" the byte '0' is less than '1', so "b01" comes first.
    return a < b;
}

} // namespace ulvo
