#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/DestructiveConfirmationPresenter.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {
namespace {

class DestructiveConfirmationPresenterTest : public ComponentViewFixture {
protected:
    QWidget window;
    std::unique_ptr<DestructiveConfirmationCoordinator> coordinator;
    DestructiveConfirmationPresenter* dialog = nullptr;
    int deletions = 0;

    void SetUp() override {
        ComponentViewFixture::SetUp();
        coordinator = std::make_unique<DestructiveConfirmationCoordinator>(queue());
        window.resize(600, 400);
        window.show();
        dialog = new DestructiveConfirmationPresenter(*context, *coordinator, &window);
    }
    void TearDown() override {
        delete dialog;
        ComponentViewFixture::TearDown();
    }
    void fileDeletion() {
        coordinator->request(DestructiveActionKind::deletePreset, std::string(" 야간 코딩 "),
                             DestructiveConfirmationStyle::destructive, [this] { ++deletions; });
        queue().runUntilIdle();
    }
};

TEST_F(DestructiveConfirmationPresenterTest, NothingRunsUntilConfirmAndCancelRunsNothing) {
    EXPECT_FALSE(dialog->isVisible());
    fileDeletion();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->titleLabel().text().toStdString(), "‘야간 코딩’ 프리셋을 삭제할까요?");
    EXPECT_EQ(dialog->confirmButton().text().toStdString(), "프리셋 삭제");
    EXPECT_EQ(dialog->cancelButton().text().toStdString(), "취소");
    EXPECT_TRUE(dialog->confirmButton().property("destructive").toBool());
    EXPECT_EQ(deletions, 0);

    dialog->cancelButton().click();
    queue().runUntilIdle();
    EXPECT_EQ(deletions, 0);
    EXPECT_FALSE(dialog->isVisible());

    fileDeletion();
    ASSERT_TRUE(dialog->isVisible());
    dialog->confirmButton().click();
    queue().runUntilIdle();
    EXPECT_EQ(deletions, 1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(coordinator->pending().value().has_value());
}

TEST_F(DestructiveConfirmationPresenterTest, EscapeClosesWithoutRunningAndReturnDoesNotConfirm) {
    fileDeletion();
    ASSERT_TRUE(dialog->isVisible());
    sendKey(*dialog, Qt::Key_Return);
    queue().runUntilIdle();
    EXPECT_EQ(deletions, 0) << "the default button is cancel";

    fileDeletion();
    ASSERT_TRUE(dialog->isVisible());
    sendKey(*dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(coordinator->pending().value().has_value()) << "cleared one turn later";
    queue().runUntilIdle();
    EXPECT_FALSE(coordinator->pending().value().has_value());
    EXPECT_EQ(deletions, 0);

    // The language follows the store.
    store().storedSettings().setLanguage(Language::english);
    fileDeletion();
    EXPECT_EQ(dialog->titleLabel().text().toStdString(), "Delete preset “야간 코딩”?");
    EXPECT_EQ(dialog->cancelButton().text().toStdString(), "Cancel");
}

} // namespace
} // namespace ulvo::test
