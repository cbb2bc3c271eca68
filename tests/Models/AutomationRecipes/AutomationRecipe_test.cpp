/*
 * Checks the fixed catalogue that AutomationRecipe::scheduleRecipes() returns: its order, its
 * safety notes, its URL and command examples, and the English translation of its texts. The loops
 * take in a new recipe by themselves, but the id list, the surface list and the count of four have
 * to be changed by hand. primaryExample() is checked twice, first on the real entries and then on
 * recipes built in the test, which reach combinations the catalogue does not have. The last test
 * leaves the catalogue and converts surface names to text and back.
 */
#include "Models/AutomationRecipes/AutomationRecipe.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/Language.h"

namespace ulvo {
namespace {

using Surface = AutomationRecipe::Surface;

std::vector<std::string> recipeQueryItems(const std::string& url) {
    std::vector<std::string> items;
    const auto question = url.find('?');
    if (question == std::string::npos) {
        return items;
    }
    std::size_t start = question + 1;
    // The bound is <= so that a URL ending in '?' or '&' still yields its last, empty item. That
    // empty item makes a stray separator show up in the count of items.
    while (start <= url.size()) {
        auto end = url.find('&', start);
        if (end == std::string::npos) {
            end = url.size();
        }
        items.push_back(url.substr(start, end - start));
        // After the last item end is url.size(), so start becomes url.size() + 1 and the loop
        // stops before substr could throw for a position past the end.
        start = end + 1;
    }
    return items;
}

TEST(AutomationRecipe, TheCatalogueIsFixedInOrderAndTheSettingsListShowsAllOfIt) {
    std::vector<std::string> ids;
    std::vector<Surface> surfaces;
    for (const auto& recipe : AutomationRecipe::scheduleRecipes()) {
        ids.push_back(recipe.id);
        surfaces.push_back(recipe.surface);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"weekday-work-scene-url", "night-scene-url", "meeting-preset-cli",
                                             "future-app-intents-controls"}));
    EXPECT_EQ(surfaces, (std::vector<Surface>{Surface::scheduledURL, Surface::scheduledURL, Surface::commandLine,
                                              Surface::futureDesktopControls}));
    EXPECT_EQ(AutomationRecipe::settingsHighlights(), AutomationRecipe::scheduleRecipes());
    // Built once: the same list every time.
    EXPECT_EQ(&AutomationRecipe::scheduleRecipes(), &AutomationRecipe::scheduleRecipes());
}

TEST(AutomationRecipe, EveryRecipeStatesTheSafetyLimitsFirstAndOnlyTheFutureOneIsAFutureDirection) {
    const std::vector<std::string> common{
        "저장된 화면 색감 프리셋·작업 모드만 적용합니다.",
        "모니터 밝기·입력·해상도·색상 프로파일은 바꾸지 않고, 작업 모드에 저장된 모니터 자체 설정(DDC/CI 등)도 "
        "자동으로 실행하지 않습니다.",
        "URL 예시는 scope=all-visible 또는 display=... 대상이 명시되어야 합니다.",
    };
    std::set<std::string> ids;
    for (const auto& recipe : AutomationRecipe::scheduleRecipes()) {
        SCOPED_TRACE(recipe.id);
        // insert() reports false in second when the id is already in the set, so the second of two
        // equal ids fails.
        EXPECT_TRUE(ids.insert(recipe.id).second) << "ids identify recipes";
        // This has to end the test when it fails, because the next check reads begin() + 3 and
        // would run past a shorter list.
        ASSERT_GE(recipe.safetyNotes.size(), common.size());
        EXPECT_EQ(std::vector<std::string>(recipe.safetyNotes.begin(), recipe.safetyNotes.begin() + 3), common);
        EXPECT_FALSE(recipe.title.empty());
        EXPECT_FALSE(recipe.summary.empty());
        EXPECT_FALSE(recipe.setupSteps.empty());
        // Compares two booleans, so it fails both for a future recipe on another surface and for
        // that surface without the flag.
        EXPECT_EQ(recipe.isFutureDirection, recipe.surface == Surface::futureDesktopControls);
        if (recipe.isFutureDirection) {
            EXPECT_TRUE(recipe.urlExamples.empty());
            EXPECT_TRUE(recipe.cliExamples.empty());
            // The three common notes come first, followed by exactly three more that only this
            // kind of recipe carries.
            EXPECT_EQ(recipe.safetyNotes.size(), 6U);
        } else {
            EXPECT_EQ(recipe.safetyNotes, common);
        }
    }
}

// Every example applies a saved work mode to an explicit target, the way the safety notes
// promise; the URL parser itself is tested with the parser.
TEST(AutomationRecipe, EveryExampleAppliesASavedSceneOrPresetToAllVisibleDisplays) {
    for (const auto& recipe : AutomationRecipe::scheduleRecipes()) {
        for (const auto& url : recipe.urlExamples) {
            SCOPED_TRACE(url);
            // rfind with position 0 can match only at the very start, which makes it a prefix test
            // that does not search the rest of the text.
            EXPECT_EQ(url.rfind("ulvo://apply-safe-scene?", 0), 0U);
            const auto items = recipeQueryItems(url);
            ASSERT_EQ(items.size(), 2U);
            EXPECT_EQ(items[0].rfind("scene=", 0), 0U);
            // The prefix alone would also accept "scene=" with nothing behind it, so the item must
            // be longer than those six characters.
            EXPECT_GT(items[0].size(), std::string("scene=").size());
            EXPECT_EQ(items[1], "scope=all-visible");
        }
        for (const auto& command : recipe.cliExamples) {
            SCOPED_TRACE(command);
            // The space at the end of each prefix keeps a longer command name that merely begins
            // the same way from matching.
            const bool scene = command.rfind("ulvo cli apply-safe-scene ", 0) == 0;
            const bool preset = command.rfind("ulvo cli apply-safe-preset ", 0) == 0;
            EXPECT_TRUE(scene || preset);
            EXPECT_TRUE(command.ends_with(" --all-visible"));
        }
    }
}

TEST(AutomationRecipe, ThePrimaryExampleFollowsTheSurface) {
    const auto& recipes = AutomationRecipe::scheduleRecipes();
    // Guards the fixed indexes below, since recipes[3] on a shorter list would be undefined
    // behaviour.
    ASSERT_EQ(recipes.size(), 4U);
    EXPECT_EQ(recipes[0].primaryExample(), "ulvo://apply-safe-scene?scene=work&scope=all-visible");
    EXPECT_EQ(recipes[1].primaryExample(), "ulvo://apply-safe-scene?scene=night&scope=all-visible");
    // The command-line recipe also has a URL example; its own kind comes first.
    EXPECT_EQ(recipes[2].primaryExample(), "ulvo cli apply-safe-scene meeting --all-visible");
    EXPECT_EQ(recipes[3].primaryExample(), std::nullopt);

    // A URL or command recipe tries its own kind first and then the other, taking the first entry
    // of the list: {"c1", "c2"} gives "c1". The future surface gives nothing even when both lists
    // are filled.
    const struct {
        const char* name;
        Surface surface;
        std::vector<std::string> urls;
        std::vector<std::string> commands;
        std::optional<std::string> primary;
    } cases[] = {
        {"URL recipe without URLs falls back to a command", Surface::scheduledURL, {}, {"c1", "c2"}, "c1"},
        {"command recipe without commands falls back to a URL", Surface::commandLine, {"u1", "u2"}, {}, "u1"},
        {"URL recipe with both", Surface::scheduledURL, {"u1"}, {"c1"}, "u1"},
        {"nothing at all", Surface::commandLine, {}, {}, std::nullopt},
        {"future recipe with examples still shows none", Surface::futureDesktopControls, {"u1"}, {"c1"}, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A fresh recipe for each row, so that no example from the row before can serve as a
        // fallback.
        AutomationRecipe recipe;
        recipe.surface = testCase.surface;
        recipe.urlExamples = testCase.urls;
        recipe.cliExamples = testCase.commands;
        EXPECT_EQ(recipe.primaryExample(), testCase.primary);
    }
}

TEST(AutomationRecipe, EveryKoreanTextHasAnEnglishTwin) {
    for (const auto& recipe : AutomationRecipe::scheduleRecipes()) {
        std::vector<std::string> texts{recipe.title, recipe.summary};
        texts.insert(texts.end(), recipe.safetyNotes.begin(), recipe.safetyNotes.end());
        texts.insert(texts.end(), recipe.setupSteps.begin(), recipe.setupSteps.end());
        for (const auto& text : texts) {
            const auto english = localizedString(Language::english, text);
            // A text without a translation shows by coming back unchanged. An empty result would
            // also differ from the Korean text, hence the second check.
            EXPECT_NE(english, text) << recipe.id << ": " << text;
            EXPECT_FALSE(english.empty());
        }
    }
}

TEST(AutomationRecipe, SurfacesReadBackOnlyFromTheirExactNames) {
    for (const auto surface : automationRecipeSurfaceAllCases) {
        EXPECT_EQ(fromRawValue<Surface>(rawValue(surface)), surface);
    }
    // The round trip above would still pass if a name were changed in both directions at once, so
    // one name is pinned as literal text.
    EXPECT_EQ(rawValue(Surface::commandLine), "commandLine");
    // A different case, another name and the empty text all give no value rather than some default
    // surface.
    for (const char* text : {"shortcutsUrl", "ShortcutsURL", "appIntents", ""}) {
        EXPECT_EQ(fromRawValue<Surface>(text), std::nullopt) << text;
    }
}

} // namespace
} // namespace ulvo
