#pragma once

class QFileDialog;

namespace ulvo {

// Where the interface's open and save dialogs start: the folder the user last chose a file in
// (while the process runs and the folder still exists), else the user's home folder, never the
// process's working folder (which is wherever the desktop started the program). Main thread only.
void startFileDialogInUsersFolder(QFileDialog& dialog);
// Remembers the folder of the file the user chose in `dialog` (nothing when none was chosen).
void rememberFileDialogFolder(const QFileDialog& dialog);

} // namespace ulvo
