/*
 * Translates between the positions of a two-part picker and the import modes. A press turns the
 * index into a mode and passes it to the callback; render() turns the mode back into an index and
 * picks the matching description. The two directions agree only while the labels,
 * settingsImportModeAllCases and the test in render() keep the same order.
 */
#include "Views/Settings/Import/SettingsImportModeSection.h"

#include <QStringList>
#include <QVBoxLayout>

#include "Views/Components/SegmentedPicker.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/Import/SettingsImportStyle.h"

namespace ulvo {
namespace {

// The picker is never wider than this, however wide the sheet.
constexpr int importModePickerMaximumWidth = 420;

// Index 0 must stay the label of fullWithDisplayMapping, as render() selects 0 for that mode and 1
// for anything else.
QStringList importModeLabels(const ViewContext& context) {
    return {context.text("화면 설정 포함"), context.text("공통 설정만")};
}

} // namespace

SettingsImportModeSection::SettingsImportModeSection(const ViewContext& context,
                                                     std::function<void(SettingsImportMode)> onChoose, QWidget* parent)
    : QWidget(parent), context_(context) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    title_ = makeSettingsImportLabel(this);
    column->addWidget(title_);
    // The index 0 given here is only a start value; render() sets the real one.
    picker_ = new SegmentedPicker(
        context_, context_.text("가져오기 방식"), importModeLabels(context_), 0,
        [onChoose = std::move(onChoose)](int index) {
            // at() throws for an index outside the list; a negative one, such as -1, becomes a
            // huge std::size_t and is refused too.
            onChoose(settingsImportModeAllCases.at(static_cast<std::size_t>(index)));
        },
        this);
    picker_->setMaximumWidth(importModePickerMaximumWidth);
    // With an alignment the layout does not stretch the picker across the column.
    column->addWidget(picker_, 0, Qt::AlignLeading);
    description_ = makeSettingsImportLabel(this);
    column->addWidget(description_);
}

SettingsImportModeSection::~SettingsImportModeSection() = default;

void SettingsImportModeSection::render(SettingsImportMode mode) {
    title_->setText(context_.text("가져오기 방식"));
    styleSettingsImportLabel(*title_, context_, FontStyle::headline, FontWeight::semibold, false);
    picker_->setOptions(importModeLabels(context_));
    picker_->setSelectedIndex(mode == SettingsImportMode::fullWithDisplayMapping ? 0 : 1);
    description_->setText(
        context_.text(mode == SettingsImportMode::fullWithDisplayMapping
                          ? "공통 설정을 가져오고, 화면별 저장값은 아래에서 선택한 디스플레이에 연결합니다."
                          : "공통 설정만 가져오고, 이 컴퓨터의 화면별 저장값과 선택 디스플레이는 유지합니다."));
    styleSettingsImportLabel(*description_, context_, FontStyle::caption, std::nullopt, true);
}

} // namespace ulvo
