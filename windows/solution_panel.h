// The solution panel of the training window: the optimal strategy explained,
// the ties, and any strategy inspected beside the optimum. It only shows
// texts the model composed; the training window decides what to show.
#pragma once

#include "solution_texts.h"

#include <QGroupBox>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class SolutionPanel;
}

class SolutionPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit SolutionPanel(QWidget* parent = nullptr);
    ~SolutionPanel() override;

    // The main text: the hint before any computation.
    void ShowText(const std::string& text);
    // A computation's solution: its text and the list of its ties.
    void ShowSolution(const gms::SolutionView& solution);
    // The note that the text below is out of date; an empty note hides it.
    void ShowStale(const std::string& note);
    // The full list of the strategies that tie with the optimum, shown on
    // demand by "Все равные стратегии"; an empty list hides both.
    void ShowTies(const std::string& list);
    // Whether "Показать ответ в таблице" has an answer to show.
    void SetAnswerAvailable(bool available);

    // An inspected strategy: its text and its row values beside the optimum's.
    void ShowInspection(const gms::InspectionView& inspection);
    // Only a text (a prompt or why nothing can be inspected), no row values.
    void ShowInspectionText(const std::string& text);

    [[nodiscard]] QString InspectInput() const;

signals:
    // "Разобрать" or Enter in the field.
    void InspectRequested(const QString& text);
    void ShowAnswerRequested();

private:
    std::unique_ptr<Ui::SolutionPanel> ui_;
};
