#pragma once

#include <QWidget>
#include <string>

namespace ulvo {

class ViewContext;
class SettingCopy;

// One choice of a card: its title and explanation over its control, 8 points apart, each as wide as
// the block (a control may cap its own width with `maximumControlWidth`). Texts are Korean source
// texts. Main thread only; `context` outlives it.
class SettingControlBlock final : public QWidget {
public:
    SettingControlBlock(const ViewContext& context, std::string titleKorean, std::string detailKorean, QWidget* control,
                        int maximumControlWidth = 0, QWidget* parent = nullptr);

    void setDetail(std::string detailKorean);
    SettingCopy& copy() const { return *copy_; }
    QWidget* control() const { return control_; }

private:
    std::string titleKorean_;
    SettingCopy* copy_;
    QWidget* control_;
};

} // namespace ulvo
