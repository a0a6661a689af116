// The About window: the module's title beside the lecturer picture.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class about;
}

class Tabout : public QWidget {
    Q_OBJECT
public:
    explicit Tabout(QWidget* parent = nullptr);
    ~Tabout() override;

    void Button1Click(); // "OK": hides the window

private:
    std::unique_ptr<Ui::about> ui_;
};

// The lecturer picture at its own size.
[[nodiscard]] QPixmap LecturerPicture();
