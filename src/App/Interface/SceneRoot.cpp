/*
 * Builds a window's frame of title, content area and status line, and restyles it from the store's
 * state. The constructor lays out the widgets, then binds five store properties to render(), which
 * reads the current values afresh and sets fonts, colours and texts. The caller's callback runs
 * last, so it sees the finished frame.
 */
#include "App/Interface/SceneRoot.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "App/Interface/SceneMetrics.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/InterfaceText.h"
#include "Views/Bridge/StoreBinding.h"

namespace ulvo {

namespace {

// The system case reads the application's palette, not the widget's own, so the colours render()
// sets never feed back into the choice. Lightness runs from 0 to 255, so 128 splits it in half.
bool sceneRootUsesDarkAppearance(Appearance appearance) {
    switch (appearance) {
    case Appearance::light: return false;
    case Appearance::dark: return true;
    case Appearance::system: break;
    }
    // Follow the desktop: its palette is dark when its window colour is.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QPalette sceneRootPalette(bool dark) {
    QPalette palette;
    const QColor window = dark ? QColor(0x1f, 0x21, 0x24) : QColor(0xf5, 0xf5, 0xf7);
    const QColor text = dark ? QColor(0xf2, 0xf2, 0xf4) : QColor(0x1d, 0x1d, 0x1f);
    const QColor secondary = dark ? QColor(0xa8, 0xab, 0xb2) : QColor(0x60, 0x63, 0x6b);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Base, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, secondary);
    return palette;
}

} // namespace

SceneRoot::SceneRoot(const DisplayStoreState& state, MainQueue& mainQueue, std::string titleKorean,
                     std::function<void(SceneRoot&)> onRender, QWidget* parent)
    : QWidget(parent), state_(state), titleKorean_(std::move(titleKorean)), onRender_(std::move(onRender)) {
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 14);
    layout->setSpacing(10);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("sceneTitle"));
    contentArea_ = new QWidget(this);
    contentArea_->setObjectName(QStringLiteral("sceneContent"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("sceneStatus"));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(title_);
    layout->addWidget(contentArea_, 1);
    layout->addWidget(status_);

    // Made only after the labels exist, because render() uses them without a null check. A store
    // property that render() comes to depend on must be watched here too.
    binding_ = std::make_unique<StoreBinding>(mainQueue, [this] { render(); });
    binding_->watch(state_.textSize);
    binding_->watch(state_.themeVariant);
    binding_->watch(state_.appearance);
    binding_->watch(state_.language);
    binding_->watch(state_.statusMessage);
    binding_->renderNow();
}

// Defined here, where StoreBinding is a complete type, as the header only declares it. The binding
// is the last member and so is destroyed first, before the title and callback that render() uses.
SceneRoot::~SceneRoot() = default;

QString SceneRoot::titleText() const {
    return title_->text();
}

QString SceneRoot::statusText() const {
    return status_->text();
}

int SceneRoot::renderCount() const {
    return binding_ ? binding_->renderCount() : 0;
}

void SceneRoot::render() {
    const auto language = state_.language.value();
    const double pointSize = defaultFontPointSize(state_.textSize.value());
    // Sizes are in points of the design, one logical pixel each here.
    QFont base = QApplication::font();
    base.setPixelSize(static_cast<int>(std::lround(pointSize)));
    setFont(base);
    QFont titleFont = base;
    // Scaled from the unrounded size: at extraLarge 16.52 gives a base of 17 pixels and a title of
    // 21, where 17 times 1.3 would give 22.
    titleFont.setPixelSize(static_cast<int>(std::lround(pointSize * 1.3)));
    titleFont.setWeight(QFont::DemiBold);
    title_->setFont(titleFont);

    setPalette(sceneRootPalette(sceneRootUsesDarkAppearance(state_.appearance.value())));
    // Taken after setPalette(), so the status line gets the new appearance's secondary colour as
    // its text colour.
    QPalette statusPalette = palette();
    statusPalette.setColor(QPalette::WindowText, palette().color(QPalette::PlaceholderText));
    status_->setPalette(statusPalette);

    title_->setText(interfaceText(titleKorean_, language));
    const auto& status = state_.statusMessage.value();
    status_->setText(QString::fromUtf8(status.data(), static_cast<qsizetype>(status.size())));
    // The callback is empty by default, and calling an empty std::function throws.
    if (onRender_) {
        onRender_(*this);
    }
}

} // namespace ulvo
