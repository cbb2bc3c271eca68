/*
 * Runs the dialog that lists, adds, edits and deletes the custom input sources saved for one
 * display. CustomDDCInputSourceSheetModel holds the draft texts, the source being edited and the
 * last refusal, while the saved list lives in the store. The constructor builds the fixed widgets,
 * render() fills in texts, colours and visibility, and renderRows() rebuilds the list. Store
 * changes reach render() through the binding; changes to the model alone do not, so the handlers
 * that make them call render() themselves. Checking the input is the store's job, and its refusal
 * is shown under the fields.
 */
#include "Views/MainWindow/Display/CustomDDCInputSourceManagementSheet.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "Models/MainWindow/Display/CustomDDCInputSourceSheetModel.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreInputSourceOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Components/SystemSymbol.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Display/DisplayPageText.h"
#include "Views/Bridge/DisplayListProjections.h"

namespace ulvo {

namespace {

// Collects what the sheet shows of the store in one value, used by both render() and renderRows().
// When the display has no identity descriptor, identityConfidence keeps its initial value.
CustomDDCInputSourceSheetStoreState customSourceSheetState(const DisplayStoreFacets& store, DisplayID displayID) {
    CustomDDCInputSourceSheetStoreState state;
    state.sources = store.inputSources.customDDCInputSources(displayID);
    state.unavailableReason = store.inputSources.customDDCInputSourceUnavailableReason(displayID);
    if (const auto descriptor = store.displays.identityDescriptor(displayID))
        state.identityConfidence = descriptor->confidence;
    state.canDelete = store.inputSources.canDeleteCustomDDCInputSources(displayID);
    state.language = store.displays.language();
    return state;
}

// The empty list's symbol, above its title, in the secondary colour. Decorative: the title says it.
class CustomSourceEmptySymbol final : public QWidget {
public:
    explicit CustomSourceEmptySymbol(QWidget* parent) : QWidget(parent) {
        setFixedSize(40, 40);
        setAccessibleName(QString());
    }
    void setColor(const QColor& color) {
        // update() only schedules a repaint, so the colour can be set on each render at little
        // cost. color_ is an invalid QColor until the first render() of the sheet, which runs in
        // its constructor.
        color_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintSystemSymbol(painter, "rectangle.badge.plus", QRectF(rect()), color_);
    }

private:
    QColor color_;
};

} // namespace

// Builds the widgets mostly without text; render() supplies the texts, so that a change of
// language or theme needs no new widgets. The order of addWidget() calls is the order from top to
// bottom.
CustomDDCInputSourceManagementSheet::CustomDDCInputSourceManagementSheet(ViewContext& context, DisplayID displayID,
                                                                         std::string displayName, QWidget* parent)
    : QDialog(parent), context_(context), displayID_(displayID), displayName_(std::move(displayName)),
      model_(std::make_unique<CustomDDCInputSourceSheetModel>()) {
    setModal(true);
    setMinimumSize(560, 420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    title_ = makeDisplayPageLabel(this, true);
    subtitle_ = makeDisplayPageLabel(this, false);
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    header->addLayout(titles, 1);
    done_ = new QPushButton(this);
    // Closes the dialog and nothing more: text still in the fields is not saved by it.
    connect(done_, &QPushButton::clicked, this, &QDialog::accept);
    header->addWidget(done_, 0, Qt::AlignTop);
    layout->addLayout(header);

    notice_ = makeDisplayPageLabel(this, true);
    layout->addWidget(notice_);
    hint_ = makeDisplayPageLabel(this, true);
    layout->addWidget(hint_);

    auto* entry = new QHBoxLayout;
    entry->setSpacing(8);
    name_ = new QLineEdit(this);
    // textEdited is sent for the user's typing but not for setText(), so the text that render()
    // writes into the field does not come back as an edit.
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_->setDraftName(text.toStdString()); });
    value_ = new QLineEdit(this);
    connect(value_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_->setDraftRawValue(text.toStdString()); });
    save_ = new QPushButton(this);
    // As the dialog's default button it is also pressed by Enter in either field.
    save_->setDefault(true);
    connect(save_, &QPushButton::clicked, this, [this] { saveDraft(); });
    cancel_ = new QPushButton(this);
    // Cancelling changes the model and not the store, so the binding would not redraw; render()
    // has to be called here.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        model_->cancelEditing();
        render();
    });
    entry->addWidget(name_, 1);
    entry->addWidget(value_);
    entry->addWidget(save_);
    entry->addWidget(cancel_);
    layout->addLayout(entry);
    refusal_ = makeDisplayPageLabel(this, true);
    refusal_->setObjectName(QStringLiteral("customSourceRefusal"));
    refusal_->hide();
    layout->addWidget(refusal_);

    auto* divider = makeDisplayPageDivider(this);
    styleDisplayPageDivider(context_, *divider);
    layout->addWidget(divider);

    list_ = new QScrollArea(this);
    list_->setWidgetResizable(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setMinimumHeight(120);
    // Tab goes on to the sources' buttons: the list itself shows no focus, so stopping on it would
    // leave the keyboard nowhere to be seen.
    list_->setFocusPolicy(Qt::NoFocus);
    rows_ = new QWidget(list_);
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(8);
    // The stretch keeps a short list at the top of the area. It has to stay the last item, because
    // renderRows() removes the items before it and inserts the new rows there.
    rowsLayout_->addStretch(1);
    list_->setWidget(rows_);
    layout->addWidget(list_, 1);

    // Takes the place of the list when there are no sources. Both have stretch 1 and render()
    // shows exactly one of them, so the footnote stays at the bottom either way.
    empty_ = new QWidget(this);
    auto* emptyLayout = new QVBoxLayout(empty_);
    // Centred up and down only: held to their own width the wrapping title and description became
    // narrow columns of a word or two; they take the sheet's width and centre their lines.
    emptyLayout->setAlignment(Qt::AlignVCenter);
    emptySymbol_ = new CustomSourceEmptySymbol(empty_);
    emptyLayout->addWidget(emptySymbol_, 0, Qt::AlignHCenter);
    emptyTitle_ = makeDisplayPageLabel(empty_, true);
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptyDetail_ = makeDisplayPageLabel(empty_, true);
    emptyDetail_->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyTitle_);
    emptyLayout->addWidget(emptyDetail_);
    layout->addWidget(empty_, 1);

    footnote_ = makeDisplayPageLabel(this, true);
    layout->addWidget(footnote_);

    // Comes after the widgets, because renderNow() runs render(), which uses them without null
    // checks.
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    binding_->watch(context_.state().customDDCInputSourcesByDisplayIdentity);
    binding_->watch(context_.state().displays, displaysWithoutBrightnessValues);
    binding_->watch(context_.state().displayAliasesByKey);
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

CustomDDCInputSourceManagementSheet::~CustomDDCInputSourceManagementSheet() = default;

void CustomDDCInputSourceManagementSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Before the dialog looks for a control to focus (its default button, "추가").
    name_->setFocus(Qt::OtherFocusReason);
}

// A refusal belongs to the display it was given for, so it goes when the ID changes. It stays when
// just the name is new. The redraw happens in both cases, as the name is part of the header.
void CustomDDCInputSourceManagementSheet::setDisplay(DisplayID displayID, std::string displayName) {
    if (displayID != displayID_) model_->forgetRefusal();
    displayID_ = displayID;
    displayName_ = std::move(displayName);
    render();
}

// Sends the draft to the store as an update when a source is being edited and as a new source
// otherwise, then tells the model how it went.
void CustomDDCInputSourceManagementSheet::saveDraft() {
    DisplayStoreInputSourceOperations& store = context_.facets().inputSources;
    // The texts go to the store exactly as typed: trimming, parsing and every check are its own.
    const bool saved = model_->editingSource()
                           ? store.updateCustomDDCInputSource(*model_->editingSource(), model_->draftName(),
                                                              model_->draftRawValue(), displayID_)
                           : store.addCustomDDCInputSource(model_->draftName(), model_->draftRawValue(), displayID_);
    // On a refusal the store's status text is the reason, in the interface language.
    model_->finishSave(saved, saved ? std::string() : context_.state().statusMessage.value());
    // Needed for a refusal in particular: the saved list did not change then, so no watched state
    // would bring the reason onto the sheet.
    render();
}

// Brings the fixed widgets in line with the store and the model, then rebuilds the rows. It runs
// after store changes as well as after local ones, possibly while the user is typing, so it must
// not disturb the fields.
void CustomDDCInputSourceManagementSheet::render() {
    const auto state = customSourceSheetState(context_.facets(), displayID_);
    const QColor primary = context_.primaryLabelColor();
    const QColor secondary = context_.secondaryLabelColor();
    setWindowTitle(context_.text("사용자 지정 입력 소스 관리"));
    // A window of its own does not take the main window's palette: its fields, buttons and list
    // would keep the desktop's light colours in dark mode.
    setPalette(context_.windowPalette());
    setAutoFillBackground(true);
    // Nor its font: the fields and buttons take the text size's, as the labels beside them do.
    setFont(context_.defaultFont());
    // The value field keeps a fixed width that grows with the text: at a text scale of 1.25 it is
    // 120 * 1.25 = 150 pixels. The name field takes the rest of the line.
    value_->setFixedWidth(qRound(120 * context_.textScale()));

    styleDisplayPageLabel(context_, *title_, context_.text("사용자 지정 입력 소스 관리"), FontStyle::title3, primary,
                          FontWeight::semibold);
    // The display's name is shown as given.
    styleDisplayPageLabel(context_, *subtitle_, QString::fromStdString(displayName_), FontStyle::caption, secondary);
    done_->setText(context_.text("완료"));

    // The notice comes from the store state alone, not from the draft. Without one the label is
    // hidden and keeps its old text, which is replaced before it is shown again.
    const auto notice = CustomDDCInputSourceSheetModel::notice(state);
    notice_->setVisible(notice.has_value());
    if (notice) {
        const bool warning = notice->kind == CustomDDCInputSourceSheetNotice::Kind::warning;
        styleDisplayPageLabel(context_, *notice_,
                              (warning ? QStringLiteral("⚠ ") : QStringLiteral("ⓘ ")) +
                                  QString::fromStdString(notice->text),
                              FontStyle::callout, warning ? primary : secondary);
    }
    styleDisplayPageLabel(context_, *hint_,
                          context_.text("값은 10진수 또는 16진수(0x)로 입력하며, VCP 0x60(입력 소스 선택) 명령에만 "
                                        "적용됩니다."),
                          FontStyle::caption, secondary);

    const bool editingAllowed = CustomDDCInputSourceSheetModel::isEditingAllowed(state);
    name_->setPlaceholderText(context_.text("이름"));
    value_->setPlaceholderText(context_.text("값"));
    name_->setAccessibleName(context_.text("이름"));
    value_->setAccessibleName(context_.text("값"));
    // Written only when the field and the draft differ, as after cancelling or starting an edit.
    // setText() moves the cursor to the end and clears the undo history, which would get in the
    // way on a redraw during typing.
    if (name_->text().toStdString() != model_->draftName()) name_->setText(QString::fromStdString(model_->draftName()));
    if (value_->text().toStdString() != model_->draftRawValue()) {
        value_->setText(QString::fromStdString(model_->draftRawValue()));
    }
    save_->setText(context_.text(model_->saveButtonTitle()));
    save_->setEnabled(editingAllowed);
    cancel_->setText(context_.text("취소"));
    cancel_->setVisible(model_->isEditing());
    refusal_->setVisible(model_->refusal().has_value());
    // The warning sign is for the eye; the accessible name carries the reason without it, so a
    // screen reader does not read out the symbol.
    if (const auto& refusal = model_->refusal()) {
        styleDisplayPageLabel(context_, *refusal_, QStringLiteral("⚠ ") + QString::fromStdString(*refusal),
                              FontStyle::callout, context_.color(ThemeToken::destructive));
        refusal_->setAccessibleName(QString::fromStdString(*refusal));
    }

    list_->setVisible(!state.sources.empty());
    empty_->setVisible(state.sources.empty());
    // The member is used as a plain widget elsewhere. The cast holds because the constructor
    // stores a CustomSourceEmptySymbol in it.
    static_cast<CustomSourceEmptySymbol*>(emptySymbol_)->setColor(secondary);
    styleDisplayPageLabel(context_, *emptyTitle_, context_.text("저장된 사용자 지정 입력 소스 없음"),
                          FontStyle::headline, primary, FontWeight::semibold);
    styleDisplayPageLabel(context_, *emptyDetail_, context_.text("모니터 설명서에서 확인한 입력 소스 값만 추가하세요."),
                          FontStyle::callout, secondary);
    styleDisplayPageLabel(context_, *footnote_,
                          context_.text("저장한 값은 설정 파일에 보관되지만, 자동화·URL·D-Bus·앱 시작 시 자동 적용에는 "
                                        "반영되지 않습니다. 수동 적용 시에만 사용됩니다."),
                          FontStyle::caption, secondary);
    renderRows();
}

// Rebuilds the rows from the store instead of updating them, so the row widgets do not outlast a
// redraw. The fixed widgets keep their identity, and with it the typed text and the focus in the
// fields.
void CustomDDCInputSourceManagementSheet::renderRows() {
    DisplayStoreInputSourceOperations& store = context_.facets().inputSources;
    const auto state = customSourceSheetState(context_.facets(), displayID_);
    // Everything but the trailing stretch.
    while (rowsLayout_->count() > 1) {
        // takeAt() hands over the layout item but not the widget in it, so the two are disposed of
        // separately. Hiding the row first keeps it from showing beside its replacement until the
        // event loop deletes it.
        auto* item = rowsLayout_->takeAt(0);
        // Later: the row's own button may be the one whose click is being handled.
        if (auto* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // Both lists hold plain pointers into the rows just given up, and are filled again below.
    rowButtons_.clear();
    rowLabels_.clear();
    const bool editingAllowed = CustomDDCInputSourceSheetModel::isEditingAllowed(state);
    const QColor card = context_.color(ThemeToken::surface, 0.62);
    const QColor border = context_.color(ThemeToken::border, 0.6);
    int position = 0;
    for (const auto& source : state.sources) {
        auto* row = new QWidget(rows_);
        row->setObjectName(QStringLiteral("customSourceRow"));
        row->setAttribute(Qt::WA_StyledBackground, true);
        // The selector names the row's object name so that its border and background do not spread
        // to the labels and buttons inside. HexArgb keeps the alpha of the two colours, 0.62 and
        // 0.6, which the shorter colour form would drop.
        row->setStyleSheet(
            QStringLiteral("#customSourceRow { background: %1; border: 1px solid %2; border-radius: 10px; }")
                .arg(card.name(QColor::HexArgb), border.name(QColor::HexArgb)));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->setSpacing(10);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        auto* name = makeDisplayPageLabel(row, false);
        // A name the user gave is shown as stored.
        styleDisplayPageLabel(context_, *name, QString::fromStdString(source.name), FontStyle::body,
                              context_.primaryLabelColor(), FontWeight::medium);
        // The same label is shown and copied, so the clipboard gets exactly the text in the row.
        const auto valueLabel = CustomDDCInputSource::rawValueLabel(source.rawValue);
        auto* value = makeDisplayPageLabel(row, false);
        styleDisplayPageLabel(context_, *value, QString::fromStdString(valueLabel), FontStyle::caption,
                              context_.secondaryLabelColor());
        // Set after the styling call, so that the monospaced font is the last one given to the
        // label.
        value->setFont(context_.font(FontStyle::caption, std::nullopt, FontDesign::monospaced));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        texts->addWidget(name);
        texts->addWidget(value);
        layout->addLayout(texts, 1);

        RowButtons buttons;
        buttons.copy = new QPushButton(context_.text("값 복사"), row);
        connect(buttons.copy, &QPushButton::clicked, this, [valueLabel] {
            if (auto* clipboard = QGuiApplication::clipboard()) {
                clipboard->clear();
                clipboard->setText(QString::fromStdString(valueLabel));
            }
        });
        buttons.edit = new QPushButton(context_.text("편집"), row);
        buttons.edit->setEnabled(editingAllowed);
        // The source is captured as a copy, because the state it comes from is a local that is
        // gone by the time of a click. The render() that follows fills the fields with the draft
        // and replaces this row.
        connect(buttons.edit, &QPushButton::clicked, this, [this, source] {
            model_->beginEditing(source);
            render();
        });
        buttons.remove = new QPushButton(context_.text("삭제"), row);
        // Deleting has its own condition, separate from editingAllowed, so a row can offer one
        // without the other.
        buttons.remove->setEnabled(state.canDelete);
        buttons.remove->setStyleSheet(QStringLiteral("QPushButton { color: %1; }")
                                          .arg(context_.color(ThemeToken::destructive).name(QColor::HexArgb)));
        connect(buttons.remove, &QPushButton::clicked, this, [this, &store, source] {
            (void)store.deleteCustomDDCInputSource(source, displayID_);
            // Whatever the outcome, a deleted source is no longer a target of the edit.
            model_->sourceDeleted(source);
            render();
        });
        // Under the row's style sheet the buttons would take the application's (light) palette
        // rather than the sheet's.
        for (QPushButton* button : {buttons.copy, buttons.edit, buttons.remove}) {
            // Every row has the same three: each is said with the source it acts on.
            button->setAccessibleName(
                accessibleNameForItem(button->text(), QString::fromStdString(source.name), context_.language()));
            button->setPalette(context_.windowPalette());
            layout->addWidget(button, 0, Qt::AlignVCenter);
        }
        // position counts up from 0, so the first source goes to index 0 and the second to index
        // 1, and the stretch is pushed back to stay last.
        rowsLayout_->insertWidget(position++, row);
        // rowButtons_ and rowLabels_ grow together, one entry per row in list order. The tab chain
        // below and rowTexts() depend on that order.
        rowButtons_.push_back(buttons);
        rowLabels_.emplace_back(name, value);
    }
    // Tab goes round the sheet as it is drawn: "완료" at its top right first, then the fields, then
    // each saved source's buttons. Qt's own order put "완료" after the sources, whose buttons are
    // made after everything else.
    QWidget* previous = done_;
    // Each call places next directly after previous, so the chain has to be walked from front to
    // back. It is set again on each rebuild, since the new rows' buttons are not yet in it.
    for (QWidget* next : {static_cast<QWidget*>(name_), static_cast<QWidget*>(value_), static_cast<QWidget*>(save_),
                          static_cast<QWidget*>(cancel_)}) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
    // previous is still cancel_ when this starts. With two sources the chain goes on with copy,
    // edit and delete of the first row, then the same three of the second.
    for (const auto& buttons : rowButtons_) {
        for (QPushButton* button : {buttons.copy, buttons.edit, buttons.remove}) {
            QWidget::setTabOrder(previous, button);
            previous = button;
        }
    }
}

// Reads the name and value from the labels as drawn, from top to bottom, and not from the store.
// The result is empty when there are no rows.
std::vector<std::pair<QString, QString>> CustomDDCInputSourceManagementSheet::rowTexts() const {
    std::vector<std::pair<QString, QString>> texts;
    for (const auto& [name, value] : rowLabels_) texts.emplace_back(name->text(), value->text());
    return texts;
}

} // namespace ulvo
