/*
 * Cleans hot-key binding lists and merges them with default bindings. The templates work on
 * binding types that have an id and a combination with a sortable modifier list. Merging
 * normalises the stored list first, then matches it to the defaults by id.
 */
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Models/UnicodeText.h"

// The normalisation and merge rules shared by the scene and brightness binding lists.
namespace ulvo::hot_key_binding_lists {

template <typename Binding>
std::vector<Binding> normalized(const std::vector<Binding>& bindings) {
    std::vector<Binding> kept;
    std::unordered_set<std::string> takenIDs;
    for (const auto& binding : bindings) {
        // Trimming serves only this test for blank ids; a kept binding retains its id untrimmed.
        if (unicode::trimmingWhitespaceAndNewlines(binding.id).empty()) {
            continue;
        }
        // Ids are compared as stored: " a" and "a" are different bindings.
        if (!takenIDs.insert(binding.id).second) {
            // The first binding with an id wins.
            continue;
        }
        Binding normalizedBinding = binding;
        auto& modifiers = normalizedBinding.combination.modifiers;
        // std::unique removes only adjacent repeats, so the sort must come first: shift, control,
        // shift becomes control, shift.
        std::sort(modifiers.begin(), modifiers.end());
        modifiers.erase(std::unique(modifiers.begin(), modifiers.end()), modifiers.end());
        kept.push_back(std::move(normalizedBinding));
    }
    return kept;
}

template <typename Binding>
std::vector<Binding> mergedWithDefaults(const std::vector<Binding>& bindings, const std::vector<Binding>& defaults) {
    const auto normalizedBindings = normalized(bindings);
    // The pointers refer to elements of normalizedBindings, which must stay unchanged while the
    // map is used.
    std::unordered_map<std::string, const Binding*> byID;
    for (const auto& binding : normalizedBindings) {
        byID.emplace(binding.id, &binding);
    }
    std::vector<Binding> merged;
    std::unordered_set<std::string> defaultIDs;
    for (const auto& defaultBinding : defaults) {
        defaultIDs.insert(defaultBinding.id);
        const auto own = byID.find(defaultBinding.id);
        // Defaults fix the order, stored bindings the content: defaults a, b with stored c, b give
        // default a, stored b, then c.
        merged.push_back(own == byID.end() ? defaultBinding : *own->second);
    }
    for (const auto& binding : normalizedBindings) {
        if (!defaultIDs.contains(binding.id)) {
            merged.push_back(binding);
        }
    }
    return merged;
}

} // namespace ulvo::hot_key_binding_lists
