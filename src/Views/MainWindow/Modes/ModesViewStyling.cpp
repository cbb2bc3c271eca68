#include "Views/MainWindow/Modes/ModesViewStyling.h"

#include <QLabel>

#include "Views/Components/QuillaneViewContext.h"
#include "Views/Components/QuillaneWrappingLabel.h"

namespace ulvo {

QLabel* makeModesWrappedLabel(QWidget* parent) {
    auto* label = new QuillaneWrappingLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel* makeModesLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void styleModesLabel(QLabel& label, const QString& text, const QuillaneViewContext& context, QuillaneFontStyle style,
                     std::optional<QuillaneFontWeight> weight, const QColor& color) {
    label.setText(text);
    label.setFont(context.font(style, weight));
    QPalette palette = label.palette();
    // The same colour in every state: a label inside a disabled row button (the applied preset)
    // keeps the look its row gives it.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, color);
        palette.setColor(group, QPalette::Text, color);
    }
    label.setPalette(palette);
}

QColor setupPresetReviewBadgeColor(const QuillaneViewContext& context, SetupPresetReviewBadgeStyle style) {
    switch (style) {
    case SetupPresetReviewBadgeStyle::neutral: return context.secondaryLabelColor();
    case SetupPresetReviewBadgeStyle::safe: return context.color(QuillaneThemeToken::success);
    case SetupPresetReviewBadgeStyle::caution: return context.color(QuillaneThemeToken::warning);
    case SetupPresetReviewBadgeStyle::confirmation: return context.color(QuillaneThemeToken::accentText);
    }
    return context.secondaryLabelColor();
}

} // namespace ulvo

#include <QLayout>

namespace ulvo {

void clearModesLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Out of the tree at once (tests and the screen reader no longer find it), deleted once
            // control is back in the event loop, in case it is the widget whose click got here.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        if (QLayout* nested = item->layout()) clearModesLayout(nested);
        delete item;
    }
}

} // namespace ulvo

#include <QApplication>
#include <QLineEdit>

namespace ulvo {

namespace {

constexpr const char* modesFocusKeptProperty = "modesFocusKept";

// Whether `widget` is meant to be shown inside `section`: no container between them was hidden on
// purpose. Rows just built are not on screen yet, so visibility itself does not tell.
bool modesFocusCandidateShown(const QWidget& section, const QWidget* widget) {
    for (; widget && widget != &section; widget = widget->parentWidget()) {
        if (widget->testAttribute(Qt::WA_WState_Hidden) && widget->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return false;
    }
    return widget == &section;
}

} // namespace

void markModesFocusKept(QWidget& control) {
    control.setProperty(modesFocusKeptProperty, true);
}

ModesFieldFocus modesFieldFocus(const QWidget& section) {
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (field && !field->objectName().isEmpty() && section.isAncestorOf(field))
        return {field->objectName().toStdString(), field->cursorPosition()};
    // The window's own focus: the control a sheet or menu gives it back to when it closes, or the
    // focused control itself while the window is active.
    QWidget* kept = section.window()->focusWidget();
    if (!kept || kept->objectName().isEmpty() || !section.isAncestorOf(kept)) return {};
    if (!kept->property(modesFocusKeptProperty).toBool()) return {};
    return {kept->objectName().toStdString(), -1};
}

void restoreModesFieldFocus(QWidget& section, const ModesFieldFocus& focus) {
    if (focus.name.empty()) return;
    const QString name = QString::fromStdString(focus.name);
    // Rows taken out by a rebuild have already left the section, so only the new controls are found.
    QWidget* found = nullptr;
    for (auto* candidate : section.findChildren<QWidget*>(name)) {
        if (!found) found = candidate;
        if (modesFocusCandidateShown(section, candidate)) {
            found = candidate;
            break;
        }
    }
    if (!found) return;
    // In an inactive window this only records where the focus goes when the window is active again.
    found->setFocus(Qt::OtherFocusReason);
    if (auto* field = qobject_cast<QLineEdit*>(found); field && focus.cursor >= 0)
        field->setCursorPosition(std::min(focus.cursor, static_cast<int>(field->text().size())));
}

} // namespace ulvo
