#include "Views/Settings/SettingsStatusBar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <utility>

#include "Foundation/Published.h"
#include "Models/Settings/SettingsStatusBarModel.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/TextLayout.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/SettingsLabelStyle.h"

namespace ulvo {

// A heartbeat trace: the bar's small sign that it reports what just happened.
class SettingsStatusBar::PulseSymbol final : public QWidget {
public:
    PulseSymbol(const ViewContext& context, QWidget* parent) : QWidget(parent), context_(context) {
        setFixedSize(18, 18);
        setAccessibleName(QString());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QRectF box = QRectF(rect()).adjusted(1.5, 3, -1.5, -3);
        const double mid = box.center().y();
        QPainterPath trace;
        trace.moveTo(box.left(), mid);
        trace.lineTo(box.left() + box.width() * 0.28, mid);
        trace.lineTo(box.left() + box.width() * 0.40, box.top());
        trace.lineTo(box.left() + box.width() * 0.56, box.bottom());
        trace.lineTo(box.left() + box.width() * 0.68, mid);
        trace.lineTo(box.right(), mid);
        painter.setPen(QPen(context_.color(ThemeToken::textMuted), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(trace);
    }

private:
    const ViewContext& context_;
};

SettingsStatusBar::SettingsStatusBar(const ViewContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(8);
    symbol_ = new PulseSymbol(context_, this);
    message_ = new WrappingLabel(this);
    applyMultilineText(*message_, Qt::AlignLeft);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    row->addWidget(message_, 1, Qt::AlignVCenter);
    row->addSpacing(8);
    // The bar keeps its place while it says nothing: coming and going, it never moves the page
    // above it under the pointer (a click meant for a control would land on another).
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

SettingsStatusBar::~SettingsStatusBar() = default;

void SettingsStatusBar::setMessage(std::string message) {
    if (message == messageText_) return;
    messageText_ = std::move(message);
    render();
}

void SettingsStatusBar::render() {
    const QString text = context_.text(messageText_);
    message_->setText(text);
    styleSettingsLabel(*message_, context_.font(FontStyle::callout), context_.primaryLabelColor());
    // A message's line is never shorter than the empty line the bar keeps its place with: where
    // the fallback font that draws Korean has shorter lines than the interface's font, a message
    // coming had made the bar shorter than its kept place and moved the page above it.
    // Measured once per font: a message arrives with every monitor write.
    if (emptyLineHeight_ < 0 || emptyLineFont_ != message_->font()) {
        WrappingLabel emptyLine;
        applyMultilineText(emptyLine, Qt::AlignLeft);
        emptyLine.setFont(message_->font());
        emptyLineFont_ = message_->font();
        emptyLineHeight_ = emptyLine.sizeHint().height();
    }
    message_->setMinimumHeight(emptyLineHeight_);
    setAccessibleName(context_.text("마지막 작업 결과"));
    setAccessibleDescription(text);
    update();
}

void SettingsStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), context_.color(ThemeToken::surface, 0.98));
    painter.fillRect(QRect(0, 0, width(), 1), context_.color(ThemeToken::border));
}

StoreStatusLineFeed::StoreStatusLineFeed(const DisplayStoreState& state, SettingsStatusBarModel& model,
                                         std::function<void()> afterRefusal)
    : messages_(std::make_unique<Subscription>(
          state.statusMessage.subscribe([&model](const std::string& message) { model.storeMessageAssigned(message); }))),
      refusals_(std::make_unique<Subscription>(state.statusRefusalCount.subscribe(
          [&state, &model, afterRefusal = std::move(afterRefusal)](std::uint64_t count) {
              // The store assigns a refusal's text before it counts it.
              model.storeRefusalCounted(count, state.statusMessage.value());
              if (afterRefusal) afterRefusal();
          }))) {}

StoreStatusLineFeed::~StoreStatusLineFeed() = default;

} // namespace ulvo
