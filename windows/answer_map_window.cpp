/*
 * Wraps the map in a window of its own with a caption and two export buttons. ShowPicture passes a
 * picture to the map, takes the caption back from it and enables or disables the buttons; both
 * buttons lead to Save, which asks for a path and lets the map write the file. The path dialog is
 * a replaceable function shared by all windows of this class.
 */
#include "answer_map_window.h"

#include "answer_map.h"
#include "dialog_seam.h"
#include "error_box.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

DialogSeam<AnswerMapWindow::SaveDialog>& CurrentSaveDialog()
{
    // Built on first use and kept for the rest of the program, so a replacement stays in force for
    // later saves.
    static DialogSeam<AnswerMapWindow::SaveDialog> dialog(
        [](QWidget* parent, const QString& caption, const QString& suggested, const QString& filter) {
            return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
        });
    return dialog;
}

} // namespace

void AnswerMapWindow::SetSaveDialog(SaveDialog dialog) { CurrentSaveDialog().Replace(std::move(dialog)); }

// The window flag makes it top-level even with a parent, which still owns it.
AnswerMapWindow::AnswerMapWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("AnswerMapWindow"));
    setWindowTitle(QStringLiteral("Карта решения"));
    map_ = new AnswerMap(this);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("AnswerMapCaption"));
    caption_->setWordWrap(true);
    caption_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* png = new QPushButton(QStringLiteral("Сохранить PNG…"), this);
    png->setObjectName(QStringLiteral("SavePngButton"));
    auto* svg = new QPushButton(QStringLiteral("Сохранить SVG…"), this);
    svg->setObjectName(QStringLiteral("SaveSvgButton"));
    connect(png, &QPushButton::clicked, this, &AnswerMapWindow::SavePngClick);
    connect(svg, &QPushButton::clicked, this, &AnswerMapWindow::SaveSvgClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(png);
    buttons->addWidget(svg);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(map_, 1);
    layout->addWidget(caption_);
    layout->addLayout(buttons);
    // Comes after the buttons are created, because ShowPicture finds them among the children and
    // disables them.
    ShowPicture(std::nullopt, {});
    resize(800, 640);
}

void AnswerMapWindow::ShowPicture(std::optional<gms::AnswerGeometry> picture, const QString& description)
{
    // Read before the picture is moved into the map.
    const bool shown = picture.has_value();
    map_->SetPicture(std::move(picture), description);
    // Taken from the map rather than from the argument, so the caption shows the map's hint when
    // there is no picture.
    caption_->setText(map_->accessibleDescription());
    // Reaches every push button in the window, so a button added later for another purpose would
    // be switched too.
    for (auto* button : findChildren<QPushButton*>()) button->setEnabled(shown);
}

void AnswerMapWindow::SavePngClick() { Save(false); }

void AnswerMapWindow::SaveSvgClick() { Save(true); }

void AnswerMapWindow::Save(bool svg)
{
    const QString path = CurrentSaveDialog()(this, svg ? QStringLiteral("Сохранить карту в SVG") : QStringLiteral("Сохранить карту в PNG"),
                                             svg ? QStringLiteral("карта.svg") : QStringLiteral("карта.png"),
                                             svg ? QStringLiteral("Рисунки SVG (*.svg)") : QStringLiteral("Рисунки PNG (*.png)"));
    // An empty path means the dialog was cancelled: nothing is written and no error appears.
    if (path.isEmpty()) return;
    const bool saved = svg ? map_->SaveSvg(path) : map_->SavePng(path);
    if (!saved) ShowErrorBox(this, "Не удалось сохранить карту в файл «" + QDir::toNativeSeparators(path).toStdString() + "»");
}
