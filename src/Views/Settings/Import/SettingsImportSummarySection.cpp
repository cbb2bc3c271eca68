/*
 * Builds the widgets of the import summary once, with empty labels, and fills them from the
 * model's draft in render(). The two halves are tied by position: the constructor fills the label
 * vectors in the order of the title arrays, and render() uses the same index for titles, counts
 * and values. Texts, fonts and tile colours are taken from the context at each render. The section
 * watches neither the model nor the context itself, so its owner has to call render() first to
 * show anything and again after a change.
 */
#include "Views/Settings/Import/SettingsImportSummarySection.h"

#include <QVBoxLayout>
#include <array>
#include <string_view>

#include "Models/Settings/SettingsImportPreviewModel.h"
#include "Models/Settings/SettingsImportPreviewTexts.h"
#include "Models/SettingsImport/SettingsImportSummary.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/Import/SettingsImportFitLayout.h"
#include "Views/Settings/Import/SettingsImportStyle.h"

namespace ulvo {
namespace {

// In the order of `counts` in render(). One tile is made per title and render() reads one count
// per tile, so a fourth title without a fourth count would read past the end of that array.
constexpr std::array<std::string_view, 3> summaryCounterTitles{"사용자 프리셋", "작업 모드", "화면별 설정"};
// In the order of `values` in render(), which must have an entry for each title.
constexpr std::array<std::string_view, 5> summaryDetailTitles{"프리셋과 작업 모드", "화면별 설정", "단축키",
                                                              "자동화 안전", "기타 앱 설정"};
// Display text only: nothing in this class enforces these statements, so a change in what an
// import applies has to be repeated here. Each entry gets its own label.
constexpr std::array<std::string_view, 8> summaryKeptStatements{
    "단축키 켜짐 상태와 비상 복구 단축키는 이 컴퓨터 설정을 유지합니다.",
    "이 컴퓨터에서 단축키가 켜져 있으면 충돌하지 않는 가져온 바인딩만 활성화합니다.",
    "URL 프리셋 자동화는 파일 값으로 켜지지 않습니다.",
    "내장 화면 기준 자동 밝기와 소프트웨어 디밍은 이 컴퓨터의 켜짐 상태를 유지합니다.",
    "가져온 프로필 일정은 꺼진 상태로 저장되고, SDR/HDR 자동 전환은 가져오지 않고 이 컴퓨터 설정을 유지합니다.",
    "고급 화면별 색상값과 보호된 화면 배치는 가져오지 않고 이 컴퓨터 설정을 유지합니다.",
    "고급 대상 식별자는 파일 값 그대로 가져옵니다.",
    "화면별 저장값만 아래에서 선택한 디스플레이에 연결합니다.",
};
// The detail titles stand in a column of this width when a line fits beside them.
constexpr int summaryDetailTitleWidth = 128;

} // namespace

SettingsImportSummarySection::SettingsImportSummarySection(const ViewContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    title_ = makeSettingsImportLabel(this);
    column->addWidget(title_);

    auto* tileRow = new QWidget(this);
    auto* tileLayout = new SettingsImportFitLayout(8, 8, SettingsImportFitLayout::RowAlignment::center, tileRow);
    for (std::size_t index = 0; index < summaryCounterTitles.size(); ++index) {
        auto* tile = new SettingsImportTintedPanel(10, tileRow);
        auto* tileContent = new SettingsImportFitLayout(8, 3, SettingsImportFitLayout::RowAlignment::top, tile);
        tileContent->setContentsMargins(10, 10, 10, 10);
        auto* tileTitle = makeSettingsImportLabel(tile);
        auto* tileValue = makeSettingsImportLabel(tile);
        // Replaces the leading alignment that makeSettingsImportLabel() gave the label, so the
        // number stands at the far end of its tile, opposite the title.
        tileValue->setAlignment(Qt::AlignTrailing | Qt::AlignTop);
        tileContent->addFitWidget(tileTitle, SettingsImportFitLayout::Role::fills);
        tileContent->addFitWidget(tileValue, SettingsImportFitLayout::Role::natural);
        // The width is passed as a function because the labels are still empty here; it has to be
        // measured after render() has set texts and fonts. The captured layout belongs to the tile
        // and lives as long as it does.
        tileLayout->addFitWidget(tile, SettingsImportFitLayout::Role::shares, [tileContent] {
            // A tile needs its title, 8 points of flexible space and its value on one line.
            return tileContent->sizeHint().width() + 8;
        });
        // The three vectors grow together, so one index names a tile, its title and its value in
        // render().
        tiles_.push_back(tile);
        counterTitles_.push_back(tileTitle);
        counterValues_.push_back(tileValue);
    }
    column->addWidget(tileRow);

    auto* detailContent = new QWidget;
    auto* detailColumn = new QVBoxLayout(detailContent);
    detailColumn->setContentsMargins(0, 8, 0, 0);
    detailColumn->setSpacing(10);
    for (std::size_t index = 0; index < summaryDetailTitles.size(); ++index) {
        auto* line = new QWidget(detailContent);
        auto* lineLayout = new SettingsImportFitLayout(12, 3, SettingsImportFitLayout::RowAlignment::top, line);
        auto* lineTitle = makeSettingsImportLabel(line);
        auto* lineValue = makeSettingsImportLabel(line);
        // 128 is a floor, not a fixed width: a title that needs 90 asks for 128, so short titles
        // leave their values aligned, while one that needs 150 asks for 150 and is not cut.
        lineLayout->addFitWidget(lineTitle, SettingsImportFitLayout::Role::natural, [lineTitle] {
            return std::max(summaryDetailTitleWidth, lineTitle->minimumSizeHint().width());
        });
        // The value asks for 220 at most: a text 400 wide unwrapped asks for 220 and can wrap
        // beside its title, while one of 90 asks for just 90.
        lineLayout->addFitWidget(lineValue, SettingsImportFitLayout::Role::fills,
                                 [lineValue] { return std::min(settingsImportUnwrappedWidth(*lineValue), 220); });
        detailColumn->addWidget(line);
        detailTitles_.push_back(lineTitle);
        detailValues_.push_back(lineValue);
    }
    detailColumn->addWidget(makeSettingsImportDivider(context_, detailContent));
    keptTitle_ = makeSettingsImportLabel(detailContent);
    detailColumn->addWidget(keptTitle_);
    for (std::size_t index = 0; index < summaryKeptStatements.size(); ++index) {
        auto* statement = makeSettingsImportLabel(detailContent);
        detailColumn->addWidget(statement);
        keptStatements_.push_back(statement);
    }
    // Created last, once its content is complete; the title stays empty until render() sets it.
    details_ = new DisclosureGroup(context_, QString(), detailContent, false, this);
    details_->setTitleStyle(FontStyle::caption);
    column->addWidget(details_);
}

SettingsImportSummarySection::~SettingsImportSummarySection() = default;

// Can be called any number of times: it changes the existing widgets and creates none, so the
// block of details is not rebuilt and the label pointers handed out by the accessors stay valid.
void SettingsImportSummarySection::render(const SettingsImportPreviewModel& model) {
    namespace Texts = SettingsImportPreviewTexts;
    const auto language = context_.language();
    const auto& draft = model.draft();
    // Read afresh at every render: nothing of the file is cached.
    const auto summary = SettingsImportSummary::of(draft.preferences);

    title_->setText(context_.text("가져올 내용"));
    styleSettingsImportLabel(*title_, context_, FontStyle::headline, FontWeight::semibold, false);

    // The first two counts come from the summary, the third is the number of display states in the
    // draft itself. size() is unsigned, and brace initialisation does not allow it to narrow to a
    // signed type without the cast.
    const std::array<std::int64_t, 3> counts{summary.customPresetCount, summary.customSceneCount,
                                             static_cast<std::int64_t>(draft.importedDisplayStates.size())};
    for (std::size_t index = 0; index < tiles_.size(); ++index) {
        // The fill is more transparent in the dark scheme (0.44) than in the light one (0.54); the
        // border has the same opacity in both.
        tiles_[index]->setColors(
            settingsImportTint(context_, SettingsImportTint::surface, context_.isDark() ? 0.44 : 0.54),
            settingsImportTint(context_, SettingsImportTint::border, 0.62));
        counterTitles_[index]->setText(context_.text(summaryCounterTitles[index]));
        styleSettingsImportLabel(*counterTitles_[index], context_, FontStyle::caption, std::nullopt, true);
        counterValues_[index]->setText(context_.text(Texts::countLabel(counts[index], language)));
        styleSettingsImportLabel(*counterValues_[index], context_, FontStyle::headline, FontWeight::semibold, false);
    }

    details_->setTitle(context_.text("파일과 유지 항목 자세히"));
    // Must stay in the order of summaryDetailTitles: the third text, for example, is the one shown
    // beside "단축키".
    const std::array<std::string, 5> values{
        Texts::presetAndModeDetail(summary, language), Texts::displaySettingsDetail(summary, language),
        Texts::hotKeyDetail(summary, language), Texts::automationSafetyDetail(summary, language),
        Texts::appSettingsDetail(summary, draft.preferences.appearance, language)};
    for (std::size_t index = 0; index < detailTitles_.size(); ++index) {
        detailTitles_[index]->setText(context_.text(summaryDetailTitles[index]));
        styleSettingsImportLabel(*detailTitles_[index], context_, FontStyle::caption, FontWeight::semibold, false);
        // These texts were already built for `language`, so they are only converted from UTF-8,
        // while the titles are Korean source texts that go through context_.text().
        detailValues_[index]->setText(QString::fromStdString(values[index]));
        styleSettingsImportLabel(*detailValues_[index], context_, FontStyle::caption, std::nullopt, true);
    }
    keptTitle_->setText(context_.text("이 컴퓨터에 유지되는 설정"));
    styleSettingsImportLabel(*keptTitle_, context_, FontStyle::caption, FontWeight::semibold, false);
    for (std::size_t index = 0; index < keptStatements_.size(); ++index) {
        // The bullet is added after the lookup, so context_.text() gets the sentence exactly as it
        // stands in the array.
        keptStatements_[index]->setText(QStringLiteral("• ") + context_.text(summaryKeptStatements[index]));
        styleSettingsImportLabel(*keptStatements_[index], context_, FontStyle::caption, std::nullopt, true);
    }
}

} // namespace ulvo
