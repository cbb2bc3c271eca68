/*
 * Paints the heads-up card for brightness feedback and shows it as a floating window. The card
 * turns the view model's feedback into content, draws it with QPainter and moves its level bar in
 * timed steps; the panel owns that card and controls its place, stacking and opacity. Both
 * animations are chains of delayed main-queue calls that carry a generation number: a step whose
 * number is out of date, or whose owner is gone, changes nothing more. The factory at the end
 * builds a panel around a given view model.
 */
#include "Views/HUD/BrightnessHUDPanelView.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "Foundation/MainQueue.h"
#include "Services/HUD/BrightnessHUDCardContent.h"
#include "Services/HUD/BrightnessHUDViewModel.h"
#include "Views/Bridge/StoreBinding.h"

namespace ulvo {

namespace {

QString hudText(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The card's icons, drawn in a square of `side` points centred in `box`.
void paintHUDIcon(QPainter& painter, const QRectF& box, const std::string& iconName, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(box.width(), box.height());
    painter.translate(box.center());
    // The shapes below are laid out in units of a 30 by 30 square around the origin, so one set of
    // coordinates fits any box. In a box of 38 by 30 the side is 30 and the scale 1.
    painter.scale(side / 30.0, side / 30.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    if (iconName.starts_with("exclamationmark")) {
        QPainterPath triangle;
        triangle.moveTo(0, -13);
        triangle.lineTo(14, 12);
        triangle.lineTo(-14, 12);
        triangle.closeSubpath();
        painter.drawPath(triangle);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(-1.6, -5, 3.2, 10), 1.5, 1.5);
        painter.drawEllipse(QPointF(0, 8), 1.8, 1.8);
    } else if (iconName.starts_with("speaker")) {
        QPainterPath speaker;
        speaker.moveTo(-13, -4.5);
        speaker.lineTo(-7, -4.5);
        speaker.lineTo(0, -11);
        speaker.lineTo(0, 11);
        speaker.lineTo(-7, 4.5);
        speaker.lineTo(-13, 4.5);
        speaker.closeSubpath();
        painter.drawPath(speaker);
        QPen pen(colour, 2.4, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        if (iconName.find("slash") != std::string::npos) {
            painter.drawLine(QPointF(-14, -13), QPointF(14, 13));
        } else {
            // Qt counts arc angles in sixteenths of a degree from three o'clock, anticlockwise:
            // starting at -50 and spanning 100 puts each wave evenly above and below the speaker's
            // axis.
            painter.drawArc(QRectF(-4, -6, 12, 12), -50 * 16, 100 * 16);
            painter.drawArc(QRectF(-6, -11, 22, 22), -50 * 16, 100 * 16);
        }
    } else {
        // Any name not matched above ends here, as a disc with eight rays 45 degrees apart.
        painter.drawEllipse(QPointF(0, 0), 6.5, 6.5);
        QPen ray(colour, 2.4, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(ray);
        for (int index = 0; index < 8; ++index) {
            const double angle = index * std::numbers::pi / 4;
            painter.drawLine(QPointF(9.5 * std::cos(angle), 9.5 * std::sin(angle)),
                             QPointF(13 * std::cos(angle), 13 * std::sin(angle)));
        }
    }
    painter.restore();
}

QFont hudFont(double pixelSize, QFont::Weight weight) {
    QFont font;
    // Qt takes whole pixels here, so a size of 10.5 becomes 11.
    font.setPixelSize(static_cast<int>(std::lround(pixelSize)));
    font.setWeight(weight);
    return font;
}

} // namespace

BrightnessHUDCardView::BrightnessHUDCardView(std::shared_ptr<BrightnessHUDViewModel> viewModel, MainQueue& mainQueue,
                                             QWidget* parent)
    : QWidget(parent), mainQueue_(mainQueue), viewModel_(std::move(viewModel)),
      content_(
          std::make_unique<BrightnessHUDCardContent>(BrightnessHUDCardContent::make(viewModel_->feedback.value()))) {
    setFixedSize(cardWidth, cardHeight);
    // Set before the first render, so that start and goal agree and the card opens at its level
    // without a glide.
    displayedProgress_ = content_->progress;
    binding_ = std::make_unique<StoreBinding>(mainQueue, [this] { render(); });
    binding_->watch(viewModel_->feedback);
    binding_->renderNow();
}

BrightnessHUDCardView::~BrightnessHUDCardView() {
    // Waiting steps hold only a weak pointer to the number, so they return before touching a card
    // that no longer exists.
    ++*progressGeneration_;
}

const BrightnessHUDCardContent& BrightnessHUDCardView::content() const {
    return *content_;
}

void BrightnessHUDCardView::render() {
    *content_ = BrightnessHUDCardContent::make(viewModel_->feedback.value());
    setAccessibleName(hudText(content_->accessibilityLabel));
    // A new number ends any glide still running. The next one starts from the level now drawn, not
    // from the old goal, so the bar does not jump when feedback comes quickly.
    const auto generation = ++*progressGeneration_;
    const auto from = displayedProgress_;
    const auto to = content_->progress;
    // A bar that stays up glides to its new level; one that appears or goes does so at once.
    if (from && to && *from != *to) {
        animateProgress(*from, *to, 1, generation);
    } else {
        displayedProgress_ = to;
    }
    update();
}

// Queues a single step, which queues the next when it runs. Each position is worked out from the
// fixed start and goal rather than from the last position, so rounding does not add up along the
// way.
void BrightnessHUDCardView::animateProgress(double from, double to, int step, std::uint64_t generation) {
    mainQueue_.postAfter(
        BrightnessHUDViewModel::updateAnimationDuration / progressAnimationSteps,
        [this, weakGeneration = std::weak_ptr<std::uint64_t>(progressGeneration_), from, to, step, generation] {
            const auto current = weakGeneration.lock();
            if (!current || *current != generation) {
                return;
            }
            const double t = static_cast<double>(step) / progressAnimationSteps;
            // Fast at first, then slowing down: from 0.2 to 0.6, half the time (t = 0.5) gives
            // 0.75 of the way, so the bar stands at 0.5.
            const double eased = 1 - (1 - t) * (1 - t);
            displayedProgress_ = from + (to - from) * eased;
            update();
            if (step < progressAnimationSteps) {
                animateProgress(from, to, step + 1, generation);
            }
        });
}

void BrightnessHUDCardView::paintEvent(QPaintEvent*) {
    const qreal scale = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * scale).toSize();
    // The card's shape is kept as a pixmap in device pixels and redrawn only when the size or the
    // screen's scale changes; a glide repaints the card many times over the same background.
    if (background_.isNull() || background_.size() != pixels || background_.devicePixelRatio() != scale) {
        background_ = QPixmap(pixels);
        background_.setDevicePixelRatio(scale);
        background_.fill(Qt::transparent);
        QPainter shapePainter(&background_);
        shapePainter.setRenderHint(QPainter::Antialiasing);
        // Half a point in from the edge, the outline, 1 wide and centred on its path, lies wholly
        // inside the pixmap instead of losing its outer half.
        const QRectF card(0.5, 0.5, width() - 1.0, height() - 1.0);
        QPainterPath shape;
        shape.addRoundedRect(card, 18, 18);
        shapePainter.fillPath(shape, QColor(36, 38, 42, 232));
        shapePainter.setPen(QPen(QColor(255, 255, 255, 41), 1));
        shapePainter.drawPath(shape);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, background_);
    painter.setRenderHint(QPainter::Antialiasing);

    const QColor primary(245, 245, 247);
    const QColor secondary(190, 192, 198);
    const QColor warning(255, 159, 10);
    const QRectF inner = QRectF(rect()).adjusted(18, 15, -18, -15);
    const auto& content = *content_;

    // Height of the stack: the row, then the bar and the footnote when they are shown.
    const double rowHeight = 44;
    // Presence follows the level being drawn; render() sets or clears it at once when the bar
    // comes or goes, so the layout changes in the same repaint.
    const double barHeight = displayedProgress_ ? 4 : 0;
    const double footHeight = content.footnote ? 14 : 0;
    const double spacing = 9;
    // With bar and footnote this is 44 + 13 + 23 = 80, with the bar alone 57, with neither 44. The
    // stack is centred in the inner area, and `top` then moves down past each part as it is drawn.
    const double stack =
        rowHeight + (barHeight > 0 ? spacing + barHeight : 0) + (footHeight > 0 ? spacing + footHeight : 0);
    double top = inner.top() + (inner.height() - stack) / 2;

    paintHUDIcon(painter, QRectF(inner.left(), top + (rowHeight - 30) / 2, 38, 30), content.iconName,
                 content.iconIsWarning ? warning : primary);
    const double textLeft = inner.left() + 38 + 12;
    const double textWidth = inner.right() - textLeft;
    painter.setFont(hudFont(13, QFont::DemiBold));
    painter.setPen(primary);
    // Taken after setFont, so the text is shortened by the measures of the font it is drawn in.
    const QFontMetricsF headlineMetrics(painter.font());
    painter.drawText(QRectF(textLeft, top, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     headlineMetrics.elidedText(hudText(content.headline), Qt::ElideRight, textWidth));
    painter.setFont(hudFont(content.valueIsPercentage ? 25 : 12, QFont::Medium));
    painter.setPen(content.valueIsPercentage ? primary : secondary);
    const QFontMetricsF valueMetrics(painter.font());
    painter.drawText(QRectF(textLeft, top + 20, textWidth, rowHeight - 20), Qt::AlignLeft | Qt::AlignVCenter,
                     valueMetrics.elidedText(hudText(content.value), Qt::ElideRight, textWidth));
    top += rowHeight;

    if (displayedProgress_) {
        top += spacing;
        const QRectF track(inner.left(), top, inner.width(), barHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 46));
        painter.drawRoundedRect(track, 2, 2);
        painter.setBrush(primary);
        // The fill is clamped here because a level outside 0 to 1 would draw past the track or
        // backwards: 1.2 fills the whole track.
        painter.drawRoundedRect(
            QRectF(track.left(), track.top(), track.width() * std::clamp(*displayedProgress_, 0.0, 1.0), barHeight), 2,
            2);
        top += barHeight;
    }
    if (content.footnote) {
        top += spacing;
        painter.setFont(hudFont(10.5, QFont::Normal));
        painter.setPen(secondary);
        const QFontMetricsF footMetrics(painter.font());
        painter.drawText(QRectF(inner.left(), top, inner.width(), footHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         footMetrics.elidedText(hudText(*content.footnote), Qt::ElideRight, inner.width()));
    }
}

BrightnessHUDPanelView::BrightnessHUDPanelView(std::shared_ptr<BrightnessHUDViewModel> viewModel, MainQueue& mainQueue)
    : mainQueue_(mainQueue), card_(std::make_unique<BrightnessHUDCardView>(std::move(viewModel), mainQueue)),
      fadeGeneration_(std::make_shared<std::uint64_t>(0)) {
    card_->setObjectName(QStringLiteral("brightnessHUD"));
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                            Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput;
    // An X11 window manager hands every window it manages to the taskbar, a utility window too, so
    // the card would flash up there as "Ulvo" at every key. Left to the X server alone, it is
    // never listed nor focused. Only there: elsewhere the hint means nothing or something else.
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) flags |= Qt::BypassWindowManagerHint;
    card_->setWindowFlags(flags);
    card_->setAttribute(Qt::WA_ShowWithoutActivating);
    card_->setAttribute(Qt::WA_TranslucentBackground);
    card_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Creates the native window now, after the flags and translucency it must be created with.
    // Without this, windowHandle() would be null until the first show, and neither the property
    // nor a screen could be set on it.
    card_->winId();
    if (QWindow* handle = card_->windowHandle()) {
        handle->setProperty("ulvoPanel", true);
    }
}

BrightnessHUDPanelView::~BrightnessHUDPanelView() {
    // Marks a running fade as out of date, so its next step leaves the card alone and only runs
    // the completion.
    ++*fadeGeneration_;
}

bool BrightnessHUDPanelView::isVisible() const {
    return card_->isVisible();
}

void BrightnessHUDPanelView::setFrame(const DisplayRect& frame, bool redrawNow) {
    // The display first: where the window system ignores a window's position (Wayland), it may
    // still honour the display a window asks for, and the card's scale follows that display's.
    const QPoint centre(static_cast<int>(std::lround(frame.x + frame.width / 2)),
                        static_cast<int>(std::lround(frame.y + frame.height / 2)));
    // A centre that lies on no screen leaves the window on the screen it has.
    if (QScreen* screen = QGuiApplication::screenAt(centre)) {
        if (QWindow* handle = card_->windowHandle(); handle && handle->screen() != screen) handle->setScreen(screen);
    }
    card_->setGeometry(static_cast<int>(std::lround(frame.x)), static_cast<int>(std::lround(frame.y)),
                       BrightnessHUDCardView::cardWidth, BrightnessHUDCardView::cardHeight);
    // repaint() draws before returning, whereas update() would wait for the event loop.
    if (redrawNow && card_->isVisible()) {
        card_->repaint();
    }
}

void BrightnessHUDPanelView::setAlphaValue(double alpha) {
    // Stops a running fade from overwriting the opacity set here. That fade's completion does not
    // run now but when its waiting step comes up.
    ++*fadeGeneration_;
    card_->setWindowOpacity(std::clamp(alpha, 0.0, 1.0));
}

void BrightnessHUDPanelView::orderFrontRegardless() {
    card_->show();
    card_->raise();
}

void BrightnessHUDPanelView::orderOut() {
    // Leaves the opacity and any running fade as they are.
    card_->hide();
}

double BrightnessHUDPanelView::alphaValue() const {
    return card_->windowOpacity();
}

void BrightnessHUDPanelView::fadeOut(double duration, std::function<void()> completion) {
    // A second fade displaces the first, whose completion still runs at its own next step.
    const auto generation = ++*fadeGeneration_;
    fadeStep(1, duration, generation, std::move(completion));
}

void BrightnessHUDPanelView::fadeStep(int step, double duration, std::uint64_t generation,
                                      std::function<void()> completion) {
    // A negative duration counts as zero; the steps then still go through the queue one by one.
    const double stepDuration = std::max(0.0, duration) / fadeSteps;
    // The completion is moved from step to step, which is why the lambda is mutable. Each way out
    // of the chain calls it and queues nothing further, so it runs once per fade.
    mainQueue_.postAfter(stepDuration, [this, weakGeneration = std::weak_ptr<std::uint64_t>(fadeGeneration_), step,
                                        duration, generation, completion = std::move(completion)]() mutable {
        const auto current = weakGeneration.lock();
        // A panel gone or a newer opacity change ends this fade; the completion still runs, as an
        // animation group's completion handler would.
        if (!current || *current != generation) {
            if (completion) completion();
            return;
        }
        const double t = static_cast<double>(step) / fadeSteps;
        // Slow at both ends and fastest in the middle: t = 0.25 gives 0.125 and an opacity of
        // 0.875, t = 0.75 gives 0.875 and an opacity of 0.125.
        const double eased = t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
        card_->setWindowOpacity(1.0 - eased);
        if (step >= fadeSteps) {
            if (completion) completion();
            return;
        }
        fadeStep(step + 1, duration, generation, std::move(completion));
    });
}

BrightnessHUDWindowController::PanelFactory makeBrightnessHUDPanelViewFactory(MainQueue& mainQueue) {
    // The queue is captured by reference, so it must outlive the factory.
    return [&mainQueue](std::shared_ptr<BrightnessHUDViewModel> viewModel) -> std::shared_ptr<BrightnessHUDPanel> {
        return std::make_shared<BrightnessHUDPanelView>(std::move(viewModel), mainQueue);
    };
}

} // namespace ulvo
