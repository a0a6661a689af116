// The folder the program's file dialogs open in: the user's documents folder
// at first, then the folder of the file chosen last in any of them (tables,
// models), for as long as the program runs (it keeps no settings).
#pragma once

#include <QString>

[[nodiscard]] QString DialogFolder();
// The student chose this file in a file dialog: later dialogs open in its folder.
void RememberChosenFile(const QString& path);
