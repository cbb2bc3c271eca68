#pragma once

#include <QColor>
#include <QWidget>
#include <string>

namespace ulvo {

class ViewContext;

// A status pill with a leading symbol: the tint at the library's pill opacities behind the symbol
// (in the tint) and the text (caption, semibold, primary colour). Main thread only; `context`
// outlives it.
class SupportStatusPillView final : public QWidget {
public:
    SupportStatusPillView(const ViewContext& context, QWidget* parent = nullptr);

    void setContent(const QString& text, const std::string& symbolName, QColor tint);
    const QString& text() const { return text_; }
    QColor tint() const { return tint_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ViewContext& context_;
    QString text_;
    std::string symbolName_;
    QColor tint_;
};

} // namespace ulvo
