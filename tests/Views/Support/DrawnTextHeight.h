#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

namespace ulvo::test {

// The height in pixels of the rows that hold ink in `image`: rows where it differs from `bare`
// (the same picture without the text), or, without `bare`, rows with any opaque pixel.
inline int inkedRowCount(const QImage& image, const QImage* bare = nullptr) {
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool inked = bare ? image.pixel(x, y) != bare->pixel(x, y) : qAlpha(image.pixel(x, y)) > 0;
            if (!inked) continue;
            if (first < 0) first = y;
            last = y;
            break;
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// How tall the text of `button` is drawn on screen: a grab of it against a grab of it without its
// text, so that only the text's ink counts (not the chevron or a frame).
inline int drawnTitleInkHeight(QAbstractButton& button) {
    const QString text = button.text();
    const QImage withText = button.grab().toImage();
    button.setText(QString());
    const QImage withoutText = button.grab().toImage();
    button.setText(text);
    return inkedRowCount(withText, &withoutText);
}

// How tall `text` is drawn in `font`.
inline int textInkHeight(const QString& text, const QFont& font) {
    QImage image(2000, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, image.width(), image.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.end();
    return inkedRowCount(image);
}

} // namespace ulvo::test
