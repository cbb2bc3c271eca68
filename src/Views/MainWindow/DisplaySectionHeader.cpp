#include "Views/MainWindow/DisplaySectionHeader.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/StatusPill.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/MainWindow/DisplayDetailForm.h"

namespace ulvo {

namespace {

constexpr int sectionHeaderDescriptionMaximumWidth = 460;

QString sectionHeaderText(const DisplayDetailForm& form, const std::string& korean) {
    return form.context().text(korean);
}

// A section's title: as wide as its whole line where there is room for it. A word-wrapped label's
// own size hint can come out a pixel or two narrower than the line it draws, and the row, which
// gives the title no more than its hint, had wrapped "디스플레이 그룹" beside its scope pill with room
// to spare. It still wraps where the row is narrower than its line.
class SectionHeaderTitle final : public WrappingLabel {
public:
    using WrappingLabel::WrappingLabel;

    QSize sizeHint() const override {
        QSize hint = WrappingLabel::sizeHint();
        hint.setWidth(std::max(hint.width(), oneLineWidth()));
        hint.setHeight(heightForWidth(hint.width()));
        return hint;
    }

    // The narrowest width at which the whole title stands on one line.
    int oneLineWidth() const {
        const QMargins margins = contentsMargins();
        const int oneLine = heightForWidth(QWIDGETSIZE_MAX);
        int width = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + margins.left() +
                    margins.right() + 2 * margin();
        for (int extra = 0; extra < 16 && heightForWidth(width) > oneLine; ++extra) ++width;
        return width;
    }
};

// The square "+" of a modes header: the whole 26-point square takes the click.
class SectionHeaderAddButton final : public QAbstractButton {
public:
    SectionHeaderAddButton(const ViewContext& context, QWidget* parent) : QAbstractButton(parent), context_(context) {
        setFixedSize(26, 26);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The subheadline's size sets the symbol's size, semibold strokes.
        const double arm = 13 * context_.textScale() * 0.42;
        QPen pen(context_.primaryLabelColor(), 2.0, Qt::SolidLine, Qt::RoundCap);
        if (isDown()) pen.setColor(context_.secondaryLabelColor());
        painter.setPen(pen);
        const QPointF centre = QRectF(rect()).center();
        painter.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
        painter.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
    }

private:
    const ViewContext& context_;
};

} // namespace

QString DisplaySectionHeader::anchorName(const Options& options) {
    if (options.target) {
        return QString::fromStdString(scrollPositionIdentifier(*options.target));
    }
    if (options.kind == Kind::modesSupplementary) return QStringLiteral("main-window-modes-saved-display-setups");
    return QStringLiteral("main-window-support-") + QString::fromStdString(options.title);
}

DisplaySectionHeader::DisplaySectionHeader(DisplayDetailForm& form, Options options, QWidget* parent)
    : QWidget(parent), form_(form), options_(std::move(options)) {
    setObjectName(anchorName(options_));
    const auto& context = form_.context();
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(options_.kind == Kind::display ? 3 : 7);

    auto* titleRow = new QHBoxLayout();
    titleRow_ = titleRow;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(8);
    title_ = new SectionHeaderTitle(this);
    title_->setObjectName(QStringLiteral("sectionHeaderTitle"));
    // The title is what a screen reader lists and jumps to as the section's heading.
    setAccessibleRole(*title_, AccessibleRole::heading);
    // A modes header keeps its scope pill beside the title; the flexible space comes after it.
    titleRow->addWidget(title_, options_.kind == Kind::modes ? 0 : 1);
    if (options_.kind == Kind::modes && options_.scope) {
        scope_ = new StatusPill(QString::fromStdString(*options_.scope), QColor(), this);
        titleRow->addWidget(scope_, 0, Qt::AlignVCenter);
    }
    if (options_.kind == Kind::modes) titleRow->addStretch(1);
    if (options_.kind == Kind::modes && options_.actionTitle && options_.action) {
        titleRow->addSpacing(8);
        auto* add = new SectionHeaderAddButton(context, this);
        action_ = add;
        titleRow->addWidget(add, 0, Qt::AlignTop);
    }
    if (options_.kind == Kind::support && options_.actionTitle && options_.action) {
        auto* chip = new ChipButton(
            context, QString(), options_.actionIsProminent ? ChipProminence::accent : ChipProminence::neutral, this);
        action_ = chip;
        titleRow->addWidget(chip, 0, Qt::AlignTop);
    }
    if (action_) {
        QObject::connect(action_, &QAbstractButton::clicked, this, [this] {
            if (options_.action) options_.action();
        });
    }
    stack->addLayout(titleRow);
    if (scope_) {
        scopeBelowRow_ = new QHBoxLayout();
        scopeBelowRow_->setContentsMargins(0, 0, 0, 0);
        scopeBelowRow_->addStretch(1);
        stack->addLayout(scopeBelowRow_);
    }

    if (options_.description) {
        description_ = new WrappingLabel(this);
        description_->setObjectName(QStringLiteral("sectionHeaderDescription"));
        // Wraps within 460 points in modes and display headers, within the column in support ones.
        auto* descriptionRow = new QHBoxLayout();
        descriptionRow->setContentsMargins(0, 0, 0, 0);
        descriptionRow->addWidget(description_, 1);
        if (options_.kind == Kind::modes || options_.kind == Kind::display) {
            description_->setMaximumWidth(sectionHeaderDescriptionMaximumWidth);
            descriptionRow->addStretch(0);
        }
        stack->addLayout(descriptionRow);
    }
    setAccessibleDescription(QString());

    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    context.watchEnvironment(*binding_);
    binding_->watch(form_.formStateRevision());
    binding_->renderNow();
}

DisplaySectionHeader::~DisplaySectionHeader() = default;

void DisplaySectionHeader::render() {
    const auto& context = form_.context();
    const bool isDisplay = options_.kind == Kind::display;
    title_->setText(sectionHeaderText(form_, options_.title));
    title_->setFont(context.font(isDisplay ? FontStyle::headline : FontStyle::title3, FontWeight::semibold));
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, context.primaryLabelColor());
    title_->setPalette(titlePalette);
    if (description_) {
        // A modes header's description comes already in the interface language.
        description_->setText(options_.kind == Kind::modes ? QString::fromStdString(*options_.description)
                                                           : sectionHeaderText(form_, *options_.description));
        description_->setFont(context.font(FontStyle::caption));
        QPalette palette = description_->palette();
        palette.setColor(QPalette::WindowText, context.secondaryLabelColor());
        description_->setPalette(palette);
    }
    if (scope_) {
        scope_->setTint(context.color(ThemeToken::accentText));
        scope_->setFont(context.font(FontStyle::caption, FontWeight::semibold));
        placeScopePill();
    }
    if (action_ && options_.actionTitle) {
        const QString actionTitle = sectionHeaderText(form_, *options_.actionTitle);
        if (options_.kind == Kind::modes) {
            action_->setToolTip(actionTitle);
            action_->setAccessibleName(actionTitle);
        } else {
            action_->setText(actionTitle);
        }
    }
    // The heading is read by its section's name, for a display section in place of the visible
    // title. The header around it has no name of its own, so the title is not read twice.
    if (isDisplay && options_.target) {
        switch (*options_.target) {
        case MainWindowTarget::displayMonitorControls: title_->setAccessibleName(context.text("모니터 제어")); break;
        case MainWindowTarget::displayColorProfile: title_->setAccessibleName(context.text("색상 프로파일")); break;
        case MainWindowTarget::displayResolution: title_->setAccessibleName(context.text("해상도 및 주사율")); break;
        default: title_->setAccessibleName(title_->text()); break;
        }
    } else {
        title_->setAccessibleName(title_->text());
    }
    update();
}

void DisplaySectionHeader::placeScopePill() {
    if (!scope_ || !scopeBelowRow_ || width() <= 0) return;
    // The title's whole line and what the row puts beside it: the spacing before the pill and, with
    // the "+" button, the spacing and the fixed 8 points before the button.
    const int titleWidth = static_cast<SectionHeaderTitle*>(title_)->oneLineWidth();
    // The "+" button has a fixed size and no size hint of its own (an invalid one, -1): counted
    // from it, the row had seemed 27 points roomier than it is.
    const int actionWidth =
        action_ ? titleRow_->spacing() + 8 + std::max(action_->sizeHint().width(), action_->minimumWidth()) : 0;
    const int besideWidth = titleWidth + titleRow_->spacing() + scope_->sizeHint().width() + actionWidth;
    const bool fitsBeside = besideWidth <= width();
    const bool isBeside = titleRow_->indexOf(scope_) >= 0;
    if (fitsBeside == isBeside) return;
    if (fitsBeside) {
        scopeBelowRow_->removeWidget(scope_);
        titleRow_->insertWidget(titleRow_->indexOf(title_) + 1, scope_, 0, Qt::AlignVCenter);
    } else {
        titleRow_->removeWidget(scope_);
        scopeBelowRow_->insertWidget(0, scope_, 0, Qt::AlignLeft);
    }
}

bool DisplaySectionHeader::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show: placeScopePill(); break;
    default: break;
    }
    return handled;
}

} // namespace ulvo
