// The strategy-size field: an integer from 1 to 10 typed or stepped with the
// up and down buttons. Only digits, signs and the decimal separator can be
// typed; a text that is no integer stays as typed and counts as the minimum;
// an integer outside the range is replaced by the nearer bound when the field
// loses the focus.
#pragma once

#include <QAbstractSpinBox>

class SpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    static constexpr int RepeatDelayMs = 400;
    static constexpr int RepeatIntervalMs = 100;

    explicit SpinEdit(QWidget* parent = nullptr);

    [[nodiscard]] int MinValue() const { return minValue_; }
    [[nodiscard]] int MaxValue() const { return maxValue_; }
    void SetRange(int minValue, int maxValue);

    // The integer of the text, or the minimum when the text is no integer (not clamped).
    [[nodiscard]] int Value() const;
    // Sets the text to the value brought into the range.
    void SetValue(int value);
    // The value brought into the range: what the field stands for.
    [[nodiscard]] int CheckedValue() const;

    void stepBy(int steps) override;

protected:
    [[nodiscard]] StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    [[nodiscard]] QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    [[nodiscard]] int Clamp(int value) const;

    int minValue_ = 1;
    int maxValue_ = 10;
};
