#include "Services/GeneratedProfiles/FileNameOrder.h"

#include <cstring>

#include <unicode/locid.h>
#include <unicode/stringpiece.h>

namespace ulvo {
namespace {

std::shared_ptr<const icu::Collator> makeCollator() {
    icu::Locale locale = icu::Locale::getDefault();
    // The POSIX locale (a process started without a language) would order every upper-case
    // letter before every lower-case one; the root collation serves it instead.
    if (std::strcmp(locale.getVariant(), "POSIX") == 0 || std::strlen(locale.getLanguage()) == 0) {
        locale = icu::Locale::getRoot();
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !collator) {
        return nullptr;
    }
    collator->setStrength(icu::Collator::SECONDARY);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    if (U_FAILURE(status)) {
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
    return a < b;
}

} // namespace ulvo
