#pragma once

#include <optional>

#include "Models/DisplayID.h"
#include "Models/Theme/Typography.h"

class QColor;
class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace ulvo {

class StoreBinding;
class ViewContext;
struct DisplaySnapshot;
struct DisplayStoreState;
enum class MainWindowTarget;

// Small pieces the Display page's sections share: their text styles and the page's display.

// A label in the given style and colour; `wraps` lets it grow onto several lines.
QLabel* makeDisplayPageLabel(QWidget* parent, bool wraps);
void styleDisplayPageLabel(const ViewContext& context, QLabel& label, const QString& text, FontStyle style,
                           const QColor& color, std::optional<FontWeight> weight = std::nullopt);
// A borderless button drawn as an accent-coloured link.
QPushButton* makeDisplayPageLink(QWidget* parent);
void styleDisplayPageLink(const ViewContext& context, QPushButton& link, const QString& text);
// A thin line; its colour is the theme's border colour, set again on every render.
QWidget* makeDisplayPageDivider(QWidget* parent);
void styleDisplayPageDivider(const ViewContext& context, QWidget& divider);
// The muted tint of markers, status phrases and empty-state icons.
QColor displayPageMutedTint(const ViewContext& context);

// The visible display with this number, or null once it has gone.
const DisplaySnapshot* displayPageSnapshot(const DisplayStoreState& state, DisplayID displayID);

// Watches what keeps the display's DDC line busy: probes and their settling time, register dumps
// and theirs, and the physical leases of reads and writes. Every DDC control of the page waits
// them out.
void watchDisplayPageDDCActivity(StoreBinding& binding, const DisplayStoreState& state);

// Asks the main window to show `target` the way every window does: the pending target, then the
// notice.
void requestDisplayPageNavigation(MainWindowTarget target);

} // namespace ulvo
