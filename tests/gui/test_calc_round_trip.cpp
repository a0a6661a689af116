// The table file against a spreadsheet nobody here wrote: LibreOffice Calc,
// headless and in a Russian locale, reads a table the training window saved
// (numbers with the decimal comma become numbers), keeps it as a spreadsheet
// and writes it back as CSV, which the window opens with the same cells.
#include "grid_commands.h"
#include "gui_helpers.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

class CalcRoundTripTest : public QObject, TrainingWindowFixture {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString nextFile_;

    QStringList Everything() const
    {
        QStringList all{Edit("Edit1")->text(), Edit("Edit2")->text()};
        const gms::TVariableTable& table = window_->Table();
        for (int r = 0; r < table.RowCount(); ++r)
            for (int c = 0; c < table.ColumnCount(); ++c) all << Cell(c, r);
        return all;
    }

    // Runs soffice headless in a Russian locale (numbers written with the
    // decimal comma) with a profile of its own; its output when it fails.
    QString Soffice(const QStringList& arguments) const
    {
        QProcess soffice;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("ru_RU.UTF-8"));
        soffice.setProcessEnvironment(environment);
        soffice.setProcessChannelMode(QProcess::MergedChannels);
        soffice.start(QStringLiteral("soffice"),
                      QStringList{QStringLiteral("-env:UserInstallation=file://") + dir_.filePath(QStringLiteral("profile")),
                                  QStringLiteral("--headless"), QStringLiteral("--norestore")}
                          + arguments);
        if (!soffice.waitForFinished(180000)) return QStringLiteral("soffice did not finish: ") + soffice.errorString();
        if (soffice.exitStatus() != QProcess::NormalExit || soffice.exitCode() != 0)
            return QString::fromUtf8(soffice.readAll());
        return {};
    }

    static QByteArray Contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        SetUpTestApplication();
        QVERIFY(dir_.isValid());
        GridCommands::SetFileDialog([this](QWidget*, bool) { return nextFile_; });
    }
    void init() { QVERIFY(OpenWindow()); }
    void cleanup() { window_.reset(); }

    void calcReadsASavedTableAndTheWindowOpensWhatCalcWrites()
    {
        // A table with texts that need care: separators, quotes, a line
        // break, blanks, "-", empty cells and numbers with the decimal comma.
        SetSizes(window_.get(), QStringLiteral("3"), QStringLiteral("3"));
        Click(window_.get(), "Button1");
        QGuiApplication::clipboard()->setText(QStringLiteral(
            "-\t1,5\t12\n\"две\nстроки\"\t\" пробел впереди\"\t-7\n\t\"Склад; \"\"второй\"\"\"\t0,25\n"));
        Grid()->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Cell(2, 3), QStringLiteral("Склад; \"второй\""));
        const QStringList table = Everything();

        const QString saved = dir_.filePath(QStringLiteral("table.csv"));
        nextFile_ = saved;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(QFile::exists(saved));

        // To a spreadsheet (flat OpenDocument, plain XML) ...
        QString failure = Soffice({QStringLiteral("--infilter=CSV:59,34,76,1,,1049"), QStringLiteral("--convert-to"),
                                   QStringLiteral("fods"), QStringLiteral("--outdir"), dir_.filePath(QStringLiteral("sheet")),
                                   saved});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QByteArray sheet = Contents(dir_.filePath(QStringLiteral("sheet/table.fods")));
        QVERIFY(!sheet.isEmpty());
        // ... in which Calc read the decimal comma as a number, and the byte order mark as no text ...
        QVERIFY(sheet.contains("office:value-type=\"float\" office:value=\"1.5\""));
        QVERIFY(sheet.contains("<text:p>X\\Y</text:p>"));

        // ... and back to CSV: semicolons, quotes, UTF-8, cells as shown.
        failure = Soffice({QStringLiteral("--convert-to"),
                           QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1,,1049,false,true,true,false"),
                           QStringLiteral("--outdir"), dir_.filePath(QStringLiteral("back")),
                           dir_.filePath(QStringLiteral("sheet/table.fods"))});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QString written = dir_.filePath(QStringLiteral("back/table.csv"));
        QVERIFY(QFile::exists(written));
        QVERIFY(Contents(written) != Contents(saved)); // Calc's own text, not a copy of ours

        SetSizes(window_.get(), QStringLiteral("2"), QStringLiteral("2"));
        Click(window_.get(), "Button1");
        nextFile_ = written;
        Grid()->setFocus(Qt::MouseFocusReason);
        const SeenBox box = WithErrorBox([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier); });
        QVERIFY2(!box.shown, qPrintable(box.text + QStringLiteral("\n") + QString::fromUtf8(Contents(written))));
        QCOMPARE(Everything(), table);
    }
};

QTEST_MAIN(CalcRoundTripTest)
#include "test_calc_round_trip.moc"
