#include "Views/Components/LayoutButton.h"

#include <QBoxLayout>

#include "Views/Components/FocusRing.h"

namespace ulvo {

LayoutButton::LayoutButton(QBoxLayout* content, QWidget* parent) : QAbstractButton(parent), content_(content) {
    setLayout(content_);
    // The focus ring is drawn over the button's edges: its texts keep clear of them.
    content_->setContentsMargins(focusRingClearance, focusRingClearance, focusRingClearance, focusRingClearance);
}

void LayoutButton::letClicksThrough(QWidget& child) {
    child.setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize LayoutButton::sizeHint() const {
    return content_->sizeHint();
}

QSize LayoutButton::minimumSizeHint() const {
    return content_->minimumSize();
}

// Layouts measure a widget that has a layout through that layout; the button only says what its
// layout says, so both ways of asking agree.
bool LayoutButton::hasHeightForWidth() const {
    return content_->hasHeightForWidth();
}

int LayoutButton::heightForWidth(int width) const {
    return content_->hasHeightForWidth() ? content_->totalHeightForWidth(width) : content_->totalSizeHint().height();
}

} // namespace ulvo
