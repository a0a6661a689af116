#include "app_look.h"

#include "accessibility.h"

#include <QApplication>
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
    {"MS Sans Serif", {"Liberation Sans", "Arimo", "DejaVu Sans"}},
    {"Tahoma", {"DejaVu Sans Condensed", "Liberation Sans", "DejaVu Sans"}},
    {"Times New Roman", {"Liberation Serif", "Nimbus Roman", "DejaVu Serif"}},
    {"Book Antiqua", {"P052", "TeX Gyre Pagella", "Palatino Linotype"}},
};

} // namespace

// The pictures are compiled into this static library; the linker keeps them only when asked for.
static void InitResources() { Q_INIT_RESOURCE(resources); }

void SetUpApplicationLook(QApplication& app)
{
    InitResources();
    InstallAccessibility();
    const QStringList installed = QFontDatabase::families();
    for (const Substitution& s : kSubstitutions) {
        if (installed.contains(QString::fromLatin1(s.family))) continue;
        QStringList standIns;
        // Keeps the table's order, so the closest face comes first. With only DejaVu Sans
        // installed, MS Sans Serif gets that single entry.
        for (const char* standIn : s.standIns)
            if (installed.contains(QString::fromLatin1(standIn))) standIns << QString::fromLatin1(standIn);
        if (!standIns.isEmpty()) QFont::insertSubstitutions(QString::fromLatin1(s.family), standIns);
    }

    // An unavailable style yields null and leaves the platform's own; otherwise the application
    // takes ownership.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    app.setFont(font);
}
