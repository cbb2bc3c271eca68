#include "Views/Components/ViewContext.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QMenu>
#include <QObject>
#include <QPalette>
#include <QString>
#include <QToolTip>
#include <QWidget>

#include <nlohmann/json.hpp>

#include "Platform/GlobalShortcutGrants.h"
#include "Platform/AtomicFileWriter.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Services/DisplayStore/DisplayStoreStateSource.h"
#include "Views/Bridge/InterfaceText.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/FocusRing.h"
#include "Views/Components/ThemeStyling.h"

namespace ulvo {

namespace {

// The desktop is dark when its window colour is: Qt 6.4 has no colour-scheme hint of its own.
ColorScheme applicationPaletteScheme() {
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? ColorScheme::dark
                                                                                : ColorScheme::light;
}

} // namespace

// Follows the application palette, which Qt replaces when the desktop's theme changes. It also
// gives menus and tool tips the look of the window they belong to: both are windows of their own
// that Qt draws with the application's (desktop's) palette, so a dark window would otherwise open
// light menus, with light frames around checked icons, and light yellow tool tips. Menus (context
// menus, a button's menu, a combo box's list) also take the text size's font: a window of its own
// inherits no font from the view that opens it, and would show its items at the desktop's size
// while the rest of the interface is drawn larger.
class ViewContext::PaletteWatcher final : public QObject {
public:
    explicit PaletteWatcher(ViewContext& context) : context_(context) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ApplicationPaletteChange:
            if (watched == QCoreApplication::instance()) {
                context_.setSystemColorScheme(applicationPaletteScheme());
            }
            break;
        case QEvent::Polish:
            // Before a menu first measures its items; then each time it is about to open (before
            // it sizes itself), as the text size may have changed since it last opened.
            if (auto* menu = qobject_cast<QMenu*>(watched)) {
                applyMenuFont(*menu);
                QObject::connect(menu, &QMenu::aboutToShow, this, [this, menu] { applyMenuFont(*menu); });
            }
            break;
        case QEvent::Show:
            // Each time, as the window's appearance may have changed since the menu last opened.
            if (auto* menu = qobject_cast<QMenu*>(watched); menu && menu->parentWidget()) {
                menu->setPalette(menu->parentWidget()->window()->palette());
            }
            break;
        case QEvent::ToolTip:
            // Qt shows every tool tip in one label that takes the tool-tip palette when it opens.
            if (auto* widget = qobject_cast<QWidget*>(watched)) QToolTip::setPalette(widget->window()->palette());
            break;
        default: break;
        }
        return false;
    }

private:
    void applyMenuFont(QMenu& menu) const {
        const QFont font = context_.defaultFont();
        if (menu.font() != font) menu.setFont(font);
    }

    ViewContext& context_;
};

ViewContext::ViewContext(MainQueue& mainQueue, DisplayStoreFacets facets,
                         std::shared_ptr<platform::AtomicFileWriter> fileWriter)
    : mainQueue_(mainQueue), facets_(facets), state_(facets.stateSource.state()), fileWriter_(std::move(fileWriter)) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        systemColorScheme_.set(applicationPaletteScheme());
        paletteWatcher_ = std::make_unique<PaletteWatcher>(*this);
        installFocusRing();
    }
}

ViewContext::~ViewContext() {
    // Returns once no change is being reported any more; a task already posted finds the revision gone.
    if (globalShortcutGrants_) globalShortcutGrants_->setChangeHandler(nullptr);
}

GlobalKeysHolder ViewContext::globalKeysHolder() const {
    if (globalShortcutGrants_ && globalShortcutGrants_->desktopBindsKeys()) return GlobalKeysHolder::desktopPortal;
    return globalKeysHolder_;
}

void ViewContext::setGlobalShortcutGrants(std::shared_ptr<platform::GlobalShortcutGrants> grants) {
    if (globalShortcutGrants_) globalShortcutGrants_->setChangeHandler(nullptr);
    globalShortcutGrants_ = std::move(grants);
    if (!globalShortcutGrants_) return;
    // Changes are reported on the portal's threads; the views hear of them on the main thread.
    globalShortcutGrants_->setChangeHandler(
        [&mainQueue = mainQueue_,
         weakRevision = std::weak_ptr<Published<std::uint64_t>>(globalShortcutGrantsRevision_)] {
            mainQueue.post([weakRevision] {
                if (const auto revision = weakRevision.lock()) revision->set(revision->value() + 1);
            });
        });
}

void ViewContext::setFileWriter(std::shared_ptr<platform::AtomicFileWriter> writer) {
    if (writer) fileWriter_ = std::move(writer);
}

const nlohmann::json& ViewContext::bundleInformation() const {
    static const nlohmann::json noBundleInformation = nlohmann::json::object();
    return bundleInformation_ ? *bundleInformation_ : noBundleInformation;
}

void ViewContext::setBundleInformation(nlohmann::json information) {
    bundleInformation_ = std::make_shared<const nlohmann::json>(std::move(information));
}

Language ViewContext::language() const {
    return state_.language.value();
}

TextSize ViewContext::textSize() const {
    return state_.textSize.value();
}

double ViewContext::textScale() const {
    return sizeMetrics().textScale;
}

TextSizeMetrics ViewContext::sizeMetrics() const {
    return textSizeMetrics(textSize());
}

double ViewContext::buttonMinimumHeight() const {
    return sizeMetrics().buttonMinimumHeight;
}

ThemeVariant ViewContext::themeVariant() const {
    return state_.themeVariant.value();
}

ColorScheme ViewContext::colorScheme() const {
    return effectiveColorScheme(state_.appearance.value(), systemColorScheme_.value());
}

ThemeTokens ViewContext::tokens() const {
    return themeTokens(themeVariant(), colorScheme());
}

QColor ViewContext::color(ThemeToken token, double opacity) const {
    return themeColor(tokens()[token], opacity);
}

QColor ViewContext::color(ThemeToken token, double darkOpacity, double lightOpacity) const {
    return color(token, isDark() ? darkOpacity : lightOpacity);
}

QColor ViewContext::primaryLabelColor() const {
    return color(ThemeToken::textPrimary);
}

QColor ViewContext::secondaryLabelColor() const {
    return color(ThemeToken::textSecondary);
}

QFont ViewContext::font(FontStyle style, std::optional<FontWeight> weight, FontDesign design) const {
    return themeFont(style, weight, design, textScale());
}

QFont ViewContext::defaultFont() const {
    return scaledDefaultFont(textScale());
}

QPalette ViewContext::windowPalette() const {
    return windowPaletteFor(tokens());
}

QString ViewContext::text(std::string_view korean) const {
    return interfaceText(korean, language());
}

QString ViewContext::choose(std::string_view korean, std::string_view english) const {
    const auto chosen = choosing(language(), korean, english);
    return QString::fromUtf8(chosen.data(), static_cast<qsizetype>(chosen.size()));
}

void ViewContext::watchEnvironment(StoreBinding& binding) const {
    binding.watch(state_.language);
    binding.watch(state_.textSize);
    binding.watch(state_.themeVariant);
    binding.watch(state_.appearance);
    binding.watch(systemColorScheme_);
}

void ViewContext::setSystemColorScheme(ColorScheme scheme) {
    if (systemColorScheme_.value() != scheme) systemColorScheme_.set(scheme);
}

} // namespace ulvo
