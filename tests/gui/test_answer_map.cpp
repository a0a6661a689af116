// The map of the answer in the training window: a point set opened and
// computed, the map following the optimum and an inspected strategy, drawn
// where its data says (checked once on pixels, on a light and a dark
// palette), described in words, and exported as PNG and SVG.
#include "answer_map.h"
#include "answer_map_window.h"
#include "grid_commands.h"
#include "gui_helpers.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>

class AnswerMapTest : public QObject, TrainingWindowFixture {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString points_;
    QString saveAs_;

    // Opens the points, computes k = 2 and opens the map.
    AnswerMapWindow* OpenAndCompute()
    {
        window_->findChild<QAction*>(QStringLiteral("OpenTable"))->trigger();
        SetSpin(window_.get(), QStringLiteral("2"));
        Click(window_.get(), "Button4");
        Click(window_.get(), "Button2");
        window_->findChild<QAction*>(QStringLiteral("ShowAnswerMap"))->trigger();
        auto* map = window_->findChild<AnswerMapWindow*>();
        return map && QTest::qWaitForWindowExposed(map) ? map : nullptr;
    }

    // The colour of the drawing at a point, to a tolerance for antialiasing.
    static bool Near(QColor a, QColor b) { return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40; }

    static void CheckPixels(AnswerMap* map)
    {
        const QImage image = map->grab().toImage();
        const QRectF area = map->rect();
        const auto& picture = *map->Picture();
        const qreal ratio = image.devicePixelRatio();
        const auto pixel = [&](QPointF at) { return image.pixelColor((at * ratio).toPoint()); };
        for (const int c : picture.Centres) {
            const QColor seen = pixel(map->PlaceAt(c, area) + QPointF(-3, 3));
            QVERIFY2(Near(seen, map->CentreColour()), qPrintable(seen.name()));
        }
        for (const int d : picture.Deciding) {
            const QColor seen = pixel(map->PlaceAt(d, area) + QPointF(0, 9)); // on the deciding ring
            QVERIFY2(Near(seen, map->DecidingColour()), qPrintable(seen.name()));
        }
        // The covering circle passes through the deciding client (its distance is the radius):
        // the scaled radius equals the drawn distance to its centre.
        const int d = picture.Deciding.front();
        const QPointF between = map->PlaceAt(d, area) - map->PlaceAt(picture.NearestCentre[static_cast<std::size_t>(d)], area);
        QVERIFY(std::abs(std::hypot(between.x(), between.y()) - map->RadiusIn(area)) < 1.5); // the radius is rounded
    }

private slots:
    void initTestCase()
    {
        SetUpTestApplication();
        QVERIFY(dir_.isValid());
        points_ = dir_.filePath(QStringLiteral("точки.csv"));
        QFile file(points_);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("название;x;y\nA;0;0\nB;1;0\nC;10;0\nD;12;0\nE;11;3\n");
        file.close();
        GridCommands::SetFileDialog([this](QWidget*, bool) { return points_; });
        GridCommands::SetDecimalsDialog([](QWidget*) { return std::optional<int>(2); });
        AnswerMapWindow::SetSaveDialog([this](QWidget*, const QString&, const QString&, const QString&) { return saveAs_; });
    }
    void init() { QVERIFY(OpenWindow()); }
    void cleanup() { window_.reset(); }

    // Distances to two decimals: the optimum at k = 2 is strategy 2 {A, C}
    // with radius 3,16 (E is sqrt 10 from C and decides); strategy 5 {B, C}
    // reaches 3,16 as well.
    void followsTheComputationAndTheInspectedStrategy()
    {
        AnswerMapWindow* window = OpenAndCompute();
        QVERIFY(window);
        AnswerMap* map = window->Map();
        QVERIFY(map->Picture().has_value());
        QCOMPARE(map->Picture()->Number, std::string("2"));
        QCOMPARE(map->Picture()->Centres, (std::vector<int>{0, 2}));
        QCOMPARE(map->Picture()->NearestCentre, (std::vector<int>{0, 0, 2, 2, 2}));
        QCOMPARE(map->Picture()->Deciding, (std::vector<int>{4}));
        QCOMPARE(map->Picture()->Radius, 3.16);
        QVERIFY(map->accessibleDescription().startsWith(QStringLiteral("Карта решения: стратегия № 2, центры A, C.")));
        CheckPixels(map);

        // Inspecting strategy 5 {B, C}: the map follows.
        List()->setCurrentIndex(List()->model()->index(4, 0));
        QCOMPARE(map->Picture()->Number, std::string("5"));
        QCOMPARE(map->Picture()->Centres, (std::vector<int>{1, 2}));
        QVERIFY(map->accessibleDescription().contains(QStringLiteral("центры B, C")));

        // Larger and on a dark palette: the same places, the colours of the dark palette.
        window->resize(1200, 900);
        window->setPalette(DarkPalette());
        QApplication::processEvents();
        QVERIFY(map->CentreColour().lightness() > 150);
        CheckPixels(map);
    }

    void exportsPngAndSvg()
    {
        AnswerMapWindow* window = OpenAndCompute();
        QVERIFY(window);
        saveAs_ = dir_.filePath(QStringLiteral("карта.png"));
        window->SavePngClick();
        const QImage png(saveAs_);
        QVERIFY(!png.isNull());
        QCOMPARE(png.deviceIndependentSize().toSize(), window->Map()->size());
        saveAs_ = dir_.filePath(QStringLiteral("карта.svg"));
        window->SaveSvgClick();
        QFile svg(saveAs_);
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(svg.readAll());
        QVERIFY(text.contains(QStringLiteral("<svg")));
        QVERIFY(text.contains(QStringLiteral("Карта решения: стратегия № 2")));
        QVERIFY(text.contains(QStringLiteral("<path")) || text.contains(QStringLiteral("<rect")));
    }

    void noPointSetNoPicture()
    {
        SetSizes(window_.get(), QStringLiteral("3"), QStringLiteral("3"));
        Click(window_.get(), "Button1");
        Click(window_.get(), "Button8");
        SetSpin(window_.get(), QStringLiteral("1"));
        Click(window_.get(), "Button4");
        Click(window_.get(), "Button2");
        window_->findChild<QAction*>(QStringLiteral("ShowAnswerMap"))->trigger();
        auto* window = window_->findChild<AnswerMapWindow*>();
        QVERIFY(window);
        QVERIFY(!window->Map()->Picture().has_value());
        QVERIFY(window->Map()->accessibleDescription().startsWith(QStringLiteral("Карты нет")));
        QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("SavePngButton"))->isEnabled());
    }
};

QTEST_MAIN(AnswerMapTest)
#include "test_answer_map.moc"
