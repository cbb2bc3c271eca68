#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace ulvo {

// The rounded outline drawn for a moment around a section that navigation brought into view. A
// widget of its own, laid over what it outlines by its owner, so it can reach beyond that
// section's rectangle without moving its content; it takes no clicks. It comes and goes by
// fading its opacity with an ease-out, and hides itself once it has faded out.
class SectionOutline final : public QWidget {
public:
    // `shownOpacity`: the outline's opacity when shown; `fadeMilliseconds`: how long a change of it takes.
    SectionOutline(QWidget* parent, double shownOpacity, int fadeMilliseconds);

    // The outline's colour, drawn at the outline's current opacity.
    void setColor(const QColor& color);
    // Fades in to the shown opacity, or out to nothing, from where the outline is now.
    void setShown(bool shown);
    // Gone at once, without fading (what it outlined has gone).
    void vanish();
    // The fade under way, if any (tests step through it).
    QVariantAnimation& fade() const { return *fade_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setOpacity(double opacity);

    QColor color_;
    double shownOpacity_;
    double opacity_ = 0;
    bool shown_ = false;
    QVariantAnimation* fade_;
};

} // namespace ulvo
