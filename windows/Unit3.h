// The splash window shown while the main window is built.
#pragma once

#include <QWidget>

class QLabel;

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 456;
    static constexpr int ClientHeight = 280;

    explicit TSplashForm(QWidget* parent = nullptr);

private:
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
};
