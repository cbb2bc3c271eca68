/*
 * Lays out a read-only report document between a translated header and a row of three buttons, and
 * keeps the whole sheet in step with language, text size and theme. The constructor creates the
 * widgets without captions and sets the document text once; render() fills in all other text,
 * fonts, colours and the minimum size. A copy or save press runs the caller's action and hands its
 * result to showOutcome(), which stores it, reveals the outcome line and renders again. The line's
 * hidden state is what tells render() whether there is an outcome to show and make room for.
 */
#include "Views/Settings/SettingsReportPreviewSheet.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "Models/Theme/ThemeTokens.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/FocusedButtonReturnKey.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WindowEnvironment.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/Import/SettingsImportFitLayout.h"
#include "Views/Settings/Import/SettingsImportStyle.h"

namespace ulvo {
namespace {

// The document area is never smaller than this.
constexpr int reportDocumentMinimumWidth = 640;
// Applies to the text area alone; the minimum of the whole sheet is worked out in render().
constexpr int reportDocumentMinimumHeight = 360;

// Height of the primary screen without the parts the desktop reserves, such as a taskbar. Empty
// when no screen is attached, and the height rule in SettingsReportPreview is given that absence
// instead of a zero.
std::optional<double> reportMainScreenVisibleHeight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return std::nullopt;
    return screen->availableGeometry().height();
}

} // namespace

SettingsReportPreviewSheet::SettingsReportPreviewSheet(const ViewContext& context, SettingsReportKind kind,
                                                       DiagnosticPrivacyMode privacyMode, const std::string& text,
                                                       Actions actions, QWidget* parent)
    : QWidget(parent), context_(context), kind_(kind), privacyMode_(privacyMode) {
    setObjectName(kind == SettingsReportKind::diagnosticReport ? QStringLiteral("DiagnosticReportPreviewSheet")
                                                               : QStringLiteral("DDCCompatibilityMatrixPreviewSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto* header = new QWidget(this);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(6);
    title_ = makeSettingsImportLabel(header);
    headerColumn->addWidget(title_);
    // Must agree with render(), which writes notes_[0] for a diagnostic report and one notice per
    // label, indexes 0 to 2, for a matrix.
    const int noteCount = kind == SettingsReportKind::diagnosticReport ? 1 : 3;
    for (int index = 0; index < noteCount; ++index) {
        auto* note = makeSettingsImportLabel(header);
        headerColumn->addWidget(note);
        notes_.push_back(note);
    }
    column->addWidget(header);

    document_ = new QPlainTextEdit(this);
    document_->setReadOnly(true);
    // Set after setReadOnly(), which rewrites the interaction flags itself and would drop keyboard
    // selection if it came later.
    document_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Wraps long lines on screen only; no line breaks enter the text.
    document_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    document_->setPlainText(QString::fromStdString(text));
    document_->setMinimumSize(reportDocumentMinimumWidth, reportDocumentMinimumHeight);
    document_->setFrameShape(QFrame::NoFrame);
    document_->document()->setDocumentMargin(8);
    // The document is the one item with a stretch factor, so spare height goes to it.
    column->addWidget(document_, 1);

    outcome_ = makeSettingsImportLabel(this);
    outcome_->setObjectName(QStringLiteral("reportPreviewOutcome"));
    // An explicit hide keeps the line out of sight when the sheet is shown with its other
    // children. The code tests isHidden(), not isVisible(), because the latter is also false while
    // the sheet itself is not on screen.
    outcome_->hide();
    column->addWidget(outcome_);

    auto* buttons = new QWidget(this);
    auto* buttonsLayout = new SettingsImportFitLayout(8, 8, SettingsImportFitLayout::RowAlignment::center, buttons);
    auto* copy = new ChipButton(context_, QString(), ChipProminence::neutral, buttons);
    auto* save = new ChipButton(context_, QString(), ChipProminence::neutral, buttons);
    auto* close = new ChipButton(context_, QString(), ChipProminence::neutral, buttons);
    copy_ = copy;
    save_ = save;
    close_ = close;
    buttonsLayout->addFitWidget(copy, SettingsImportFitLayout::Role::natural);
    buttonsLayout->addFitWidget(save, SettingsImportFitLayout::Role::natural);
    auto* space = new QWidget(buttons);
    buttonsLayout->addFitWidget(space, SettingsImportFitLayout::Role::fills, [] { return 0; });
    buttonsLayout->addFitWidget(close, SettingsImportFitLayout::Role::natural);
    column->addWidget(buttons);

    // Each handler owns a copy of its action, since the constructor's parameter is gone by the
    // time a button is pressed. All three actions must be set: calling an empty std::function
    // throws. Copy and save use the sheet after the action returns, so those actions must not
    // destroy it; the close handler touches no member.
    connect(copy, &QAbstractButton::clicked, this, [this, copyAction = actions.copy] { showOutcome(copyAction()); });
    connect(save, &QAbstractButton::clicked, this, [this, saveAction = actions.save] { showOutcome(saveAction()); });
    connect(close, &QAbstractButton::clicked, this, [closeAction = actions.close] { closeAction(); });

    // Comes last because render() uses every widget created above.
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

SettingsReportPreviewSheet::~SettingsReportPreviewSheet() = default;

// Escape goes through click(), so it takes the same path as the button. Returning without the base
// call keeps the key from reaching a parent such as QDialog, which would close on Escape by
// itself. Keys not handled here go to the base class, which normally passes them on to the parent.
void SettingsReportPreviewSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close_->click();
        event->accept();
        return;
    }
    // Return presses the focused button (copy, save, close), as Space does.
    if (pressFocusedButtonOnReturn(*this, *event)) return;
    QWidget::keyPressEvent(event);
}

// Tells "nothing happened" (no value) from "something was said": even an empty string counts as an
// outcome and shows the line.
void SettingsReportPreviewSheet::showOutcome(const std::optional<std::string>& outcome) {
    // A cancelled save panel leaves what was said before.
    if (!outcome) return;
    outcomeText_ = *outcome;
    // Must precede render(), which neither fills a hidden line nor reserves room for it.
    outcome_->show();
    // The sheet grows by the line rather than squeezing it over the document.
    render();
}

void SettingsReportPreviewSheet::render() {
    applyScreenBackground(*this, context_);
    // Text and style are set before the height is measured further down, because both change how
    // the line wraps.
    if (!outcome_->isHidden()) {
        // Translated as it is shown, so a language switch while the sheet is open says it anew.
        outcome_->setText(context_.text(outcomeText_));
        outcome_->setAccessibleName(outcome_->text());
        styleSettingsImportLabel(*outcome_, context_, FontStyle::callout, FontWeight::medium, false);
    }
    const auto textSize = context_.textSize();
    const int width = static_cast<int>(SettingsReportPreview::minimumSheetWidth(textSize));
    // Room for what the last copy or save said, below the document, which keeps its own minimum.
    int outcomeRoom = 0;
    if (!outcome_->isHidden()) {
        // The width the line will really get: the larger of the new minimum and the present width,
        // less the margins. For a sheet 700 wide with no widget margins and the layout's 20 on
        // either side, that is 660. If the line is then 36 high, the room is 36 + 16 spacing = 52.
        const int textWidth = std::max(width, this->width()) - contentsMargins().left() - contentsMargins().right() -
                              layout()->contentsMargins().left() - layout()->contentsMargins().right();
        outcomeRoom =
            (outcome_->hasHeightForWidth() ? outcome_->heightForWidth(textWidth) : outcome_->sizeHint().height()) +
            layout()->spacing();
    }
    // Raising the minimum enlarges a sheet that is smaller than it; lowering it later does not
    // shrink the sheet again.
    setMinimumSize(
        width, static_cast<int>(SettingsReportPreview::minimumSheetHeight(textSize, reportMainScreenVisibleHeight())) +
                   outcomeRoom);
    title_->setText(context_.text(SettingsReportPreview::sheetTitle(kind_, privacyMode_)));
    setWindowTitle(title_->text()); // the title of the sheet that shows it
    styleSettingsImportLabel(*title_, context_, FontStyle::title3, FontWeight::semibold, false);
    if (kind_ == SettingsReportKind::diagnosticReport) {
        notes_[0]->setText(context_.text(SettingsReportPreview::diagnosticDescription(privacyMode_)));
        styleSettingsImportLabel(*notes_[0], context_, FontStyle::callout, std::nullopt, true);
    } else {
        // The notices are given in both languages; the tables are not asked.
        const auto notices = SettingsReportPreview::compatibilityMatrixNotices(context_.language());
        // The notices must be at least as many as the labels. The first is styled as the main
        // explanation, the rest as smaller captions.
        for (std::size_t index = 0; index < notes_.size(); ++index) {
            // The length is passed along, so the notice's bytes need no terminating zero.
            notes_[index]->setText(QString::fromUtf8(notices[index].data(), static_cast<int>(notices[index].size())));
            styleSettingsImportLabel(*notes_[index], context_, index == 0 ? FontStyle::callout : FontStyle::caption,
                                     std::nullopt, true);
        }
    }
    document_->setFont(context_.font(FontStyle::caption, std::nullopt, FontDesign::monospaced));
    document_->setAccessibleName(context_.text(SettingsReportPreview::documentAccessibilityLabel(kind_)));
    // Starts from the present palette so that roles other than Base and Text keep their colours.
    QPalette palette = document_->palette();
    palette.setColor(QPalette::Base, context_.color(ThemeToken::textSecondary, 0.06));
    palette.setColor(QPalette::Text, context_.primaryLabelColor());
    document_->setPalette(palette);
    // Captions are set on each pass rather than at construction, so a render after a language
    // change replaces them.
    copy_->setText(context_.text("복사"));
    save_->setText(context_.text("파일로 저장…"));
    close_->setText(context_.text("닫기"));
}

} // namespace ulvo
