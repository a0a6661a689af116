// The program's look on every platform: the window style and the faces that
// stand in for the designed fonts where those are not installed.
#pragma once

class QApplication;

// Registers the stand-in fonts and their substitutions and sets the style.
void SetUpApplicationLook(QApplication& app);
