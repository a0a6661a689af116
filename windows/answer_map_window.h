// "Карта решения": the picture of the latest computation, or of the strategy
// being inspected, in a window of its own, with export as PNG and SVG.
#pragma once

#include "answer_picture.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AnswerMap;
class QLabel;

class AnswerMapWindow : public QWidget {
    Q_OBJECT
public:
    // The save dialog: (parent, caption, suggested name, filter) -> the chosen
    // path, empty when cancelled. Tests replace it (dialog_seam.h).
    using SaveDialog = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    static void SetSaveDialog(SaveDialog dialog);

    explicit AnswerMapWindow(QWidget* parent = nullptr);

    // Shows the picture with its description (from the model).
    void ShowPicture(std::optional<gms::AnswerGeometry> picture, const QString& description);
    [[nodiscard]] AnswerMap* Map() const { return map_; }

    void SavePngClick();
    void SaveSvgClick();

private:
    void Save(bool svg);

    AnswerMap* map_ = nullptr;
    QLabel* caption_ = nullptr;
};
