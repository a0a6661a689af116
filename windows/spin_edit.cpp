/*
 * An integer field whose value lives only in its text: Value parses it on every call, and SetValue
 * writes back a number clamped to the range. Typed keys are filtered as they arrive, but a typed
 * number may stay outside the range until a step or the loss of focus, so CheckedValue is the one
 * to read for a number in range.
 */
#include "spin_edit.h"

#include "number_text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QProxyStyle>

#include <algorithm>

namespace {

// The held up and down buttons repeat after 400 ms, then every 100 ms.
class RepeatStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_SpinBox_ClickAutoRepeatThreshold) return SpinEdit::RepeatDelayMs;
        if (hint == SH_SpinBox_ClickAutoRepeatRate) return SpinEdit::RepeatIntervalMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    auto* style = new RepeatStyle();
    // setStyle takes no ownership, so the field, as parent, deletes the style.
    style->setParent(this);
    setStyle(style);
    setAccelerated(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    lineEdit()->setText(QString::number(minValue_));
}

void SpinEdit::SetRange(int minValue, int maxValue)
{
    minValue_ = minValue;
    // Keeps the bounds in the order std::clamp requires: SetRange(5, 3) gives 5 to 5. The text is
    // not touched here.
    maxValue_ = std::max(minValue, maxValue);
}

int SpinEdit::Value() const
{
    return gms::TryParseInteger(lineEdit()->text().toStdString()).value_or(minValue_);
}

int SpinEdit::Clamp(int value) const { return std::clamp(value, minValue_, maxValue_); }

int SpinEdit::CheckedValue() const { return Clamp(Value()); }

void SpinEdit::SetValue(int value)
{
    lineEdit()->setText(QString::number(Clamp(value)));
    update();
}

void SpinEdit::stepBy(int steps)
{
    // Widened because Value is not clamped and the sum could overflow an int. In the range 1 to
    // 10, "25" stepped down once gives 24, which becomes 10.
    const long long next = static_cast<long long>(Value()) + steps;
    SetValue(static_cast<int>(std::clamp<long long>(next, minValue_, maxValue_)));
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const { return StepUpEnabled | StepDownEnabled; }

void SpinEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.at(0) >= QChar(' ') && text.at(0) != QChar(0x7f);
    if (printable && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        const QString separator = QLocale().decimalPoint();
        const QChar ch = text.at(0);
        const bool allowed = (ch >= QChar('0') && ch <= QChar('9')) || ch == QChar('+') || ch == QChar('-')
                          || text == separator;
        if (!allowed) {
            QApplication::beep();
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Ignored so that the key goes on to the parent widget instead of being handled by the
        // spin box.
        event->ignore();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void SpinEdit::focusOutEvent(QFocusEvent* event)
{
    // An integer outside the range becomes the nearer bound; other texts stay as typed.
    if (const auto value = gms::TryParseInteger(lineEdit()->text().toStdString()); value && Clamp(*value) != *value)
        SetValue(*value);
    // Runs last because the base class emits editingFinished here, and its receivers then read the
    // corrected text.
    QAbstractSpinBox::focusOutEvent(event);
}

// Accepts every text, so the base class does not reject or revert what was typed; Value handles
// texts that are no integer.
QValidator::State SpinEdit::validate(QString& /*input*/, int& /*pos*/) const { return QValidator::Acceptable; }

void SpinEdit::fixup(QString& /*input*/) const {}
