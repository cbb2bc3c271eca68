#pragma once

#include <QString>

class QAbstractButton;
#include <string_view>

#include "Models/Language.h"

namespace ulvo {

// The text a view shows for a fixed Korean source text in the interface language: Korean as it
// stands, English from the string tables or the built-in translation (the source text itself when
// neither knows it). Every window goes through this one helper. Safe from any thread.
QString interfaceText(std::string_view korean, Language language);

// `text` with each "&" doubled, for the places where Qt reads "&" as a keyboard mnemonic (a menu
// item, a tool button, a label with a buddy): a name such as "Office & Lab" or a translation such
// as "Brightness & contrast" is then drawn and read out as it stands and binds no Alt key.
QString withoutMnemonic(const QString& text);

// Sets the text of a button that draws its text itself, as it stands: an "&" there is a character,
// and the button binds no Alt key for it (Qt would take "Profile schedules & system triggers" as
// Alt+Space). Such buttons hide QAbstractButton::setText with a call to this.
void setDrawnButtonText(QAbstractButton& button, const QString& text);

} // namespace ulvo
