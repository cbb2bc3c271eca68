#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/Published.h"
#include "Models/Preferences/TextSize.h"
#include "Models/Language.h"
#include "Models/Settings/GlobalKeysHolder.h"
#include "Models/Theme/ColorScheme.h"
#include "Models/Theme/ThemeTokens.h"
#include "Platform/DesktopWords.h"
#include "Models/Theme/ThemeVariant.h"
#include "Models/Theme/Typography.h"
#include "Services/DisplayStore/DisplayStoreFacets.h"

class QColor;
class QFont;
class QPalette;
class QString;

namespace ulvo {

class MainQueue;
class StoreBinding;

namespace platform {
class AtomicFileWriter;
class GlobalShortcutGrants;
} // namespace platform
struct DisplayStoreState;

// What every view of a window reads besides its own inputs: the main queue, the one store's facets
// and its published state, and the environment the window root puts under its views: the interface
// language, the text size and its scale, the theme variant and the colour scheme (the appearance
// setting, or the desktop's scheme when that setting is "system"), with the theme's colours and
// fonts built from them. Every value is read from the store when it is asked for, so a view that
// re-renders after `watchEnvironment` told it to sees the new setting at once.
//
// One context serves all windows of a run; views keep a reference (the owner keeps the context
// alive longer than every view built with it). Long-lived interface objects that several views
// share (coordinators) are reached through it as well. Main thread only.
class ViewContext {
public:
    // `mainQueue` and the store behind `facets` must outlive the context; `fileWriter` (the
    // platform's, see fileWriter()) must not be none. Starts watching the application's palette
    // for the desktop's light or dark scheme when a Qt application exists.
    ViewContext(MainQueue& mainQueue, DisplayStoreFacets facets,
                std::shared_ptr<platform::AtomicFileWriter> fileWriter);
    ~ViewContext();
    ViewContext(const ViewContext&) = delete;
    ViewContext& operator=(const ViewContext&) = delete;

    MainQueue& mainQueue() const { return mainQueue_; }
    // The store's facets: a view calls the one it needs and includes only that facet's header.
    const DisplayStoreFacets& facets() const { return facets_; }
    const DisplayStoreState& state() const { return state_; }

    Language language() const;
    TextSize textSize() const;
    // 1.0, 1.06, 1.18 or 1.32 by text size.
    double textScale() const;
    TextSizeMetrics sizeMetrics() const;
    // Minimum height of buttons, chips and segments: 30, 34, 40 or 46 points by text size.
    double buttonMinimumHeight() const;
    ThemeVariant themeVariant() const;
    ColorScheme colorScheme() const;
    bool isDark() const { return colorScheme() == ColorScheme::dark; }

    // The token set of the current variant and scheme.
    ThemeTokens tokens() const;
    QColor color(ThemeToken token, double opacity = 1.0) const;
    // `opacity` when dark, `lightOpacity` otherwise: most elements fade differently per scheme.
    QColor color(ThemeToken token, double darkOpacity, double lightOpacity) const;
    // The primary and secondary label colours of plain text (textPrimary, textSecondary).
    QColor primaryLabelColor() const;
    QColor secondaryLabelColor() const;
    QFont font(FontStyle style, std::optional<FontWeight> weight = std::nullopt,
               FontDesign design = FontDesign::standard) const;
    // The window's default font (14 points × scale) and palette (from the tokens).
    QFont defaultFont() const;
    QPalette windowPalette() const;

    // A fixed Korean text in the interface language (the localization tables for English).
    QString text(std::string_view korean) const;
    // A text chosen inline per language: `english` when the language is english, `korean` otherwise.
    QString choose(std::string_view korean, std::string_view english) const;

    // Makes `binding` re-render its view whenever the language, text size, theme variant,
    // appearance or the desktop's scheme changes.
    void watchEnvironment(StoreBinding& binding) const;

    // The application's bundle information (the values fixed when the program was built: version,
    // build, distribution channel), which the application gives once it has made the context;
    // an empty object until then. Views read it for what they report about the running build.
    const nlohmann::json& bundleInformation() const;
    void setBundleInformation(nlohmann::json information);

    // Who keeps the desktop's keys to itself: a Wayland compositor, GNOME Shell among them, lets no
    // program take a key for the whole desktop, so global shortcuts and media keys cannot work
    // there and the settings say what to do instead. The application sets it before it builds its
    // windows; `none` until then.
    // Where the desktop's shortcut portal binds Ulvo's keys (known once they were first switched
    // on), `desktopPortal`, whatever was set.
    GlobalKeysHolder globalKeysHolder() const;
    bool globalKeysWithheldByDesktop() const {
        const auto holder = globalKeysHolder();
        return holder != GlobalKeysHolder::none && holder != GlobalKeysHolder::desktopPortal;
    }
    void setGlobalKeysHolder(GlobalKeysHolder holder) { globalKeysHolder_ = holder; }
    // The words of the desktop the session runs, which advice about keys names (its settings, its
    // programs); those of no desktop until the application sets them, and where it cannot be told.
    const platform::DesktopWords& runningDesktop() const { return runningDesktop_; }
    void setRunningDesktop(platform::DesktopWords desktop) { runningDesktop_ = desktop; }

    // What the desktop granted where it binds the keys itself (the shortcut portal); none
    // elsewhere. Set by the application before it builds its windows.
    const std::shared_ptr<platform::GlobalShortcutGrants>& globalShortcutGrants() const {
        return globalShortcutGrants_;
    }
    void setGlobalShortcutGrants(std::shared_ptr<platform::GlobalShortcutGrants> grants);
    // Assigned, on the main thread, each time the grants change.
    const Published<std::uint64_t>& globalShortcutGrantsRevision() const { return *globalShortcutGrantsRevision_; }

    // What the views save the files the user chose through (a settings export, a report, a dump):
    // the one the context was made with (the platform services' writer in the application) until
    // another is set. Never none; asked at every write, so a writer set later is the one used. A
    // save that answers later keeps its writer.
    const std::shared_ptr<platform::AtomicFileWriter>& fileWriter() const { return fileWriter_; }
    // `writer` must not be none.
    void setFileWriter(std::shared_ptr<platform::AtomicFileWriter> writer);

    // The desktop's scheme as last seen in the application palette (light without an application).
    const Published<ColorScheme>& systemColorScheme() const { return systemColorScheme_; }
    // Records the desktop's scheme; the palette watcher calls it, and tests to stand in for a
    // desktop that switches. Assigns only on a change.
    void setSystemColorScheme(ColorScheme scheme);

private:
    class PaletteWatcher;

    MainQueue& mainQueue_;
    DisplayStoreFacets facets_;
    const DisplayStoreState& state_;
    Published<ColorScheme> systemColorScheme_{ColorScheme::light};
    std::unique_ptr<PaletteWatcher> paletteWatcher_;
    std::shared_ptr<const nlohmann::json> bundleInformation_;
    GlobalKeysHolder globalKeysHolder_ = GlobalKeysHolder::none;
    platform::DesktopWords runningDesktop_;
    std::shared_ptr<platform::GlobalShortcutGrants> globalShortcutGrants_;
    std::shared_ptr<platform::AtomicFileWriter> fileWriter_;
    // Shared with the tasks the grants' changes post, which find it gone with the context.
    std::shared_ptr<Published<std::uint64_t>> globalShortcutGrantsRevision_ =
        std::make_shared<Published<std::uint64_t>>(0);
};

} // namespace ulvo
