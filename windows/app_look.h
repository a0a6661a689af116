// The program's look on every platform: the window style and the faces that
// stand in for the designed fonts where those are not installed.
#pragma once

class QApplication;
class QIcon;

// Registers the stand-in fonts and their substitutions and sets the style.
void SetUpApplicationLook(QApplication& app);

// The application's icon in the usual sizes, with the drawings made for 16 and 24 pixels.
[[nodiscard]] QIcon ApplicationIcon();
