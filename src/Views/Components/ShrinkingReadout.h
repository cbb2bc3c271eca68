#pragma once

#include <QFont>
#include <QLabel>

namespace ulvo {

// A one-line value readout that, when the row gives it less room than its text needs, shrinks its
// font down to `minimumScale` of its size (0.9 in the slider rows) rather than cutting the text.
// Its size hint is always that of the full-size text, so shrinking never feeds back into the
// layout. Main thread only.
class ShrinkingReadout final : public QLabel {
public:
    explicit ShrinkingReadout(double minimumScale, QWidget* parent = nullptr);

    void setBaseFont(const QFont& font);
    void setReadoutText(const QString& text);
    // The scale in effect now: 1 when the text fits, down to the minimum when it does not.
    double scale() const { return scale_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    double naturalTextWidth() const;
    void fit();

    double minimumScale_;
    double scale_ = 1;
    QFont baseFont_;
};

} // namespace ulvo
