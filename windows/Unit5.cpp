#include "Unit5.h"

#include "ui_Unit5.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QPixmap LecturerPicture()
{
    QSvgRenderer renderer(QStringLiteral(":/assets/lecturer.svg"));
    QPixmap pixmap(renderer.defaultSize());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

Tabout::Tabout(QWidget* parent) : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::about>())
{
    ui_->setupUi(this);
    ui_->Panel->lower();
    ui_->Image1->setPixmap(LecturerPicture());
    ui_->Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui_->Image1->setAccessibleName(QStringLiteral("Рисунок: лектор у доски"));
    ui_->Image1->setAccessibleDescription(
        QStringLiteral("Лысый лектор в очках и светлом пиджаке указкой показывает на зелёную доску"));
    connect(ui_->Button1, &QPushButton::clicked, this, &Tabout::Button1Click);
    move(293, 289);
    // Its content is a composition of a fixed size: growing the window would
    // leave it an island, shrinking it would cut it off.
    setFixedSize(size());
}

Tabout::~Tabout() = default;

void Tabout::Button1Click() { close(); }
