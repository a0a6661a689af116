// The grid's commands in the training window: copy and paste through the
// clipboard, saving and opening table files, undo and redo, the context menu.
#include "grid_commands.h"
#include "gui_helpers.h"
#include "table_text.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>

#include <filesystem>
#include <optional>

// Drives the grid's commands as a user would, with key presses, clicks and clipboard contents, and
// mostly judges a command by comparing the texts of the whole table before and after it. The file
// and decimals dialogs are replaced once, in initTestCase(), by lambdas that answer from nextFile_
// and nextDecimals_ and count their calls in dialogs_. init() opens a new window and resets those
// answers before every test function and data row, so a test must set its answers before it
// presses a key. Only the temporary directory outlives a single test.
class GridCommandsTest : public QObject, TrainingWindowFixture {
    Q_OBJECT

private:
    // Shared by all tests of the run, so files written by one are still there for the next unless
    // it removes them.
    QTemporaryDir dir_;
    // The answer of the next file dialog, for opening and saving alike; left empty, it stands for
    // a cancelled dialog.
    QString nextFile_;
    int dialogs_ = 0;
    // The answer of the decimals dialog; no value stands for a cancelled dialog.
    std::optional<int> nextDecimals_;

    // Every cell within the counts, with the x and y fields.
    QStringList Everything() const
    {
        QStringList all{Edit("Edit1")->text(), Edit("Edit2")->text()};
        const gms::TVariableTable& table = window_->Table();
        // The counts go into the list too, so that two tables of different shape cannot compare
        // equal merely because their cells, read row by row, give the same sequence of texts.
        all << QStringLiteral("%1x%2").arg(table.ColumnCount()).arg(table.RowCount());
        for (int r = 0; r < table.RowCount(); ++r)
            for (int c = 0; c < table.ColumnCount(); ++c) all << Cell(c, r);
        return all;
    }

    // x is the number of value rows and y the number of value columns: Form("3", "2") gives rows
    // X1 to X3 and columns Y1 and Y2. Each call is an undo step of its own.
    void Form(const QString& x, const QString& y)
    {
        SetSizes(window_.get(), x, y);
        Click(window_.get(), "Button1");
    }

    // Makes value cell (column, row) current, with the focus in the grid.
    void GoTo(int column, int row)
    {
        Grid()->setFocus(Qt::MouseFocusReason);
        // The model indexes value cells only, from 0, and takes the row first, while Cell() counts
        // the headers as column 0 and row 0. GoTo(1, 2) therefore selects index(1, 0), whose text
        // is Cell(1, 2).
        Grid()->selectionModel()->setCurrentIndex(Grid()->model()->index(row - 1, column - 1),
                                                  QItemSelectionModel::ClearAndSelect);
        QApplication::processEvents();
    }

    // A key pressed where the focus is (the grid, its cell editor, a button);
    // in the grid when an error box took the focus away.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) const
    {
        // As a window manager does when an error box closes.
        if (!window_->isActiveWindow()) {
            window_->activateWindow();
            // A failed QVERIFY returns from this helper only: the failure is recorded, but the
            // calling test carries on with its next line.
            QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        }
        QWidget* target = QApplication::focusWidget();
        // With the default modifier a bare Press(Qt::Key_Insert) means Ctrl+Insert; other
        // combinations must pass all their modifiers, as Ctrl+Shift+Z does.
        QTest::keyClick(target ? target : Grid(), static_cast<Qt::Key>(key), modifiers);
    }

    SeenBox PressWithBox(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        return WithErrorBox([&] { Press(key, modifiers); });
    }

    // Only builds the path and creates nothing, so it can also name files and folders that are
    // meant to be missing.
    QString Path(const QString& name) const { return dir_.filePath(name); }

    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        // WriteOnly truncates an existing file, so a name used by an earlier test or data row
        // starts afresh. The destructor closes the file, which puts all the bytes in place before
        // a command opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // Cells (c, r) of the worked 3 x 2 table after forming and filling.
    void FormAndFill()
    {
        Form(QStringLiteral("3"), QStringLiteral("2"));
        Click(window_.get(), "Button8");
    }

private slots:
    void initTestCase()
    {
        SetUpTestApplication();
        // Without the directory every path built by Path() would be useless, so the run stops here
        // and not in some later test.
        QVERIFY(dir_.isValid());
        // The flag that the dialog receives is ignored, so one answer serves both Ctrl+O and
        // Ctrl+S. The lambda captures this, which works because the test object lives until the
        // run ends.
        GridCommands::SetFileDialog([this](QWidget*, bool) {
            ++dialogs_;
            return nextFile_;
        });
        // Counts in the same dialogs_ as the file dialog: opening a point set, which asks for
        // both, adds 2.
        GridCommands::SetDecimalsDialog([this](QWidget*) {
            ++dialogs_;
            return nextDecimals_;
        });
    }
    void init()
    {
        QVERIFY(OpenWindow());
        nextFile_.clear();
        // A real answer by default, so that only a test that resets it sees the decimals dialog
        // cancelled.
        nextDecimals_ = 2;
        dialogs_ = 0;
    }
    // Destroying the window also drops its table and undo history, so each test counts its undo
    // steps from zero.
    void cleanup() { window_.reset(); }

    void copiesTheSelectionAsTextAndHtml()
    {
        FormAndFill();
        GoTo(1, 2);
        // Model rows 1 to 2 and columns 0 to 1 are the cells (1, 2) to (2, 3) in Cell() terms.
        // select() leaves the current cell alone, so GoTo() has first put it in the block's top
        // left corner.
        Grid()->selectionModel()->select(
            QItemSelection(Grid()->model()->index(1, 0), Grid()->model()->index(2, 1)),
            QItemSelectionModel::ClearAndSelect);
        Press(Qt::Key_C);
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        // Tabs separate the columns, and every row ends with a newline, the last one included.
        QCOMPARE(mime->text(), QStringLiteral("%1\t%2\n%3\t%4\n").arg(Cell(1, 2), Cell(2, 2), Cell(1, 3), Cell(2, 3)));
        QVERIFY(mime->hasHtml());
        QVERIFY(mime->html().contains(QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(Cell(1, 2), Cell(2, 2))));

        // All value cells: the whole table with its headers.
        Grid()->selectAll();
        Press(Qt::Key_Insert);
        // With x = 3 and y = 2 and the headers at 0, the last column is 2 and the last row is 3,
        // so this block is the whole table.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QString::fromStdString(gms::ClipboardText(gms::CopyBlock(window_->Table(), 0, 0, 2, 3))));
        // The expected text above comes from the table library itself, so the start is also
        // checked against a literal.
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("X\\Y\tY1\tY2\nX1\t")));
    }

    void clipboardRoundTripInTheGrid()
    {
        FormAndFill();
        GoTo(1, 1);
        Grid()->selectionModel()->select(
            QItemSelection(Grid()->model()->index(0, 0), Grid()->model()->index(1, 1)),
            QItemSelectionModel::ClearAndSelect);
        Press(Qt::Key_C);
        // Taken before the table is formed anew, since forming replaces the cells that were
        // copied.
        const QStringList copied{Cell(1, 1), Cell(2, 1), Cell(1, 2), Cell(2, 2)};
        Form(QStringLiteral("3"), QStringLiteral("3"));
        GoTo(2, 2);
        QVERIFY(Grid()->Editor());
        Press(Qt::Key_V); // into the open cell editor: a block goes to the cells
        QCOMPARE((QStringList{Cell(2, 2), Cell(3, 2), Cell(2, 3), Cell(3, 3)}), copied);
        QCOMPARE(Cell(1, 1), QStringLiteral("-"));
        // The pasted block of 2 x 2 cells is left selected.
        QCOMPARE(Grid()->selectionModel()->selectedIndexes().size(), 4);
        Press(Qt::Key_Insert, Qt::ShiftModifier); // again, by the other key: same cells
        QCOMPARE(Cell(3, 3), copied[3]);
    }

    void pastesASpreadsheetBlockAsItStands()
    {
        Form(QStringLiteral("3"), QStringLiteral("3"));
        GoTo(2, 1);
        // Two rows of two cells: the final line break starts no third row. Quotes and spaces are
        // kept as typed, a comma does not separate cells, and an empty cell is pasted as empty
        // text, not as the dash of a newly formed table.
        QGuiApplication::clipboard()->setText(QStringLiteral("1,5\t-\r\n \"7\" \t\r\n"));
        Press(Qt::Key_V);
        QCOMPARE((QStringList{Cell(2, 1), Cell(3, 1), Cell(2, 2), Cell(3, 2), Cell(1, 1)}),
                 (QStringList{"1,5", "-", " \"7\" ", "", "-"}));
        // Semicolons as well.
        GoTo(1, 3);
        QGuiApplication::clipboard()->setText(QStringLiteral("a;b;c"));
        Press(Qt::Key_V);
        QCOMPARE((QStringList{Cell(1, 3), Cell(2, 3), Cell(3, 3)}), (QStringList{"a", "b", "c"}));
    }

    void aSingleValuePastesAsTyping()
    {
        Form(QStringLiteral("2"), QStringLiteral("2"));
        GoTo(2, 2);
        // The line break that a spreadsheet puts after a copied cell does not make this a block:
        // the value goes into the open editor without it.
        QGuiApplication::clipboard()->setText(QStringLiteral("4,25\r\n"));
        QLineEdit* editor = Grid()->Editor();
        QVERIFY(editor); // editing mode: the cell is open, its text selected
        Press(Qt::Key_V);
        QCOMPARE(editor->text(), QStringLiteral("4,25"));
        QCOMPARE(Cell(2, 2), QStringLiteral("4,25"));
        // Return ends the edit, so the undo that follows takes back the pasted value as one step.
        QTest::keyClick(editor, Qt::Key_Return);
        Press(Qt::Key_Z);
        QCOMPARE(Cell(2, 2), QStringLiteral("-"));
    }

    void aBlockThatDoesNotFitPastesNothing()
    {
        Form(QStringLiteral("5"), QStringLiteral("5"));
        GoTo(4, 3);
        // From column 4, row 3 this block needs columns 4 to 6 and rows 3 to 5. The rows just fit
        // into 5 and the columns do not, hence x of at least 5 and y of at least 6 in the message.
        QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\t3\n4\t5\t6\n7\t8\t9\n"));
        const QStringList before = Everything();
        const SeenBox box = PressWithBox(Qt::Key_V);
        QVERIFY(box.shown);
        QCOMPARE(box.text, QStringLiteral("Вставляемый блок (строк: 3, столбцов: 3) не помещается в таблицу: от "
                                          "текущей ячейки нужно x не меньше 5 и y не меньше 6, а в таблице x = 5, "
                                          "y = 5."));
        QCOMPARE(Everything(), before);
        // A refused paste must not add a step, or the next undo would seem to do nothing.
        QCOMPARE(window_->findChild<GridCommands*>()->History().UndoSteps(), 1u); // forming only
    }

    void savesAndOpensATable()
    {
        FormAndFill();
        GoTo(1, 1);
        // A decimal comma must survive the trip through the file, so one is typed before the texts
        // are recorded.
        QTest::keyClicks(Grid()->Editor(), QStringLiteral("1,5"));
        QTest::keyClick(Grid()->Editor(), Qt::Key_Return);
        const QStringList filled = Everything();
        nextFile_ = Path(QStringLiteral("таблица.csv"));
        GoTo(2, 2);
        QVERIFY(Grid()->Editor()); // Ctrl+S works from the cell editor
        Press(Qt::Key_S);
        QCOMPARE(dialogs_, 1);
        QVERIFY(QFile::exists(nextFile_));

        // A size other than the saved 3 x 2, so that opening has to bring back the fields and
        // state_ along with the cells.
        Form(QStringLiteral("7"), QStringLiteral("4"));
        const QStringList formed = Everything();
        Click(window_.get(), "Button6"); // the focus on a button: Ctrl+O still opens
        const QStringList cleared = Everything();
        Press(Qt::Key_O);
        QCOMPARE(Everything(), filled);
        QCOMPARE(Edit("Edit1")->text(), QStringLiteral("3"));
        QCOMPARE(state_.N, 3);
        QCOMPARE(state_.M, 2);
        QVERIFY(Grid()->EditingMode());

        // Opening is one step.
        Press(Qt::Key_Z);
        QCOMPARE(Everything(), cleared);
        Press(Qt::Key_Z);
        QCOMPARE(Everything(), formed);
        QCOMPARE(state_.N, 7);
        Press(Qt::Key_Y);
        // Two undos have led back to the formed table: Ctrl+Y redoes the clearing and
        // Ctrl+Shift+Z, the other redo key, the opening.
        Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Everything(), filled);
    }

    // A network or a point set opens as the table of its distances, named by
    // its vertices or points, in one undo step; an OR-Library file sets the
    // strategy field to its p when p <= 10.
    void opensNetworksAndPoints_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QStringList>("firstRows"); // the header row and the first value row
        QTest::addColumn<int>("spin");
        QTest::addColumn<int>("dialogs");

        // The roads join 1 with 2 (7) and 3 with 2 (5) and count in both directions, so vertex 1
        // reaches 3 at 7 + 5 = 12. As p is 2, the strategy field becomes 2.
        QTest::newRow("OR-Library, p = 2") << "graph.txt" << QByteArray(" 3 2 2\n 1 2 7\n 3 2 5\n") << 0
                                           << QStringList{"X\\Y", "1", "2", "3", "1", "0", "7", "12"} << 2 << 1;
        // A p of 20 is above 10, so the field keeps the 4 that the test sets. Vertex 3 has no
        // road, and its distance is shown as a dash.
        QTest::newRow("OR-Library, p = 20") << "graph20.txt" << QByteArray("3 1 20\n1 2 7\n") << 0
                                            << QStringList{"X\\Y", "1", "2", "3", "1", "0", "7", "-"} << 4 << 1;
        // Vertices come in the order in which the file first names them. Липки reaches Ясени
        // through Дубки: 2,5 + 1 = 3,5.
        QTest::newRow("edge list") << "roads.csv"
                                   << QByteArray("откуда;куда;стоимость\r\nЛипки;Дубки;2,5\r\nДубки;Ясени;1\r\n") << 0
                                   << QStringList{"X\\Y", "Липки", "Дубки", "Ясени", "Липки", "0", "2,5", "3,5"} << 4
                                   << 1;
        // The only row with two dialogs, for the file and then the decimals. With one decimal the
        // distance from А to Б, the square root of 2, shows as 1,4.
        QTest::newRow("points") << "places.csv" << QByteArray("название;x;y\nА;0;0\nБ;1;1\nВ;3,5;0\n") << 1
                                << QStringList{"X\\Y", "А", "Б", "В", "А", "0,0", "1,4", "3,5"} << 4 << 2;
    }

    void opensNetworksAndPoints()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, decimals);
        QFETCH(QStringList, firstRows);
        QFETCH(int, spin);
        QFETCH(int, dialogs);
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); // the decimal comma
        nextFile_ = Path(name);
        WriteFile(nextFile_, bytes);
        nextDecimals_ = decimals;
        Form(QStringLiteral("2"), QStringLiteral("2"));
        // Sets a known value, so that a file that leaves the strategy field alone can be told from
        // one that sets it.
        SetSpin(window_.get(), QStringLiteral("4"));
        const QStringList formed = Everything();
        Press(Qt::Key_O);
        QCOMPARE(dialogs_, dialogs);
        QCOMPARE(Edit("Edit1")->text(), QStringLiteral("3"));
        QCOMPARE(Edit("Edit2")->text(), QStringLiteral("3"));
        QCOMPARE(state_.N, 3);
        QCOMPARE(state_.M, 3);
        QStringList shown;
        for (int r = 0; r <= 1; ++r)
            for (int c = 0; c <= 3; ++c) shown << Cell(c, r);
        QCOMPARE(shown, firstRows);
        // The headers tell their names in full on hovering; value cells tell nothing.
        const QAbstractItemModel* cells = Grid()->model();
        // firstRows holds four header texts and then the first value row, so item 1 is the first
        // column's name and item 4 the first row's.
        QCOMPARE(cells->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), firstRows[1]);
        QCOMPARE(cells->headerData(0, Qt::Vertical, Qt::ToolTipRole).toString(), firstRows[4]);
        QVERIFY(!cells->index(0, 0).data(Qt::ToolTipRole).isValid());
        QCOMPARE(SpinLine()->text(), QString::number(spin));
        Press(Qt::Key_Z);
        // Everything() does not include the strategy field, so this checks the table and the x and
        // y fields only.
        QCOMPARE(Everything(), formed);
        QLocale::setDefault(QLocale::system());
    }

    void aCancelledDecimalsDialogOpensNothing()
    {
        nextFile_ = Path(QStringLiteral("cancelled.csv"));
        WriteFile(nextFile_, "name;x;y\nA;0;0\nB;1;1\n");
        // The file is chosen and the second dialog is cancelled, which makes the two dialogs
        // counted below.
        nextDecimals_.reset();
        FormAndFill();
        const QStringList before = Everything();
        Press(Qt::Key_O);
        QCOMPARE(dialogs_, 2);
        QCOMPARE(Everything(), before);
    }

    void aCancelledDialogDoesNothing()
    {
        FormAndFill();
        const QStringList before = Everything();
        // Earlier tests may have left files here, so the listing is compared with itself and not
        // with an empty one.
        const QStringList files = QDir(dir_.path()).entryList(QDir::Files);
        Press(Qt::Key_O);
        Press(Qt::Key_S);
        QCOMPARE(dialogs_, 2);
        QCOMPARE(Everything(), before);
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), files);
    }

    void badFilesSayWhyAndLeaveTheTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("where");

        QByteArray manyRows = "X\\Y;1\n";
        for (int r = 1; r <= 1001; ++r) manyRows += QByteArray::number(r) + ";-\n";
        QTest::newRow("ragged rows") << "ragged.csv" << QByteArray("X\\Y;1;2\r\n1;5;6\r\n2;7\r\n")
                                     << ", строка 3: ячеек в строке: 2, а в строке заголовков: 3.";
        QTest::newRow("no headers") << "numbers.csv" << QByteArray("1;2\n3;4\n")
                                    << ", строка 1: в левом верхнем углу стоит значение «1», а не заголовок: первая "
                                       "строка и первый столбец должны быть заголовками.";
        QTest::newRow("empty header row") << "header.csv" << QByteArray("X\\Y;;\n1;5;6\n")
                                          << ", строка 1: строка заголовков пуста.";
        QTest::newRow("more than 1000 rows") << "rows.csv" << manyRows << ", строка 1002: больше 1000 строк значений.";
        // The length is passed because the text contains a zero byte, where a QByteArray made from
        // the bare literal would end.
        QTest::newRow("binary") << "binary.csv" << QByteArray("X\\Y;1\n1;\0\x01\x02\n", 13)
                                << ", строка 2: в файле есть нулевые байты: это не текстовый файл.";
        QTest::newRow("not UTF-8") << "cp1251.csv" << QByteArray("X\\Y;\xcf\xf3\xed\xea\xf2\n1;5\n")
                                   << ", строка 1: текст не в кодировке UTF-8 (сохраните таблицу как CSV в кодировке "
                                      "UTF-8)";
        // This row and the next two carry no bytes: the test function makes the big file and the
        // folder itself and leaves the missing file out.
        QTest::newRow("100 MB") << "big.csv" << QByteArray()
                                << ": файл слишком велик (100 МБ, а таблица занимает не больше 32 МБ)";
        QTest::newRow("unreadable: a folder") << "folder.csv" << QByteArray() << ": это папка, а не файл.";
        QTest::newRow("missing") << "missing.csv" << QByteArray() << ": файл не найден.";
        QTest::newRow("unknown vertex") << "graph.txt" << QByteArray("3 2 1\n1 2 5\n2 4 5\n")
                                        << ", строка 3: вершины «4» нет в графе: вершины — числа от 1 до 3.";
        QTest::newRow("negative cost") << "roads.csv" << QByteArray("from;to;cost\na;b;-1\n")
                                       << ", строка 2: стоимость «-1» отрицательна.";
        QTest::newRow("repeated point") << "points.csv" << QByteArray("name;x;y\nA;0;0\nA;1;1\n")
                                        << ", строка 3: точка «A» уже названа выше.";
    }

    void badFilesSayWhyAndLeaveTheTable()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, where);
        const QString path = Path(name);
        if (name == QLatin1String("big.csv")) {
            // resize_file() needs an existing file, so a small valid table is written first and
            // then extended.
            WriteFile(path, "X\\Y;1\n1;2\n");
            std::filesystem::resize_file(path.toStdString(), 100u * 1024u * 1024u); // sparse, nothing written
        } else if (name == QLatin1String("folder.csv")) {
            QVERIFY(QDir(dir_.path()).mkpath(name));
        } else if (name != QLatin1String("missing.csv")) {
            WriteFile(path, bytes);
        }
        FormAndFill();
        const QStringList before = Everything();
        nextFile_ = path;
        const SeenBox box = PressWithBox(Qt::Key_O);
        QVERIFY(box.shown);
        QCOMPARE(box.text, QStringLiteral("Не удалось открыть таблицу из файла «%1»%2").arg(QDir::toNativeSeparators(path), where));
        QCOMPARE(Everything(), before);
        QFile::remove(path);
        // QFile::remove() does not delete a folder, so this call clears away folder.csv; for the
        // other rows nothing is left to remove.
        QDir(path).removeRecursively();
    }

    void aFailedSaveSaysWhy()
    {
        FormAndFill();
        // On Linux /sys belongs to the kernel and accepts no new files, even from an
        // administrator, so the save fails whoever runs the test.
        nextFile_ = QStringLiteral("/sys/gms_table.csv");
        SeenBox box = PressWithBox(Qt::Key_S);
        QCOMPARE(box.text, QStringLiteral("Не удалось сохранить таблицу в файл «/sys/gms_table.csv»: нет прав на запись "
                                          "в эту папку или в этот файл."));
        nextFile_ = Path(QStringLiteral("нет/a.csv"));
        box = PressWithBox(Qt::Key_S);
        QCOMPARE(box.text, QStringLiteral("Не удалось сохранить таблицу в файл «%1»: папка не найдена.").arg(nextFile_));
    }

    void undoAfterEachCommand_data()
    {
        QTest::addColumn<QString>("command");
        for (const char* command : {"edit", "paste", "fill", "clear", "form", "open", "open same size"})
            QTest::newRow(command) << QString::fromLatin1(command);
    }

    // Each command, its undo and its redo change the table, and the grid is
    // told of every cell and header they change.
    void undoAfterEachCommand()
    {
        QFETCH(QString, command);
        // A table to work on, and for "open" a file of another one.
        FormAndFill();
        nextFile_ = Path(QStringLiteral("other.csv"));
        // The first table has the same 3 rows and 2 columns as the filled one, so only texts and
        // headers change. The second has 1 row and 3 columns, so rows go and a column comes.
        WriteFile(nextFile_, command == QLatin1String("open same size")
                                 ? QByteArray("X\\Y;A;B\nR1;1;2\nR2;3;4\nR3;5;6\n")
                                 : QByteArray("X\\Y;A;B;C\nR1;1;2;3\n"));
        GoTo(2, 2);
        QGuiApplication::clipboard()->setText(QStringLiteral("p\tq\n"));
        const QStringList before = Everything();
        // Made before the command so that it starts from the old texts; after that, Stale() must
        // be empty after the command and after each undo and redo.
        const ToldTexts grid(Grid()->model());
        const auto stale = [&grid] { return grid.Stale().join(QStringLiteral("; ")); };

        if (command == QLatin1String("edit")) {
            // Typing 99 and deleting one digit leaves 9; the three keystrokes must be undone
            // together.
            QTest::keyClicks(Grid()->Editor(), QStringLiteral("99"));
            QTest::keyClick(Grid()->Editor(), Qt::Key_Backspace);
            QTest::keyClick(Grid()->Editor(), Qt::Key_Tab); // a finished edit: one step
        } else if (command == QLatin1String("paste")) {
            // The block is two columns wide and would not fit from column 2, so the paste starts
            // at column 1.
            GoTo(1, 2);
            Press(Qt::Key_V);
        } else if (command == QLatin1String("fill")) {
            // The table is filled already, so the check that something changed relies on a second
            // fill giving other values.
            Click(window_.get(), "Button8");
        } else if (command == QLatin1String("clear")) {
            Click(window_.get(), "Button6");
        } else if (command == QLatin1String("form")) {
            Form(QStringLiteral("4"), QStringLiteral("1"));
        } else {
            Press(Qt::Key_O);
        }
        const QStringList after = Everything();
        QVERIFY(after != before);
        QVERIFY2(stale().isEmpty(), qPrintable(stale()));
        Press(Qt::Key_Z);
        QCOMPARE(Everything(), before);
        QVERIFY2(stale().isEmpty(), qPrintable(stale()));
        Press(Qt::Key_Y);
        QCOMPARE(Everything(), after);
        QVERIFY2(stale().isEmpty(), qPrintable(stale()));
        // A second undo shows that redo has put the step back on the undo side.
        Press(Qt::Key_Z);
        QCOMPARE(Everything(), before);
        QVERIFY2(stale().isEmpty(), qPrintable(stale()));
    }

    // Return commits the typed text and closes the cell: the edit is a step
    // at once, with the current cell where it was.
    void undoRightAfterAnEditCommittedWithReturn()
    {
        auto* undo = Control<QAction>(window_.get(), "UndoTable");
        QVERIFY(!undo->isEnabled()); // a new window's table: nothing to undo yet
        const QString old = Cell(1, 2);
        GoTo(1, 2);
        // A new window need not be in editing mode, in which case Return opens the current cell.
        if (!Grid()->Editor()) QTest::keyClick(Grid(), Qt::Key_Return);
        QVERIFY(Grid()->Editor());
        QTest::keyClicks(Grid()->Editor(), QStringLiteral("7"));
        QVERIFY(undo->isEnabled()); // already while typing
        QTest::keyClick(Grid()->Editor(), Qt::Key_Return);
        QVERIFY(!Grid()->Editor());
        QCOMPARE(Grid()->currentIndex(), Grid()->model()->index(1, 0));
        QCOMPARE(Cell(1, 2), QStringLiteral("7"));
        QVERIFY(undo->isEnabled());
        QCOMPARE(window_->findChild<GridCommands*>()->History().UndoSteps(), 1u);
        Press(Qt::Key_Z);
        QCOMPARE(Cell(1, 2), old);
        QVERIFY(!undo->isEnabled());
        QVERIFY(Control<QAction>(window_.get(), "RedoTable")->isEnabled());
    }

    void undoWhileTypingUndoesTheWholeEdit()
    {
        Form(QStringLiteral("2"), QStringLiteral("2"));
        GoTo(1, 2);
        QLineEdit* editor = Grid()->Editor();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("123"));
        QCOMPARE(Cell(1, 2), QStringLiteral("123"));
        Press(Qt::Key_Z); // in the open editor: the table's undo, not the editor's
        QCOMPARE(Cell(1, 2), QStringLiteral("-"));
        // The editor is fetched again, since undo may have replaced the one that was typed into.
        QVERIFY(Grid()->Editor());
        QCOMPARE(Grid()->Editor()->text(), QStringLiteral("-"));
        Press(Qt::Key_Y);
        QCOMPARE(Cell(1, 2), QStringLiteral("123"));
    }

    void aComputationIsNoStepAndUndoKeepsItsResult()
    {
        RunWorkedExample(window_.get());
        const std::vector<int> outlined = Grid()->OutlinedColumns();
        QVERIFY(!outlined.empty());
        const QString result = Cell(6, 6);
        GoTo(1, 1);
        QTest::keyClicks(Grid()->Editor(), QStringLiteral("5"));
        QTest::keyClick(Grid()->Editor(), Qt::Key_Return);
        QCOMPARE(Cell(1, 1), QStringLiteral("5"));
        Press(Qt::Key_Z);
        QCOMPARE(Cell(1, 1), QStringLiteral("0"));
        QVERIFY(Grid()->OutlinedColumns() == outlined); // it stays until a new computation or table
        QCOMPARE(Cell(6, 6), result); // the result column and row stay
        QCOMPARE(window_->Table().ColumnCount(), 7);
        // The step before was the fill.
        Press(Qt::Key_Z);
        QCOMPARE(Cell(1, 2), QStringLiteral("-"));
    }

    void theContextMenuListsTheCommandsWithTheirKeys()
    {
        FormAndFill();
        GoTo(1, 1);
        QMenu* menu = Control<QMenu>(Grid(), "GridMenu");
        QStringList shown;
        // Queued before the menu opens, the lambda runs only once events are processed. The
        // request must therefore return with the menu still showing, as checked below; a menu that
        // ran its own event loop would already be closed by then.
        QTimer::singleShot(0, [&] {
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    shown << action->text() + QLatin1Char('|') + action->shortcut().toString(QKeySequence::PortableText);
            menu->close();
        });
        emit Grid()->customContextMenuRequested(QPoint(10, 10));
        QVERIFY(menu->isVisible());
        QTRY_VERIFY(!shown.isEmpty());
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(shown, (QStringList{"Копировать|Ctrl+C", "Вставить|Ctrl+V", "Отменить|Ctrl+Z", "Повторить|Ctrl+Y",
                                     "Сохранить таблицу…|Ctrl+S", "Открыть таблицу…|Ctrl+O",
                                     "Карта решения…|Ctrl+M"}));
        // Its commands are those of the keys.
        QGuiApplication::clipboard()->setText(QStringLiteral("menu"));
        // Triggered without opening the menu; the value goes to cell (1, 1), which is still
        // current, and replaces the 0 that the fill put there.
        Control<QAction>(Grid(), "PasteCells")->trigger();
        QCOMPARE(Cell(1, 1), QStringLiteral("menu"));
        Control<QAction>(window_.get(), "UndoTable")->trigger();
        QCOMPARE(Cell(1, 1), QStringLiteral("0"));
    }
};

// Creates the application object and runs the private slots as tests. The moc file is included
// after it because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(GridCommandsTest)
#include "test_grid_commands.moc"
