#include "error_box.h"

#include <QMessageBox>

void ShowErrorBox(QWidget* parent, std::string_view message)
{
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(ApplicationTitle),
                    QString::fromStdString(gms::MessageForErrorBox(message)), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void ShowOutOfMemoryBox(QWidget* parent) { ShowErrorBox(parent, "Недостаточно памяти для этого действия"); }
