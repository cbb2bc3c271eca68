#pragma once

#include <QLayout>
#include <QWidget>
#include <functional>
#include <vector>
#include <optional>
#include <string>
#include <string_view>

#include "Models/Theme/Typography.h"

class QLabel;
class QLayout;
class QString;

namespace ulvo {

class DestructiveConfirmationCoordinator;
class ViewContext;
struct DisplayDetailFormState;
class DisplayColorStaticTexts;

// What every colour section of the Display page is built with: the window's view context, its one
// confirmation queue and the form's view state (all three outlive the sections), and whom to tell
// when a section changed that state (the form, so that other views showing it redraw).
struct DisplayColorSectionEnvironment {
    ViewContext& context;
    DestructiveConfirmationCoordinator& confirmations;
    DisplayDetailFormState& pageState;
    std::function<void()> pageStateDidChange = {};

    void didChangePageState() const {
        if (pageStateDidChange) pageStateDidChange();
    }
};

// A plain-text label that wraps, in `style` (and `weight`), in the secondary or primary text colour.
QLabel* makeDisplayColorText(QWidget* parent, const ViewContext& context, const QString& text, FontStyle style,
                             bool secondary, std::optional<FontWeight> weight = std::nullopt);

// A labelled row: the label at the leading edge, `value` at the trailing edge.
QWidget* makeDisplayColorLabelledRow(QWidget* parent, const ViewContext& context, const QString& label, QWidget* value);

// A system-style empty state: the colour-profile glyph in the muted tint, a title and a description.
QWidget* makeDisplayColorEmptyState(QWidget* parent, const ViewContext& context, const QString& title,
                                    const QString& description, double glyphSize);

// A one-point horizontal rule in the theme's hairline colour; it follows the theme while the
// widget it sits in calls `styleDisplayColorDivider` on each render.
QWidget* makeDisplayColorDivider(QWidget* parent, const ViewContext& context);
void styleDisplayColorDivider(QWidget& divider, const ViewContext& context);

// Removes and deletes every item of `layout`, nested layouts and their widgets included.
void clearDisplayColorLayout(QLayout* layout);

// A small line-drawn symbol of the colour sections: "hourglass", "info.circle", "checkmark",
// "exclamationmark.triangle", "xmark.octagon" or "doc.text.magnifyingglass" (anything else draws a
// ring). Decorative: hidden from accessibility.
class DisplayColorSymbol final : public QWidget {
public:
    DisplayColorSymbol(std::string_view name, double size, const QColor& color, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    const std::string& name() const { return name_; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string name_;
    double size_;
    QColor color_;
};

// The fixed texts of a card that is not rebuilt on every render: each label keeps its Korean
// source text and style, and `apply` sets the text, font and colour again for the current
// language, text size and theme.
class DisplayColorStaticTexts {
public:
    QLabel* add(QLabel* label, std::string korean, FontStyle style, bool secondary,
                std::optional<FontWeight> weight = std::nullopt);
    void apply(const ViewContext& context) const;

private:
    struct Entry {
        QLabel* label;
        std::string korean;
        FontStyle style;
        bool secondary;
        std::optional<FontWeight> weight;
    };
    std::vector<Entry> entries_;
};

// Lays its widgets out in a row, left to right with `spacing` between them, and starts a new row
// (aligned to the leading edge) whenever the next widget no longer fits the width. Button rows use
// it so that long labels in a narrow column wrap instead of widening the page.
class DisplayColorFlowLayout final : public QLayout {
public:
    explicit DisplayColorFlowLayout(int spacing = 8, QWidget* parent = nullptr);
    ~DisplayColorFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;
    int horizontalSpacing() const { return spacing_; }

private:
    int arrange(const QRect& rect, bool apply) const;

    std::vector<QLayoutItem*> items_;
    int spacing_;
};

// A status line: a symbol and a wrapping caption-2 text in the secondary colour; for accessibility
// the two read as one element.
QWidget* makeDisplayColorStatusLine(QWidget* parent, const ViewContext& context, std::string_view symbol,
                                    const QString& text);

} // namespace ulvo
