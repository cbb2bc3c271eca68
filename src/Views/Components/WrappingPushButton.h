#pragma once

#include <QPushButton>

namespace ulvo {

// A push button whose title wraps onto more lines, the button growing downwards, where it is given
// less width than the title takes on one line: a plain QPushButton cuts its title at both ends
// then (a long English advice drawn in a wide font at a large text size in a narrow column). It
// asks for its title on one line, never for more width, and narrows down to its longest word.
// The style draws the button as it draws any push button; the title is drawn centred, as it stands
// (an "&" is a character and binds no Alt key). Main thread only.
class WrappingPushButton final : public QPushButton {
public:
    explicit WrappingPushButton(const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The room the style keeps around the title, across and down.
    QSize titlePadding() const;
    // The rectangle the title is wrapped and drawn in, for the button's `size`.
    QRect titleRect(const QSize& size) const;
};

} // namespace ulvo
