/*
 * Turns words typed on the command line into one preset, scene or display, several candidates, or
 * nothing, and chooses the target of a safe apply. Presets and scenes share one template that
 * tries exact ids before normalised names, while displays go by number and then by identity. An
 * ambiguous result carries its matches in list order, and candidateList words such a list. Nothing
 * is kept between calls: each result is computed from the arguments.
 */
#include "Services/CLI/Commands/CLISafeApplyResolution.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "Models/DisplayNameDistinction.h"
#include "Models/DisplayIdentity.h"
#include "Models/UnicodeText.h"

namespace ulvo::CLISafeApplyResolution {
namespace {

template <typename Item>
AutomationLookupResult<Item> resolveByIdOrName(const std::string& query, const std::vector<Item>& items) {
    // Ids get a whole pass of their own before names are looked at, so the query "warm" picks the
    // entry with that id even when an earlier entry is named "Warm". The query is compared as
    // typed here, neither trimmed nor lower-cased.
    for (const auto& item : items) {
        if (item.id == query) return {typename AutomationLookupResult<Item>::Success{item}};
    }
    const std::string wanted = normalizedName(query);
    std::vector<Item> matches;
    for (const auto& item : items) {
        if (normalizedName(item.name) == wanted) matches.push_back(item);
    }
    if (matches.empty()) return {typename AutomationLookupResult<Item>::Missing{}};
    if (matches.size() == 1) return {typename AutomationLookupResult<Item>::Success{std::move(matches.front())}};
    return {typename AutomationLookupResult<Item>::Ambiguous{std::move(matches)}};
}

template <typename Item, typename Describe>
std::string joinedCandidates(const std::vector<Item>& items, Describe describe) {
    std::string text;
    for (const auto& item : items) {
        if (!text.empty()) text += ", ";
        text += describe(item);
    }
    return text;
}

} // namespace

std::string normalizedName(std::string_view text) {
    const std::string trimmed = unicode::trimmingWhitespaceAndNewlines(text);
    icu::UnicodeString unicodeText = icu::UnicodeString::fromUTF8(trimmed);
    // The root locale keeps the result the same on every machine; under a Turkish locale "I" would
    // become a dotless i and "WIDE" would no longer match "wide".
    unicodeText.toLower(icu::Locale::getRoot());
    std::string lowered;
    unicodeText.toUTF8String(lowered);
    return lowered;
}

PresetResolution resolvePreset(const std::string& query, const std::vector<DisplayPreset>& presets) {
    return resolveByIdOrName(query, presets);
}

SceneResolution resolveScene(const std::string& query, const std::vector<DisplayScene>& scenes) {
    return resolveByIdOrName(query, scenes);
}

DisplayResolution resolveDisplay(const std::string& selector, const std::vector<DisplaySnapshot>& displays) {
    for (const auto& display : displays) {
        // Compared as text, so "7" finds display 7 but "07" does not, and a selector that isn't a
        // number needs no parsing or error path.
        if (std::to_string(display.id) == selector) return {DisplayResolution::Success{display}};
    }
    std::vector<DisplaySnapshot> matches;
    for (const auto& display : displays) {
        if (DisplayIdentity::of(display).rawValue == selector) matches.push_back(display);
    }
    if (matches.empty()) return {DisplayResolution::Missing{}};
    if (matches.size() == 1) return {DisplayResolution::Success{std::move(matches.front())}};
    return {DisplayResolution::Ambiguous{std::move(matches)}};
}

CLISafeApplyTargetChoice safeApplyTarget(const CLIOptions& options, std::string_view command) {
    if (options.displaySelector) {
        std::string selector = unicode::trimmingWhitespaceAndNewlines(*options.displaySelector);
        // A blank selector falls through to the checks below: `--display " " --all-visible`
        // targets all visible displays, while `--display 7 --all-visible` is refused.
        if (!selector.empty()) {
            if (options.allVisible) return {std::string("--display와 --all-visible은 함께 사용할 수 없습니다.")};
            return {AutomationTarget::display(std::move(selector))};
        }
    }
    if (options.allVisible) return {AutomationTarget::allVisible()};
    return {std::string(command) + "에는 --display 또는 --all-visible 대상이 필요합니다."};
}

std::string candidateList(const std::vector<DisplayPreset>& presets) {
    return joinedCandidates(presets, [](const DisplayPreset& preset) { return preset.name + " (" + preset.id + ")"; });
}

std::string candidateList(const std::vector<DisplayScene>& scenes) {
    return joinedCandidates(scenes, [](const DisplayScene& scene) { return scene.name + " (" + scene.id + ")"; });
}

std::string candidateList(const std::vector<DisplaySnapshot>& displays) {
    // The lambda captures the full list because distinctName needs the other displays beside the
    // one it names.
    return joinedCandidates(displays, [&displays](const DisplaySnapshot& display) {
        return DisplayNameDistinction::distinctName(display, displays) + " (" + DisplayIdentity::of(display).rawValue +
               ")";
    });
}

} // namespace ulvo::CLISafeApplyResolution
