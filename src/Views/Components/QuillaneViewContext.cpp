#include "Views/Components/QuillaneViewContext.h"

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
#include "Views/Components/QuillaneFocusRing.h"
#include "Views/Components/QuillaneThemeStyling.h"

namespace ulvo {

namespace {

// The desktop is dark when its window colour is: Qt 6.4 has no colour-scheme hint of its own.
QuillaneColorScheme quillaneApplicationPaletteScheme() {
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? QuillaneColorScheme::dark
                                                                                : QuillaneColorScheme::light;
}

} // namespace

// Follows the application palette, which Qt replaces when the desktop's theme changes. It also
// gives menus and tool tips the look of the window they belong to: both are windows of their own
// that Qt draws with the application's (desktop's) palette, so a dark window would otherwise open
// light menus, with light frames around checked icons, and light yellow tool tips.
class QuillaneViewContext::PaletteWatcher final : public QObject {
public:
    explicit PaletteWatcher(QuillaneViewContext& context) : context_(context) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ApplicationPaletteChange:
            if (watched == QCoreApplication::instance()) {
                context_.setSystemColorScheme(quillaneApplicationPaletteScheme());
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
    QuillaneViewContext& context_;
};

QuillaneViewContext::QuillaneViewContext(MainQueue& mainQueue, DisplayStoreFacets facets,
                                         std::shared_ptr<platform::AtomicFileWriter> fileWriter)
    : mainQueue_(mainQueue), facets_(facets), state_(facets.stateSource.state()), fileWriter_(std::move(fileWriter)) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        systemColorScheme_.set(quillaneApplicationPaletteScheme());
        paletteWatcher_ = std::make_unique<PaletteWatcher>(*this);
        installQuillaneFocusRing();
    }
}

QuillaneViewContext::~QuillaneViewContext() {
    // Returns once no change is being reported any more; a task already posted finds the revision gone.
    if (globalShortcutGrants_) globalShortcutGrants_->setChangeHandler(nullptr);
}

GlobalKeysHolder QuillaneViewContext::globalKeysHolder() const {
    if (globalShortcutGrants_ && globalShortcutGrants_->desktopBindsKeys()) return GlobalKeysHolder::desktopPortal;
    return globalKeysHolder_;
}

void QuillaneViewContext::setGlobalShortcutGrants(std::shared_ptr<platform::GlobalShortcutGrants> grants) {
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

void QuillaneViewContext::setFileWriter(std::shared_ptr<platform::AtomicFileWriter> writer) {
    if (writer) fileWriter_ = std::move(writer);
}

const nlohmann::json& QuillaneViewContext::bundleInformation() const {
    static const nlohmann::json noBundleInformation = nlohmann::json::object();
    return bundleInformation_ ? *bundleInformation_ : noBundleInformation;
}

void QuillaneViewContext::setBundleInformation(nlohmann::json information) {
    bundleInformation_ = std::make_shared<const nlohmann::json>(std::move(information));
}

QuillaneLanguage QuillaneViewContext::language() const {
    return state_.language.value();
}

QuillaneTextSize QuillaneViewContext::textSize() const {
    return state_.textSize.value();
}

double QuillaneViewContext::textScale() const {
    return sizeMetrics().textScale;
}

QuillaneTextSizeMetrics QuillaneViewContext::sizeMetrics() const {
    return textSizeMetrics(textSize());
}

double QuillaneViewContext::buttonMinimumHeight() const {
    return sizeMetrics().buttonMinimumHeight;
}

QuillaneThemeVariant QuillaneViewContext::themeVariant() const {
    return state_.themeVariant.value();
}

QuillaneColorScheme QuillaneViewContext::colorScheme() const {
    return effectiveColorScheme(state_.appearance.value(), systemColorScheme_.value());
}

QuillaneThemeTokens QuillaneViewContext::tokens() const {
    return quillaneThemeTokens(themeVariant(), colorScheme());
}

QColor QuillaneViewContext::color(QuillaneThemeToken token, double opacity) const {
    return quillaneColor(tokens()[token], opacity);
}

QColor QuillaneViewContext::color(QuillaneThemeToken token, double darkOpacity, double lightOpacity) const {
    return color(token, isDark() ? darkOpacity : lightOpacity);
}

QColor QuillaneViewContext::primaryLabelColor() const {
    return color(QuillaneThemeToken::textPrimary);
}

QColor QuillaneViewContext::secondaryLabelColor() const {
    return color(QuillaneThemeToken::textSecondary);
}

QFont QuillaneViewContext::font(QuillaneFontStyle style, std::optional<QuillaneFontWeight> weight,
                                QuillaneFontDesign design) const {
    return quillaneFont(style, weight, design, textScale());
}

QFont QuillaneViewContext::defaultFont() const {
    return quillaneDefaultFont(textScale());
}

QPalette QuillaneViewContext::windowPalette() const {
    return quillaneWindowPalette(tokens());
}

QString QuillaneViewContext::text(std::string_view korean) const {
    return interfaceText(korean, language());
}

QString QuillaneViewContext::choose(std::string_view korean, std::string_view english) const {
    const auto chosen = choosing(language(), korean, english);
    return QString::fromUtf8(chosen.data(), static_cast<qsizetype>(chosen.size()));
}

void QuillaneViewContext::watchEnvironment(StoreBinding& binding) const {
    binding.watch(state_.language);
    binding.watch(state_.textSize);
    binding.watch(state_.themeVariant);
    binding.watch(state_.appearance);
    binding.watch(systemColorScheme_);
}

void QuillaneViewContext::setSystemColorScheme(QuillaneColorScheme scheme) {
    if (systemColorScheme_.value() != scheme) systemColorScheme_.set(scheme);
}

} // namespace ulvo
