#include "app_look.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>

namespace {

// Metric-compatible faces from the system's font packages, tried in order.
struct Substitution {
    const char* family;
    const char* standIns[3];
};

constexpr Substitution kSubstitutions[] = {
    {"MS Sans Serif", {"MS Sans Serif", "Tahoma", "Liberation Sans"}},
    {"Tahoma", {"Tahoma", "DejaVu Sans", "Liberation Sans"}},
    {"Times New Roman", {"Liberation Serif", "Nimbus Roman", "DejaVu Serif"}},
    {"Book Antiqua", {"P052", "TeX Gyre Pagella", "Palatino Linotype"}},
};

constexpr const char* kFontFiles[] = {
    "/usr/share/wine/fonts/ms_sans_serif.ttf",
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

} // namespace

// The pictures are compiled into this static library; the linker keeps them only when asked for.
static void InitResources() { Q_INIT_RESOURCE(resources); }

void SetUpApplicationLook(QApplication& app)
{
    InitResources();
    for (const char* file : kFontFiles)
        if (QFile::exists(QString::fromLatin1(file))) QFontDatabase::addApplicationFont(QString::fromLatin1(file));

    const QStringList installed = QFontDatabase::families();
    for (const Substitution& s : kSubstitutions) {
        if (installed.contains(QString::fromLatin1(s.family))) continue;
        QStringList standIns;
        for (const char* standIn : s.standIns)
            if (installed.contains(QString::fromLatin1(standIn))) standIns << QString::fromLatin1(standIn);
        if (!standIns.isEmpty()) QFont::insertSubstitutions(QString::fromLatin1(s.family), standIns);
    }

    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    app.setFont(font);
}
