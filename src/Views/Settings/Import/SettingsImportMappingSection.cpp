/*
 * Creates its fixed widgets in the constructor and one row per imported display state at the first
 * render, then refills them from the model on every render. A pick leaves through the Actions
 * callbacks as the imported identity plus the data of the chosen entry. The section keeps no copy
 * of the choices, so what the pickers and the switch show after a render is what the model holds.
 * Rows are found by identity in rows_ and are not rebuilt, so one section serves one draft.
 */
#include "Views/Settings/Import/SettingsImportMappingSection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "Models/Settings/SettingsImportPreviewModel.h"
#include "Models/Settings/SettingsImportPreviewTexts.h"
#include "Models/SettingsImport/SettingsImportDisplayAdjustment.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Components/SystemSymbol.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/Import/SettingsImportFitLayout.h"
#include "Views/Settings/Import/SettingsImportStyle.h"

namespace ulvo {
namespace {

// The picker's widths: ideally 280, never wider than 320 points.
constexpr int importPickerIdealWidth = 280;
constexpr int importPickerMaximumWidth = 320;

// A small drawn symbol beside a notice, in the notice's colour.
class ImportNoticeSymbol final : public QWidget {
public:
    // Keeps the pointer and not a copy of the name, so the string must outlive the widget; the
    // callers in makeNotice() pass on string literals.
    ImportNoticeSymbol(const char* symbol, QWidget* parent) : QWidget(parent), symbol_(symbol) { setFixedSize(14, 14); }
    void setColor(QColor color) {
        color_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintSystemSymbol(painter, symbol_, QRectF(rect()), color_);
    }

private:
    const char* symbol_;
    // An invalid colour until render() sets one through setColor().
    QColor color_;
};

} // namespace

SettingsImportMappingSection::SettingsImportMappingSection(const ViewContext& context, Actions actions, QWidget* parent)
    : QWidget(parent), context_(context), actions_(std::move(actions)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QWidget(this);
    auto* headerLayout = new SettingsImportFitLayout(8, 4, SettingsImportFitLayout::RowAlignment::center, header);
    title_ = makeSettingsImportLabel(header);
    count_ = makeSettingsImportLabel(header);
    headerLayout->addFitWidget(title_, SettingsImportFitLayout::Role::fills);
    headerLayout->addFitWidget(count_, SettingsImportFitLayout::Role::natural);
    column->addWidget(header);

    note_ = makeSettingsImportLabel(this);
    column->addWidget(note_);
    empty_ = makeSettingsImportLabel(this);
    column->addWidget(empty_);
    rowsBox_ = new QWidget(this);
    rowsLayout_ = new QVBoxLayout(rowsBox_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(8);
    column->addWidget(rowsBox_);

    // The notices are added between the rows and the switch, and the order of these calls is the
    // order on screen. Each call also fills the label pointer passed to it.
    duplicateWarning_ = makeNotice("exclamationmark.triangle", duplicateText_);
    column->addWidget(duplicateWarning_);
    lookAlikeNotice_ = makeNotice("info.circle", lookAlikeText_);
    column->addWidget(lookAlikeNotice_);
    invalidWarning_ = makeNotice("exclamationmark.triangle", invalidText_);
    column->addWidget(invalidWarning_);

    selectionSwitch_ = new QCheckBox(this);
    // QCheckBox emits toggled for setChecked() from code as well as for a press, which is why
    // render() blocks the switch's signals while it updates it.
    connect(selectionSwitch_, &QCheckBox::toggled, this, [this](bool on) {
        if (actions_.switchSelection) actions_.switchSelection(on);
    });
    column->addWidget(selectionSwitch_);
    selectionHint_ = makeSettingsImportLabel(this);
    column->addWidget(selectionHint_);
}

SettingsImportMappingSection::~SettingsImportMappingSection() = default;

// Makes one line of symbol and wrapping text, and returns its container so that both can be shown
// or hidden together. The label comes back through the reference parameter; its words and colours
// are left to render().
QWidget* SettingsImportMappingSection::makeNotice(const char* symbol, WrappingLabel*& text) {
    auto* notice = new QWidget(this);
    auto* layout = new QHBoxLayout(notice);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* drawn = new ImportNoticeSymbol(symbol, notice);
    // The only link from a notice to its symbol. render() casts the entry back to
    // ImportNoticeSymbol without a check, so nothing of another type may be stored here.
    noticeSymbols_[notice] = drawn;
    // Top alignment keeps the symbol beside the first line when the text wraps.
    layout->addWidget(drawn, 0, Qt::AlignTop);
    text = makeSettingsImportLabel(notice);
    layout->addWidget(text, 1);
    return notice;
}

// Also returns null before the first render, because the rows do not exist until then.
QComboBox* SettingsImportMappingSection::targetPicker(const std::string& importedIdentity) const {
    const auto found = rows_.find(importedIdentity);
    return found == rows_.end() ? nullptr : found->second.picker;
}

SettingsImportTintedPanel* SettingsImportMappingSection::row(const std::string& importedIdentity) const {
    const auto found = rows_.find(importedIdentity);
    return found == rows_.end() ? nullptr : found->second.panel;
}

// Makes the widgets and connections only. Names, picker entries, widths and colours change with
// the language, the displays and the choices, so render() fills them in right after.
void SettingsImportMappingSection::buildRows(const SettingsImportPreviewModel& model) {
    // The draft never changes while the sheet is shown, so its rows are made once.
    rowsBuilt_ = true;
    for (const auto& state : model.draft().importedDisplayStates) {
        Row row{};
        row.panel = new SettingsImportTintedPanel(10, rowsBox_);
        // The label block and the picker side by side: the sheet is never narrower than 780
        // points, which always leaves the label block room to wrap beside the picker.
        auto* layout = new QHBoxLayout(row.panel);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->setSpacing(12);
        auto* labelBlock = new QWidget(row.panel);
        auto* labelColumn = new QVBoxLayout(labelBlock);
        labelColumn->setContentsMargins(0, 0, 0, 0);
        labelColumn->setSpacing(3);
        row.name = makeSettingsImportLabel(labelBlock);
        row.kinds = makeSettingsImportLabel(labelBlock);
        labelColumn->addWidget(row.name);
        labelColumn->addWidget(row.kinds);
        // The visible name is a derived label, so the tooltip gives the raw identity that the row
        // is keyed by.
        labelBlock->setToolTip(QString::fromStdString(state.identityRawValue));
        row.picker = new QComboBox(row.panel);
        // Named by what it chooses for which saved display (see render()).
        setAccessibleChoiceName(*row.picker, QString());
        row.picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // The handler runs long after this loop, so it captures its own copy of the identity and
        // not a reference into the draft.
        const std::string imported = state.identityRawValue;
        // QComboBox emits activated only when the user picks an entry, even the current one again,
        // and not for setCurrentIndex(). The choice is read from the entry's data, since its text
        // is a label that may be translated. The picker is captured by value because row is a
        // local of this pass.
        connect(row.picker, &QComboBox::activated, this, [this, imported, picker = row.picker](int index) {
            if (actions_.chooseTarget)
                actions_.chooseTarget(imported, picker->itemData(index).toString().toStdString());
        });
        layout->addWidget(labelBlock, 1);
        layout->addWidget(row.picker, 0, Qt::AlignVCenter);
        rowsLayout_->addWidget(row.panel);
        rows_.emplace(state.identityRawValue, row);
    }
}

void SettingsImportMappingSection::render(const SettingsImportPreviewModel& model) {
    namespace Texts = SettingsImportPreviewTexts;
    const auto language = context_.language();
    // A flag and not a test for empty rows_, so a draft without display states counts as built
    // too.
    if (!rowsBuilt_) buildRows(model);

    title_->setText(context_.text("화면별 저장값 연결"));
    styleSettingsImportLabel(*title_, context_, FontStyle::headline, FontWeight::semibold, false);
    count_->setText(QString::fromStdString(Texts::mappedCountText(model.mappedDisplayCount(), language)));
    styleSettingsImportLabel(*count_, context_, FontStyle::caption, std::nullopt, true);
    note_->setText(context_.text("기존 화면별 저장값은 아래 매핑 결과로 교체됩니다."));
    styleSettingsImportLabel(*note_, context_, FontStyle::caption, std::nullopt, true);

    // Exactly one of the explanation and the rows box is shown.
    const bool hasRows = !model.draft().importedDisplayStates.empty();
    empty_->setVisible(!hasRows);
    rowsBox_->setVisible(hasRows);
    empty_->setText(context_.text("이 파일에는 화면별 색상값, 밝기 맞춤 보정, 사용자 지정 입력 소스가 없습니다."));
    styleSettingsImportLabel(*empty_, context_, FontStyle::callout, std::nullopt, true);

    // Asked for once, so every picker offers the same list. A display already taken by another row
    // is still offered; choosing it twice leads to the duplicate warning and not to a missing
    // entry.
    const auto targets = model.visibleImportTargets(language);
    for (const auto& state : model.draft().importedDisplayStates) {
        // at() throws for an unknown identity. It finds each row here because buildRows() went
        // through the same draft.
        auto& row = rows_.at(state.identityRawValue);
        row.name->setText(context_.text(SettingsImportDisplayAdjustment::displayLabel(state.identityRawValue)));
        styleSettingsImportLabel(*row.name, context_, FontStyle::body, FontWeight::medium, false);
        row.kinds->setText(QString::fromStdString(Texts::displayStateText(state, language)));
        styleSettingsImportLabel(*row.kinds, context_, FontStyle::caption, std::nullopt, true);

        // Lasts until the end of this pass, so clearing, refilling and selecting again emit no
        // index changes as if the user had chosen something.
        const QSignalBlocker quiet(row.picker);
        row.picker->clear();
        // Takes the display's name from the label, so it must come after the label's text is set
        // above.
        setAccessibleChoiceName(*row.picker,
                                accessibleNameForItem(context_.text("적용 대상"), row.name->text(), language));
        // Skipping is an ordinary entry with its own data value, so it reaches chooseTarget the
        // same way as a display does. It is added first and therefore stays at index 0 whatever
        // displays are connected.
        row.picker->addItem(
            context_.text("건너뛰기"),
            QString::fromUtf8(settingsImportSkipTarget.data(), static_cast<int>(settingsImportSkipTarget.size())));
        for (const auto& target : targets) {
            row.picker->addItem(QString::fromStdString(target.pickerLabel),
                                QString::fromStdString(target.identityRawValue));
        }
        // A choice that is no longer offered stays chosen; the picker then shows no entry.
        row.picker->setCurrentIndex(row.picker->findData(QString::fromStdString(model.target(state.identityRawValue))));
        // Set before the size hint is read below, because the font decides how wide the labels
        // are. A hint of 250 then gives a width of 280, 300 stays 300, and 400 is cut to 320.
        row.picker->setFont(context_.font(FontStyle::body));
        // Ideally 280 points, wider (up to 320) when a display's label needs it.
        row.picker->setFixedWidth(
            std::clamp(row.picker->sizeHint().width(), importPickerIdealWidth, importPickerMaximumWidth));

        // Marks the rows that take part in a duplicate, so the user can see which ones the general
        // warning below is about.
        const bool duplicate = model.isDuplicateRow(state.identityRawValue);
        row.panel->setColors(
            duplicate ? settingsImportTint(context_, SettingsImportTint::warning, context_.isDark() ? 0.18 : 0.12)
                      : settingsImportTint(context_, SettingsImportTint::surface, context_.isDark() ? 0.38 : 0.48),
            std::nullopt);
    }

    const QColor warning = settingsImportTint(context_, SettingsImportTint::warning);
    // Fills the notice even when it is hidden, so its text is current whenever it appears. For a
    // warning the text colour is set after the styling, so that it has the last word, and the
    // symbol gets the same colour. A plain notice keeps the secondary look for both.
    const auto showNotice = [&](QWidget* notice, WrappingLabel* text, bool shown, const QString& words, bool warns) {
        notice->setVisible(shown);
        text->setText(words);
        styleSettingsImportLabel(*text, context_, FontStyle::caption, std::nullopt, !warns);
        if (warns) {
            QPalette palette = text->palette();
            palette.setColor(QPalette::WindowText, warning);
            text->setPalette(palette);
        }
        static_cast<ImportNoticeSymbol*>(noticeSymbols_.at(notice))
            ->setColor(warns ? warning : context_.secondaryLabelColor());
    };
    // The three conditions are tested separately, so several notices can be visible at once.
    showNotice(duplicateWarning_, duplicateText_, !model.duplicateTargetIdentityRawValues().empty(),
               context_.text("같은 디스플레이를 두 번 선택했습니다. 각 저장값에 서로 다른 대상을 선택하세요."), true);
    showNotice(lookAlikeNotice_, lookAlikeText_, model.lookAlikeIdentityCount() > 0,
               QString::fromStdString(Texts::lookAlikeNoticeText(model.lookAlikeIdentityCount(), language)), false);
    showNotice(invalidWarning_, invalidText_, !model.invalidSelectedTargetIdentityRawValues().empty(),
               context_.text("구분할 수 없는 디스플레이가 선택되었습니다. 해당 줄을 건너뛰기로 바꿔주세요."), true);

    {
        // Without this, setChecked() would emit toggled and report the model's own value back
        // through switchSelection as if the user had pressed the switch.
        const QSignalBlocker quiet(selectionSwitch_);
        selectionSwitch_->setText(context_.text("가져온 선택 디스플레이로 앱 선택 이동"));
        selectionSwitch_->setFont(context_.font(FontStyle::body));
        selectionSwitch_->setEnabled(model.canSwitchSelection());
        // Set apart from the enabled state, so a disabled switch still shows the value the model
        // holds.
        selectionSwitch_->setChecked(model.switchSelectionToMappedDisplay());
    }
    selectionHint_->setText(context_.text("기본값은 현재 선택 디스플레이 유지입니다."));
    styleSettingsImportLabel(*selectionHint_, context_, FontStyle::caption, std::nullopt, true);
}

} // namespace ulvo
