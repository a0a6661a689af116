#include "accessibility.h"

#include "spin_edit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>

namespace {

// The strategy-size field as a spin box: its value is the value it stands
// for, and a value set by an assistive tool goes through the field's own
// range rule.
class SpinEditAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SpinEditAccessible(SpinEdit* field) : QAccessibleWidget(field, QAccessible::SpinBox) {}

    [[nodiscard]] SpinEdit* Field() const { return static_cast<SpinEdit*>(object()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) return Field()->text();
        return QAccessibleWidget::text(t);
    }

    [[nodiscard]] QVariant currentValue() const override { return Field()->CheckedValue(); }
    void setCurrentValue(const QVariant& value) override
    {
        bool ok = false;
        const int number = value.toInt(&ok);
        if (ok) Field()->SetValue(number);
    }
    [[nodiscard]] QVariant maximumValue() const override { return Field()->MaxValue(); }
    [[nodiscard]] QVariant minimumValue() const override { return Field()->MinValue(); }
    [[nodiscard]] QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface* ProgramAccessibility(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("SpinEdit")) return new SpinEditAccessible(static_cast<SpinEdit*>(widget));
    // The About window is a top-level window with an OK button: a dialog.
    if (className == QLatin1String("Tabout")) return new QAccessibleWidget(widget, QAccessible::Dialog);
    // The program's other windows of their own: windows, not fillers.
    if (className == QLatin1String("IlpWindow") || className == QLatin1String("DocumentViewer"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void InstallAccessibility()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(ProgramAccessibility);
}

void NameByLabel(QWidget* control, QLabel* label)
{
    label->setBuddy(control);
    control->setAccessibleName(label->text());
}
