/*
 * Puts a SettingCopy over a control that the caller has made. The title is kept here as well,
 * because SettingCopy takes both texts together and setDetail() has to send the title along.
 */
#include "Views/Settings/SettingControlBlock.h"

#include <QVBoxLayout>
#include <utility>

#include "Views/Settings/SettingCopy.h"

namespace ulvo {

SettingControlBlock::SettingControlBlock(const ViewContext& context, std::string titleKorean, std::string detailKorean,
                                         QWidget* control, int maximumControlWidth, QWidget* parent)
    : QWidget(parent), titleKorean_(std::move(titleKorean)), control_(control) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    copy_ = new SettingCopy(context, titleKorean_, std::move(detailKorean), this);
    column->addWidget(copy_);
    // Null is allowed: the block then shows its texts alone and control() returns null.
    if (control_) {
        // Makes the block the control's owner, whatever parent it had.
        control_->setParent(this);
        // Zero or less means no cap.
        if (maximumControlWidth > 0) control_->setMaximumWidth(maximumControlWidth);
        column->addWidget(control_);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void SettingControlBlock::setDetail(std::string detailKorean) {
    copy_->setTexts(titleKorean_, std::move(detailKorean));
}

} // namespace ulvo
