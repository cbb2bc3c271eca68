#pragma once

#include <optional>
#include <string>

#include "Models/MainWindow/Modes/SetupPresetReview.h"
#include "Models/Theme/QuillaneTypography.h"

class QColor;
class QLabel;
class QString;
class QWidget;

namespace ulvo {

class QuillaneViewContext;

// Small helpers the Modes views share for their texts and colours. Main thread only.

// A plain-text label that wraps onto as many lines as it needs.
QLabel* makeModesWrappedLabel(QWidget* parent);
// A plain-text label on one line.
QLabel* makeModesLabel(QWidget* parent);
// Sets a label's text, font and text colour.
void styleModesLabel(QLabel& label, const QString& text, const QuillaneViewContext& context, QuillaneFontStyle style,
                     std::optional<QuillaneFontWeight> weight, const QColor& color);

// The colour of a review badge by its role: neutral is the secondary text colour, the others the
// theme's success, warning and confirmation colours.
QColor setupPresetReviewBadgeColor(const QuillaneViewContext& context, SetupPresetReviewBadgeStyle style);

} // namespace ulvo

class QLayout;

namespace ulvo {

// Removes and deletes every item of `layout`, nested layouts and their widgets included.
void clearModesLayout(QLayout* layout);

} // namespace ulvo

class QWidget;

namespace ulvo {

// The text field of a section that has the keyboard focus, by its object name, and where its
// cursor stands. Sections rebuild their rows when the store or the form changes; a field being
// typed into is found again by name afterwards and keeps the focus and the cursor.
//
// A button marked with `markModesFocusKept` is kept the same way, and also while a sheet it opened
// has the focus: its window gives the focus back to the rebuilt button when the sheet closes. Its
// object name must tell it apart from every other control of the section; two arrangements of the
// same row may share a name, the one not hidden is chosen.
struct ModesFieldFocus {
    std::string name;
    int cursor = -1;
};

void markModesFocusKept(QWidget& control);
ModesFieldFocus modesFieldFocus(const QWidget& section);
void restoreModesFieldFocus(QWidget& section, const ModesFieldFocus& focus);

// Notes the focused field of `section` when built and gives the focus back when it goes, around a
// rebuild of the section's rows.
class ModesFieldFocusKeeper {
public:
    explicit ModesFieldFocusKeeper(QWidget& section) : section_(section), focus_(modesFieldFocus(section)) {}
    ~ModesFieldFocusKeeper() { restoreModesFieldFocus(section_, focus_); }
    ModesFieldFocusKeeper(const ModesFieldFocusKeeper&) = delete;
    ModesFieldFocusKeeper& operator=(const ModesFieldFocusKeeper&) = delete;

private:
    QWidget& section_;
    ModesFieldFocus focus_;
};

} // namespace ulvo
