#pragma once

#include <optional>
#include <string>

#include "Models/MainWindow/Modes/SetupPresetReview.h"
#include "Models/Theme/Typography.h"

class QColor;
class QLabel;
class QString;
class QToolButton;
class QWidget;

namespace ulvo {

class ViewContext;

// Small helpers the Modes views share for their texts and colours. Main thread only.

// A plain-text label that wraps onto as many lines as it needs.
QLabel* makeModesWrappedLabel(QWidget* parent);
// A plain-text label on one line.
QLabel* makeModesLabel(QWidget* parent);
// Sets a label's text, font and text colour.
void styleModesLabel(QLabel& label, const QString& text, const ViewContext& context, FontStyle style,
                     std::optional<FontWeight> weight, const QColor& color);

// The "…" button that opens a row's or a card's menu (`accessibleName` says what it opens): drawn in
// the scheme's primary text colour, which a styled button does not take from its palette, so it
// stands out in the dark appearance as in the light one.
QToolButton* makeModesMoreButton(const ViewContext& context, const QString& accessibleName, QWidget* parent);

// The colour of a review badge by its role: neutral is the secondary text colour, the others the
// theme's success, warning and confirmation colours.
QColor setupPresetReviewBadgeColor(const ViewContext& context, SetupPresetReviewBadgeStyle style);

} // namespace ulvo

class QLayout;

namespace ulvo {

// Removes and deletes every item of `layout`, nested layouts and their widgets included.
void clearModesLayout(QLayout* layout);

} // namespace ulvo
