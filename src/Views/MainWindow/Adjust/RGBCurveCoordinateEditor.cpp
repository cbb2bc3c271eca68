/*
 * Joins a curve graph, a channel picker, readout pills, a reset button and four nudge buttons to
 * one RGBCurveEditorModel. Input takes one path: a widget calls an operation, the operation
 * changes the model, hands any resulting write to the owner's handler and ends in render. render
 * reads the gammas again and pushes the model's state back into the widgets, the graph included.
 * Previewing a point and switching the channel write nothing. The selected channel in the model
 * also decides the tints and the painted border.
 */
#include "Views/MainWindow/Adjust/RGBCurveCoordinateEditor.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/FocusHandover.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/SegmentedPicker.h"
#include "Views/Components/TextLayout.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/MainWindow/Adjust/RGBCurveGraphView.h"

namespace ulvo {

namespace {

QColor curveEditorTint(RGBCurveChannel channel, double opacity = 1) {
    const auto tint = rgbCurveChannelTint(channel);
    return QColor::fromRgbF(static_cast<float>(tint.red), static_cast<float>(tint.green), static_cast<float>(tint.blue),
                            static_cast<float>(opacity));
}

// A readout pill: the text in the pill's colour on a capsule of the same colour at 0.12.
class RGBCurveReadoutPill final : public QLabel {
public:
    explicit RGBCurveReadoutPill(QWidget* parent) : QLabel(parent) {
        setContentsMargins(8, 4, 8, 4);
        // Fixed in both directions, so the capsule hugs its text and the stretch after the pills
        // takes the spare width.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // The colour is kept in color_ as well as in the palette because paintEvent derives the
    // capsule fill from it.
    void setPillColor(const QColor& color) {
        color_ = color;
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, color);
        setPalette(palette);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = color_;
        fill.setAlphaF(0.12F);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // Insetting by half a pixel keeps the smoothed edge inside the widget. A radius of half
        // the height makes the ends round: a label 20 high gives a capsule 19 high with radius
        // 9.5.
        const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        // QLabel::paintEvent opens its own painter on this widget, and Qt allows only one active
        // painter per device, so this one must end first. The text then lands on top of the fill.
        painter.end();
        QLabel::paintEvent(event);
    }

private:
    QColor color_;
};

// One nudge button: its caption, the untranslated key of its accessible name, and the step it adds
// to the control point. In each entry of the table one of the two deltas is zero.
struct CurveNudgeSpec {
    const char* label;
    const char* accessibilityLabel;
    double deltaInput;
    double deltaOutput;
};

// The order is a contract: nudgeButton(index) exposes it, and the constructor puts entries 0 and 1
// in the X pair and entries 2 and 3 in the Y pair.
constexpr std::array<CurveNudgeSpec, 4> curveNudgeSpecs{{
    {"X \u2212", "입력 좌표 줄이기", -RGBCurveEditorModel::nudgeStep, 0},
    {"X +", "입력 좌표 늘리기", RGBCurveEditorModel::nudgeStep, 0},
    {"Y \u2212", "출력 좌표 낮추기", 0, -RGBCurveEditorModel::nudgeStep},
    {"Y +", "출력 좌표 높이기", 0, RGBCurveEditorModel::nudgeStep},
}};

void setCurveEditorLabelColor(QLabel& label, const QColor& color) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

} // namespace

// Creates all child widgets before the first render, because render and arrangeForWidth use them
// without null checks. Either function may be empty: reads then give default gammas and writes are
// dropped.
RGBCurveCoordinateEditor::RGBCurveCoordinateEditor(const ViewContext& context,
                                                   std::function<RGBCurveGammas()> readGammas,
                                                   std::function<void(const RGBCurveWrite&)> write, QWidget* parent)
    : QWidget(parent), context_(context), readGammas_(std::move(readGammas)), write_(std::move(write)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    headerRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
    headerRow_->setSpacing(10);
    auto* header = new QVBoxLayout;
    header->setSpacing(3);
    title_ = new QLabel(this);
    header->addWidget(title_);
    subtitle_ = new WrappingLabel(this);
    applyMultilineText(*subtitle_, Qt::AlignLeft);
    header->addWidget(subtitle_);
    headerRow_->addLayout(header, 1);

    pickerRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
    pickerRow_->setSpacing(8);
    channelLabel_ = new QLabel(this);
    channelLabel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    pickerRow_->addWidget(channelLabel_, 0, Qt::AlignVCenter);
    QStringList channelTitles;
    for (const auto channel : rgbCurveChannelAllCases) channelTitles << context_.text(rgbCurveChannelTitle(channel));
    // The picker reports a position, which is turned into a channel through
    // rgbCurveChannelAllCases, so the titles must be listed in that same order.
    picker_ = new SegmentedPicker(
        context_, context_.text("RGB 곡선 채널"), channelTitles, 0,
        [this](int index) { selectChannel(rgbCurveChannelAllCases.at(static_cast<std::size_t>(index))); }, this);
    picker_->setMinimumWidth(230);
    picker_->setMaximumWidth(270);
    pickerRow_->addWidget(picker_);
    headerRow_->addLayout(pickerRow_);
    layout->addLayout(headerRow_);

    graph_ = new RGBCurveGraphView(context_, this);
    graph_->setOnPointChange([this](double input, double output) { previewCurvePoint(input, output); });
    graph_->setOnPointCommit([this](double input, double output) { commitCurvePoint(input, output); });
    layout->addWidget(graph_);

    auto* pills = new QHBoxLayout;
    pills->setSpacing(8);
    gammaPill_ = new RGBCurveReadoutPill(this);
    inputPill_ = new RGBCurveReadoutPill(this);
    outputPill_ = new RGBCurveReadoutPill(this);
    for (QLabel* pill : {gammaPill_, inputPill_, outputPill_}) pills->addWidget(pill);
    pills->addStretch(1);
    reset_ = new QPushButton(this);
    reset_->setFlat(true);
    reset_->setCursor(Qt::PointingHandCursor);
    connect(reset_, &QPushButton::clicked, this, [this] { resetSelectedChannel(); });
    pills->addWidget(reset_);
    layout->addLayout(pills);

    // The X pair and the Y pair: one row when they fit, else the X pair above the Y pair.
    nudgeRows_ = new QBoxLayout(QBoxLayout::LeftToRight);
    nudgeRows_->setSpacing(8);
    // The pairs start without a parent; addLayout hands them to nudgeRows_, which owns them from
    // then on.
    QHBoxLayout* pairs[2] = {new QHBoxLayout, new QHBoxLayout};
    for (auto* pair : pairs) {
        pair->setSpacing(8);
        nudgeRows_->addLayout(pair);
    }
    for (std::size_t index = 0; index < curveNudgeSpecs.size(); ++index) {
        const auto& spec = curveNudgeSpecs[index];
        auto* button = new ChipButton(context_, QString::fromUtf8(spec.label), ChipProminence::neutral, this);
        button->setMinimumSize(42, 28);
        // spec is captured by value, so the handler does not depend on the loop's reference.
        connect(button, &QAbstractButton::clicked, this,
                [this, spec] { nudgeControlPoint(spec.deltaInput, spec.deltaOutput); });
        nudges_[index] = button;
        // Integer division picks the pair: 0 and 1 give 0, 2 and 3 give 1.
        pairs[index / 2]->addWidget(button);
    }
    pairs[1]->addStretch(1);
    layout->addLayout(nudgeRows_);

    // The binding covers environment changes such as language and theme. Changes to the gammas
    // reach the editor through the owner's calls to render and through the editor's own
    // operations.
    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    context.watchEnvironment(*binding_);
    binding_->renderNow();
}

RGBCurveCoordinateEditor::~RGBCurveCoordinateEditor() = default;

// Rewrites every text, font and colour on each call, since a new language or theme can alter them
// all. It changes neither the model nor the gammas, so it can be repeated freely.
void RGBCurveCoordinateEditor::render() {
    const RGBCurveGammas gammas = readGammas_ ? readGammas_() : RGBCurveGammas{};
    const auto channel = model_.selectedChannel();
    const QString channelTitle = context_.text(rgbCurveChannelTitle(channel));
    // The graph and the gamma pill both show this one value, so they cannot disagree.
    const double displayed = model_.displayedGamma(gammas);

    title_->setText(context_.text("RGB 커브"));
    title_->setFont(context_.font(FontStyle::caption, FontWeight::semibold));
    setCurveEditorLabelColor(*title_, context_.primaryLabelColor());
    subtitle_->setText(context_.text("드래그해 중간톤을 조정합니다."));
    subtitle_->setFont(context_.font(FontStyle::caption2));
    setCurveEditorLabelColor(*subtitle_, context_.secondaryLabelColor());
    channelLabel_->setText(context_.text("채널"));
    channelLabel_->setFont(context_.font(FontStyle::caption2, FontWeight::semibold));
    setCurveEditorLabelColor(*channelLabel_, context_.secondaryLabelColor());

    QStringList channelTitles;
    for (const auto each : rgbCurveChannelAllCases) channelTitles << context_.text(rgbCurveChannelTitle(each));
    picker_->setOptions(channelTitles);
    // Uses the enum value as the position, so the values of RGBCurveChannel must match the order
    // of rgbCurveChannelAllCases.
    picker_->setSelectedIndex(static_cast<int>(channel));
    picker_->setAccessibleName(context_.text("RGB 곡선 채널"));

    graph_->setCurve(displayed, channel, model_.controlInput());

    const QFont pillFont = context_.font(FontStyle::caption2, FontWeight::semibold, FontDesign::monospaced);
    const std::string gammaLabel = RGBCurveEditorTexts::gammaPillLabel(context_.language(), channelTitle.toStdString());
    gammaPill_->setText(QString::fromStdString(gammaLabel + " " + RGBCurveEditorTexts::gammaText(displayed)));
    // The members are plain QLabel pointers because the pill class is local to this file. The cast
    // holds as long as the constructor creates all three as RGBCurveReadoutPill.
    static_cast<RGBCurveReadoutPill*>(gammaPill_)->setPillColor(curveEditorTint(channel));
    inputPill_->setText(QStringLiteral("X %1").arg(model_.xPercent()));
    outputPill_->setText(QStringLiteral("Y %1").arg(model_.yPercent(gammas)));
    for (QLabel* pill : {inputPill_, outputPill_}) {
        static_cast<RGBCurveReadoutPill*>(pill)->setPillColor(context_.secondaryLabelColor());
    }
    for (QLabel* pill : {gammaPill_, inputPill_, outputPill_}) pill->setFont(pillFont);

    reset_->setText(context_.text("곡선 초기화"));
    reset_->setFont(context_.font(FontStyle::caption, FontWeight::semibold));
    // The button can become neutral while it holds the focus, for example after its own click, and
    // Qt takes the focus from a widget that is disabled. The helper is therefore given the editor
    // as well as the button.
    setEnabledKeepingFocusWithin(*reset_, !model_.isSelectedChannelAndReadoutNeutral(gammas), *this);
    // HexArgb writes the alpha into the style sheet, which the disabled colour needs for its 0.7
    // opacity.
    reset_->setStyleSheet(
        QStringLiteral(
            "QPushButton { color: %1; border: none; outline: none; padding: 0px 2px; background: transparent; }"
            "QPushButton:disabled { color: %2; }")
            .arg(context_.color(ThemeToken::accentText).name(QColor::HexArgb),
                 context_.color(ThemeToken::textMuted, 0.7).name(QColor::HexArgb)));
    reset_->setToolTip(
        QString::fromStdString(RGBCurveEditorTexts::resetHelp(context_.language(), channelTitle.toStdString())));

    // Each nudge button carries the current coordinates as its description, so the value can be
    // read without moving to the graph.
    const QString accessibleValue =
        QString::fromStdString(model_.accessibilityValue(gammas, context_.text("곡선").toStdString()));
    for (std::size_t index = 0; index < nudges_.size(); ++index) {
        nudges_[index]->setAccessibleName(context_.text(curveNudgeSpecs[index].accessibilityLabel));
        nudges_[index]->setAccessibleDescription(accessibleValue);
        nudges_[index]->setToolTip(context_.text("선택한 곡선 점을 2%씩 움직입니다."));
    }
    // New texts or fonts change the size hints, so the rows are arranged again even when the width
    // is the same.
    arrangeForWidth();
    // The panel behind the children is painted by hand from the theme and the selected channel;
    // changing the children does not repaint it.
    update();
}

// Runs for each position the graph reports during a drag. Only the model moves; the write handler
// is not called.
void RGBCurveCoordinateEditor::previewCurvePoint(double input, double output) {
    model_.preview(input, output);
    render();
}

// Rendering comes after the write so that readGammas_ is asked again once the handler has run.
void RGBCurveCoordinateEditor::commitCurvePoint(double input, double output) {
    const auto write = model_.commit(input, output);
    if (write_) write_(write);
    render();
}

// Unlike commit, a nudge is relative, so the model also needs the current gammas to find the point
// it starts from.
void RGBCurveCoordinateEditor::nudgeControlPoint(double deltaInput, double deltaOutput) {
    const auto write = model_.nudge(deltaInput, deltaOutput, readGammas_ ? readGammas_() : RGBCurveGammas{});
    if (write_) write_(write);
    render();
}

void RGBCurveCoordinateEditor::resetSelectedChannel() {
    const auto write = model_.reset();
    if (write_) write_(write);
    render();
}

void RGBCurveCoordinateEditor::selectChannel(RGBCurveChannel channel) {
    model_.select(channel);
    render();
}

// Switches each of three rows between side by side and stacked, from the size hints rather than
// the laid-out sizes. The tests are independent, so the picker can stay in one row while the
// header above it is stacked.
void RGBCurveCoordinateEditor::arrangeForWidth() {
    // Takes off the layout's left and right margins of 12 each: a width of 400 leaves 376. The two
    // must change together.
    const int available = width() - 24;
    const int headerWidth = std::max(title_->sizeHint().width(), 120);
    const int pickerWidth = channelLabel_->sizeHint().width() + 8 + picker_->minimumSizeHint().width();
    const bool pickerFits = available >= pickerWidth;
    pickerRow_->setDirection(pickerFits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    pickerRow_->setSpacing(pickerFits ? 8 : 5);
    // With a title hint of at most 120 and a picker row of at most 230, this needs 120 + 10 + 230
    // = 360, so the header stays in one row from an editor width of 384.
    const bool headerFits = available >= headerWidth + 10 + std::max(pickerWidth, 230);
    headerRow_->setDirection(headerFits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    headerRow_->setSpacing(headerFits ? 10 : 7);
    int nudgesWidth = 0;
    // Counts a gap of 8 after every button, the last included. Four buttons 50 wide need 4 * 58 =
    // 232, so the pairs stack below an editor width of 256.
    for (const auto* button : nudges_) nudgesWidth += button->sizeHint().width() + 8;
    const bool nudgesFit = available >= nudgesWidth;
    nudgeRows_->setDirection(nudgesFit ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    nudgeRows_->setSpacing(nudgesFit ? 8 : 6);
}

void RGBCurveCoordinateEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeForWidth();
}

void RGBCurveCoordinateEditor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = context_.isDark();
    // Moving the edge in by half a pixel centres the one-pixel border on whole pixels, which keeps
    // it sharp and unclipped.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(context_.color(ThemeToken::panelFill, dark ? 0.42 : 0.58));
    painter.setPen(QPen(curveEditorTint(model_.selectedChannel(), 0.28), 1));
    painter.drawRoundedRect(bounds, 14, 14);
}

} // namespace ulvo
