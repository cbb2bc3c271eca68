/*
 * Builds a fixed catalogue of automation examples and converts a recipe's surface to and from its
 * case name. The builder fills each recipe as plain data and takes its safety notes from a helper
 * that puts the common notes first. The public accessors hand out references to lists that are
 * built on first use and then shared, so callers see one catalogue however often they ask. The
 * example to show first is not stored: it is worked out from a recipe's surface and its two
 * example lists.
 */
#include "Models/AutomationRecipes/AutomationRecipe.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

namespace {

using RecipeSurface = AutomationRecipe::Surface;

constexpr auto automationRecipeSurfaceRawValues = rawValueTable<RecipeSurface>(
    {
        {RecipeSurface::scheduledURL, "scheduledURL"},
        {RecipeSurface::commandLine, "commandLine"},
        {RecipeSurface::futureDesktopControls, "futureDesktopControls"},
    },
    RecipeSurface::futureDesktopControls);
// Ties the table to the array of cases in the header, so that a case added to one and not to the
// other stops the build.
static_assert(automationRecipeSurfaceRawValues.listsExactly(automationRecipeSurfaceAllCases));

// `notes` is a copy of the shared list, so the extra notes are appended without changing what
// commonSafetyNotes() gives to others.
std::vector<std::string> automationRecipeSafetyNotes(std::vector<std::string> extra) {
    auto notes = AutomationRecipe::commonSafetyNotes();
    notes.insert(notes.end(), extra.begin(), extra.end());
    return notes;
}

std::vector<AutomationRecipe> buildAutomationRecipeCatalogue() {
    std::vector<AutomationRecipe> recipes;
    // The values fill the members by position, in the order the struct declares them. The URL list
    // stands before the command-line list and both have the same type, so swapping them would
    // still compile.
    recipes.push_back({
        "weekday-work-scene-url",
        "평일 업무 시작",
        "평일 오전 systemd 사용자 타이머로 업무 작업 모드를 모든 현재 화면에 적용합니다.",
        RecipeSurface::scheduledURL,
        {"ulvo://apply-safe-scene?scene=work&scope=all-visible"},
        {},
        automationRecipeSafetyNotes({}),
        {"systemd 사용자 타이머에 OnCalendar=Mon..Fri 09:00처럼 평일 오전 시각을 정합니다.", "타이머의 서비스가 xdg-open으로 예시 URL을 열게 합니다.",
         "Ulvo 설정에서 D-Bus·URL 자동화를 켭니다."},
        false,
    });
    recipes.push_back({
        "night-scene-url",
        "야간 색감",
        "저녁 시간에 야간 작업 모드를 적용해 화면 색감을 따뜻하게 저장/적용합니다.",
        RecipeSurface::scheduledURL,
        {"ulvo://apply-safe-scene?scene=night&scope=all-visible"},
        {},
        automationRecipeSafetyNotes({}),
        {"저녁 시각에 실행되는 systemd 사용자 타이머를 만듭니다.", "타이머의 서비스가 xdg-open으로 예시 URL을 열게 합니다.",
         "Ulvo 설정에서 D-Bus·URL 자동화를 켭니다.",
         "필요하면 display=<display-id-or-identity>로 한 화면만 지정합니다."},
        false,
    });
    // Carries both kinds of example. As a command-line recipe its primary example is "ulvo cli
    // apply-safe-scene meeting --all-visible", not the URL.
    recipes.push_back({
        "meeting-preset-cli",
        "회의 전 밝은 화면",
        "셸 스크립트에서 회의 작업 모드나 밝은 방 프리셋을 안전하게 적용합니다.",
        RecipeSurface::commandLine,
        {"ulvo://apply-safe-scene?scene=meeting&scope=all-visible"},
        {"ulvo cli apply-safe-scene meeting --all-visible", "ulvo cli apply-safe-preset bright-room --all-visible"},
        automationRecipeSafetyNotes({}),
        {"셸 스크립트나 데스크톱 실행기에 명령을 추가합니다.", "설치된 Ulvo 실행 파일 경로 뒤에 cli 명령을 넣습니다.",
         "Ulvo 설정에서 D-Bus·URL 자동화를 켭니다.", "출력은 로컬 상태 확인용이며 HTTP 서버를 열지 않습니다."},
        false,
    });
    // Both example lists are empty, and the three extra notes follow the three common ones, six in
    // all.
    recipes.push_back({
        "future-app-intents-controls",
        "빠른 설정·패널 위젯 예정",
        "데스크톱 빠른 설정·패널 위젯 연동을 준비 중입니다. 지금은 URL/CLI·D-Bus 자동화만 지원하며, 정식 지원 시 안내합니다.",
        RecipeSurface::futureDesktopControls,
        {},
        {},
        automationRecipeSafetyNotes({
            "D-Bus 동작도 기존 D-Bus·URL 자동화 켜기와 명시 대상을 그대로 요구합니다.",
            "데스크톱이 D-Bus 동작을 찾아 보여 주는지는 설치된 패키지 검증에 따라 안내합니다.",
            "GNOME 빠른 설정이나 KDE Plasma 위젯을 출시했다는 의미는 아닙니다.",
        }),
        {"설치된 패키지에서 D-Bus 동작 발견 여부를 검증한 뒤 보수적으로 안내합니다.",
         "D-Bus 동작은 URL/CLI와 같은 안전한 작업 모드·프리셋 명령 레이어를 재사용합니다.",
         "빠른 설정·패널 위젯 컨트롤은 데스크톱별 검토가 필요한 미래 작업으로 남깁니다."},
        true,
    });
    return recipes;
}

std::optional<std::string> firstAutomationExample(const std::vector<std::string>& examples) {
    // front() on an empty vector is undefined, so the empty list is answered first.
    if (examples.empty()) {
        return std::nullopt;
    }
    return examples.front();
}

} // namespace

std::string rawValue(AutomationRecipe::Surface surface) {
    return std::string(automationRecipeSurfaceRawValues.rawValue(surface));
}

template <>
std::optional<AutomationRecipe::Surface> fromRawValue<AutomationRecipe::Surface>(std::string_view rawValue) {
    return automationRecipeSurfaceRawValues.fromRawValue(rawValue);
}

const std::vector<std::string>& AutomationRecipe::commonSafetyNotes() {
    // Adjacent literals without a comma join into one string, so the second note spans two source
    // lines and the list has three entries.
    static const std::vector<std::string> notes{
        "저장된 화면 색감 프리셋·작업 모드만 적용합니다.",
        "모니터 밝기·입력·해상도·색상 프로파일은 바꾸지 않고, 작업 모드에 저장된 모니터 자체 설정(DDC/CI 등)도 "
        "자동으로 실행하지 않습니다.",
        "URL 예시는 scope=all-visible 또는 display=... 대상이 명시되어야 합니다.",
    };
    return notes;
}

const std::vector<AutomationRecipe>& AutomationRecipe::scheduleRecipes() {
    static const std::vector<AutomationRecipe> recipes = buildAutomationRecipeCatalogue();
    return recipes;
}

const std::vector<AutomationRecipe>& AutomationRecipe::settingsHighlights() {
    return scheduleRecipes();
}

std::optional<std::string> AutomationRecipe::primaryExample() const {
    switch (surface) {
    case Surface::scheduledURL:
        return urlExamples.empty() ? firstAutomationExample(cliExamples) : firstAutomationExample(urlExamples);
    case Surface::commandLine:
        return cliExamples.empty() ? firstAutomationExample(urlExamples) : firstAutomationExample(cliExamples);
    case Surface::futureDesktopControls: return std::nullopt;
    }
    // Reached only by a value that is none of the enumerators; each named case has returned above.
    return std::nullopt;
}

} // namespace ulvo
