/*
 * Paints one vector drawing into a fixed-size pixmap, lays a second picture over it and centres
 * the frameless window on the primary screen. Everything happens in the constructor; both labels
 * are children of the window, which deletes them.
 */
#include "Unit3.h"

#include "Unit5.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

TSplashForm::TSplashForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    setFixedSize(ClientWidth, ClientHeight);

    QSvgRenderer renderer(QStringLiteral(":/assets/splash.svg"));
    QPixmap card(ClientWidth, ClientHeight);
    card.fill(Qt::white);
    {
        // The inner block ends the painter before the pixmap is handed to the label; a pixmap must
        // not be shared while it is still being painted on.
        QPainter painter(&card);
        renderer.render(&painter, QRectF(0, 0, ClientWidth, ClientHeight));
    }
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, ClientWidth, ClientHeight);
    Image1->setPixmap(card);
    Image1->setAccessibleName(QStringLiteral(
        "Заставка: Обучающий модуль. Оптимизация гарантирующей многоцелевой системы методом ЦЛП."));

    // Created after Image1, so it stacks above it.
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(16, 96, 193, 169);
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image2->setAttribute(Qt::WA_TranslucentBackground);
    Image2->setPixmap(LecturerPicture());
    Image2->setAccessibleName(QStringLiteral("Рисунок: лектор у доски"));

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // On a 1920×1080 screen at the origin the centre is (959, 539), so the window's corner
        // goes to (731, 399).
        const QRect area = screen->geometry();
        move(area.center() - QPoint(ClientWidth / 2, ClientHeight / 2));
    }
}
