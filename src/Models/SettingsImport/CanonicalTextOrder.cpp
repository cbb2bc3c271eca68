/*
 * Sorts text by a key, the UTF-8 bytes of its NFC form, so that spellings differing only in
 * composition compare equal. `canonicallyPrecedes` builds both keys on every call, while
 * `canonicallySorted` builds one per text and sorts on those. The texts come back as given; the
 * composed form is used for comparison only.
 */
#include "Models/SettingsImport/CanonicalTextOrder.h"

#include <algorithm>
#include <utility>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace ulvo {

std::string canonicalTextSortKey(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || nfc == nullptr) {
        // Without a usable normalizer the raw bytes serve as the key, so sorting still works but
        // composed and decomposed spellings no longer meet.
        return std::string(text);
    }
    const icu::UnicodeString source =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    const icu::UnicodeString composed = nfc->normalize(source, status);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    std::string key;
    composed.toUTF8String(key);
    // UTF-8 byte order is code point order.
    return key;
}

bool canonicallyPrecedes(std::string_view left, std::string_view right) {
    return canonicalTextSortKey(left) < canonicalTextSortKey(right);
}

std::vector<std::string> canonicallySorted(std::vector<std::string> texts) {
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(texts.size());
    for (auto& text : texts) {
        // The key must be taken first, since the next line moves the text away.
        auto key = canonicalTextSortKey(text);
        keyed.emplace_back(std::move(key), std::move(text));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    std::vector<std::string> sorted;
    sorted.reserve(keyed.size());
    for (auto& [key, text] : keyed) {
        sorted.push_back(std::move(text));
    }
    return sorted;
}

} // namespace ulvo
