/*
 * Builds the dialog's localized texts from the pending request, if there is one, and marks the
 * confirm button destructive according to the request's style.
 */
#include "Models/Components/QuillaneDestructiveConfirmationDialogContent.h"

#include "Models/Components/QuillaneDestructiveConfirmationCoordinator.h"

namespace ulvo {

QuillaneDestructiveConfirmationDialogContent QuillaneDestructiveConfirmationDialogContent::make(
    const std::optional<QuillaneDestructiveConfirmationRequest>& pending, QuillaneLanguage language) {
    QuillaneDestructiveConfirmationDialogContent content;
    content.cancelButtonTitle = localizedString(language, "취소");
    // Without a request the dialog still gets a general title and a cancel button; message,
    // confirm title and destructive mark keep their defaults.
    if (!pending) {
        content.title = localizedString(language, "작업을 확인할까요?");
        return content;
    }
    content.title = localizedString(language, pending->copy.title);
    content.message = localizedString(language, pending->copy.message);
    content.confirmButtonTitle = localizedString(language, pending->copy.confirmButtonTitle);
    content.confirmIsDestructive = pending->style == QuillaneDestructiveConfirmationStyle::destructive;
    return content;
}

} // namespace ulvo
