#include "error_box.h"

#include "qt_text.h"

#include <QMessageBox>

QString ErrorBoxText(std::string_view message)
{
    // A NUL would end the text on the screen: it is shown as the control picture for NUL.
    return ToQString(gms::MessageForErrorBox(message)).replace(QChar(u'\0'), QChar(0x2400));
}

void ShowErrorBox(QWidget* parent, std::string_view message)
{
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(ApplicationTitle), ErrorBoxText(message),
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void ShowOutOfMemoryBox(QWidget* parent) { ShowErrorBox(parent, "Недостаточно памяти для этого действия"); }
