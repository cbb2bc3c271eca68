#include "Models/AutomationRecipes/AutomationRecipe.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

namespace {

using RecipeSurface = AutomationRecipe::Surface;

constexpr auto automationRecipeSurfaceRawValues = rawValueTable<RecipeSurface>(
    {
        {RecipeSurface::shortcutsURL, "shortcutsURL"},
        {RecipeSurface::shortcutsCLI, "shortcutsCLI"},
        {RecipeSurface::futureAppIntents, "futureAppIntents"},
    },
    RecipeSurface::futureAppIntents);
static_assert(automationRecipeSurfaceRawValues.listsExactly(automationRecipeSurfaceAllCases));

std::vector<std::string> automationRecipeSafetyNotes(std::vector<std::string> extra) {
    auto notes = AutomationRecipe::commonSafetyNotes();
    notes.insert(notes.end(), extra.begin(), extra.end());
    return notes;
}

std::vector<AutomationRecipe> buildAutomationRecipeCatalogue() {
    std::vector<AutomationRecipe> recipes;
    recipes.push_back({
        "weekday-work-scene-url",
        "평일 업무 시작",
        "평일 오전 단축어 개인 자동화에서 업무 작업 모드를 모든 현재 화면에 적용합니다.",
        RecipeSurface::shortcutsURL,
        {"ulvo://apply-safe-scene?scene=work&scope=all-visible"},
        {},
        automationRecipeSafetyNotes({}),
        {"단축어에서 개인 자동화 > 시간대를 선택합니다.", "URL 열기 동작에 예시 URL을 넣습니다.",
         "Ulvo 설정에서 단축어·URL 자동화를 켭니다."},
        false,
    });
    recipes.push_back({
        "night-scene-url",
        "야간 색감",
        "저녁 시간에 야간 작업 모드를 적용해 화면 색감을 따뜻하게 저장/적용합니다.",
        RecipeSurface::shortcutsURL,
        {"ulvo://apply-safe-scene?scene=night&scope=all-visible"},
        {},
        automationRecipeSafetyNotes({}),
        {"단축어에서 시간 기반 개인 자동화를 만듭니다.", "URL 열기 동작에 예시 URL을 넣습니다.",
         "Ulvo 설정에서 단축어·URL 자동화를 켭니다.",
         "필요하면 display=<display-id-or-identity>로 한 화면만 지정합니다."},
        false,
    });
    recipes.push_back({
        "meeting-preset-cli",
        "회의 전 밝은 화면",
        "셸 스크립트 실행 동작으로 회의 작업 모드나 밝은 방 프리셋을 안전하게 적용합니다.",
        RecipeSurface::shortcutsCLI,
        {"ulvo://apply-safe-scene?scene=meeting&scope=all-visible"},
        {"ulvo cli apply-safe-scene meeting --all-visible", "ulvo cli apply-safe-preset bright-room --all-visible"},
        automationRecipeSafetyNotes({}),
        {"단축어에서 셸 스크립트 실행 동작을 추가합니다.", "설치된 Ulvo 실행 파일 경로 뒤에 cli 명령을 넣습니다.",
         "Ulvo 설정에서 단축어·URL 자동화를 켭니다.", "출력은 로컬 상태 확인용이며 HTTP 서버를 열지 않습니다."},
        false,
    });
    recipes.push_back({
        "future-app-intents-controls",
        "앱 인텐트·제어 센터 예정",
        "단축어·제어 센터 연동을 준비 중입니다. 지금은 URL/CLI 자동화만 지원하며, 정식 지원 시 안내합니다.",
        RecipeSurface::futureAppIntents,
        {},
        {},
        automationRecipeSafetyNotes({
            "앱 인텐트도 기존 단축어·URL 자동화 켜기와 명시 대상을 그대로 요구합니다.",
            "Shortcuts에서 네이티브 액션으로 발견되는지는 앱 번들 패키징 검증에 따라 안내합니다.",
            "App Shortcuts나 제어 센터/WidgetKit 컨트롤을 출시했다는 의미는 아닙니다.",
        }),
        {"패키징된 앱에서 Shortcuts 발견 여부를 검증한 뒤 보수적으로 안내합니다.",
         "앱 인텐트는 URL/CLI와 같은 안전한 작업 모드·프리셋 명령 레이어를 재사용합니다.",
         "WidgetKit/제어 센터 컨트롤은 별도 OS 버전 검토가 필요한 미래 작업으로 남깁니다."},
        true,
    });
    return recipes;
}

std::optional<std::string> firstAutomationExample(const std::vector<std::string>& examples) {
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
    case Surface::shortcutsURL:
        return urlExamples.empty() ? firstAutomationExample(cliExamples) : firstAutomationExample(urlExamples);
    case Surface::shortcutsCLI:
        return cliExamples.empty() ? firstAutomationExample(urlExamples) : firstAutomationExample(cliExamples);
    case Surface::futureAppIntents: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace ulvo
