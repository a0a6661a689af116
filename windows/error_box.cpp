#include "error_box.h"

#include "number_text.h"

#include <QMessageBox>

#include <new>

void ShowErrorBox(QWidget* parent, std::string_view message)
{
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(ApplicationTitle),
                    QString::fromStdString(gms::MessageForErrorBox(message)), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool RunModelOperation(QWidget* parent, const std::function<void()>& operation)
{
    try {
        operation();
        return true;
    } catch (const gms::ModelError& error) {
        ShowErrorBox(parent, error.what());
    } catch (const std::bad_alloc&) {
        ShowErrorBox(parent, "Недостаточно памяти для этого действия");
    }
    return false;
}
