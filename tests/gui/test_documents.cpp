// The course documents main.htm and theory.htm: they render in Qt's rich-text
// viewer with their proof labels and answers as text, and every result they
// state about the worked tables is recomputed here with the program's model,
// every figure they state about the program is read from the program.
#include "Unit2.h"
#include "app_look.h"
#include "auto_fill.h"
#include "cover_search.h"
#include "evaluation.h"
#include "model_state.h"
#include "number_text.h"
#include "problem_file.h"
#include "solution_analysis.h"
#include "spin_edit.h"
#include "strategies.h"
#include "table_text.h"
#include "variable_table.h"

#include "gui_helpers.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The documents count the strategies of tables of 35 columns, the size of
// their worked examples.
constexpr int kDocumentedSide = 35;

QString DocumentPath(const QString& name) { return QStringLiteral(GMS_DOCS_DIR "/") + name; }

QString ReadSource(const QString& name)
{
    QFile file(DocumentPath(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// The text of an HTML fragment as Qt's rich-text engine reads it, blanks
// (no-break spaces included) collapsed to one.
QString PlainText(const QString& html) { return QTextDocumentFragment::fromHtml(html).toPlainText().simplified(); }

// Numbers as the documents print them: typographic minus, digit groups
// separated by blanks.
QString NumberText(const QString& text)
{
    QString plain = PlainText(text);
    plain.replace(QChar(0x2212), QLatin1Char('-'));
    plain.remove(QLatin1Char(' '));
    return plain;
}

QString Number(long double value) { return QString::fromStdString(gms::FormatNumber(value, ",")); }

// An element of the document: its opening tag and the HTML inside it. The
// documents never nest an element of the same name in the ones read here.
struct Element {
    QString tag;
    QString inner;

    [[nodiscard]] QString Attribute(const QString& name) const
    {
        const auto match = QRegularExpression(QStringLiteral("\\b%1=\"([^\"]*)\"").arg(name)).match(tag);
        return match.hasMatch() ? match.captured(1) : QString();
    }
    // The text of the span of the given class inside the element.
    [[nodiscard]] QString Span(const QString& cssClass) const
    {
        const auto match = QRegularExpression(QStringLiteral("<span class=\"%1\">(.*?)</span>").arg(cssClass),
                                              QRegularExpression::DotMatchesEverythingOption)
                               .match(inner);
        return match.hasMatch() ? PlainText(match.captured(1)) : QStringLiteral("<missing %1>").arg(cssClass);
    }
};

std::vector<Element> Elements(const QString& html, const QString& name, const QString& cssClass)
{
    const QRegularExpression pattern(
        QStringLiteral("(<%1\\b[^>]*\\bclass=\"%2\"[^>]*>)(.*?)</%1>").arg(name, cssClass),
        QRegularExpression::DotMatchesEverythingOption);
    std::vector<Element> found;
    for (auto it = pattern.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        found.push_back({match.captured(1), match.captured(2)});
    }
    return found;
}

// The rows of a table: the attributes of each row's tag and its cells, header
// cells included, each as {class of the cell, text}.
struct Cell {
    QString cssClass;
    QString text;
};
struct Row {
    QString tag;
    std::vector<Cell> cells;
    bool header = false; // only <th> cells
};

std::vector<Row> Rows(const Element& table)
{
    static const QRegularExpression rowPattern(QStringLiteral("(<tr\\b[^>]*>)(.*?)</tr>"),
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cellPattern(QStringLiteral("<(t[hd])\\b([^>]*)>(.*?)</t[hd]>"),
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression classPattern(QStringLiteral("class=\"([^\"]*)\""));
    std::vector<Row> rows;
    for (auto it = rowPattern.globalMatch(table.inner); it.hasNext();) {
        const auto rowMatch = it.next();
        Row row{rowMatch.captured(1), {}, true};
        for (auto cells = cellPattern.globalMatch(rowMatch.captured(2)); cells.hasNext();) {
            const auto cell = cells.next();
            if (cell.captured(1) == QLatin1String("td")) row.header = false;
            row.cells.push_back({classPattern.match(cell.captured(2)).captured(1), PlainText(cell.captured(3))});
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

QString ColumnsText(const gms::TStrategy& columns)
{
    QStringList names;
    for (int c : columns) names << QStringLiteral("Y%1").arg(c);
    return names.join(QStringLiteral(", "));
}

// The student's table after the automatic fills right after program start: x = y = 5, Step 1, then Step 2 `fills` times.
gms::TVariableTable FilledTable(int fills)
{
    gms::RandomState random;
    gms::TModelState state;
    gms::TVariableTable table;
    gms::FormTable(table, state, "5", "5");
    for (int i = 0; i < fills; ++i) gms::FillTable(table, random);
    return table;
}

// The value table of a data table of the document, as the student types it.
gms::TVariableTable TypedTable(const Element& data)
{
    std::vector<Row> rows = Rows(data);
    rows.erase(rows.begin()); // column headers
    const int n = static_cast<int>(rows.size());
    const int m = rows.empty() ? 0 : static_cast<int>(rows.front().cells.size()) - 1;
    gms::TModelState state;
    gms::TVariableTable table;
    gms::FormTable(table, state, std::to_string(n), std::to_string(m));
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= m; ++c) {
            QString text = rows[static_cast<std::size_t>(r - 1)].cells[static_cast<std::size_t>(c)].text;
            text.replace(QChar(0x2212), QLatin1Char('-'));
            table.SetCell(c, r, text.toStdString());
        }
    return table;
}

struct Evaluation {
    gms::TModelState state;
    gms::TExampleResult result;
    gms::ValueMatrix numbers;

    [[nodiscard]] QString Ties() const
    {
        QStringList ties;
        for (std::uint64_t s = 1; s <= state.Values.Size(); ++s)
            if (state.Values.At(s) == result.Optimum.Result) ties << QString::number(s);
        return ties.join(QStringLiteral(", "));
    }
    [[nodiscard]] QString CriticalRows() const
    {
        QStringList rows;
        for (std::size_t r = 0; r < result.Optimum.RowValues.size(); ++r)
            if (result.Optimum.RowValues[r] == result.Optimum.Result) rows << QStringLiteral("X%1").arg(r + 1);
        return rows.join(QStringLiteral(", "));
    }
    [[nodiscard]] QString RowValues() const
    {
        QStringList values;
        for (long double v : result.Optimum.RowValues) values << Number(v);
        return values.join(QStringLiteral(", "));
    }
};

Evaluation Evaluate(gms::TVariableTable table, int k)
{
    Evaluation evaluation;
    const int n = table.RowCount() - 1;
    const int m = table.ColumnCount() - 1;
    gms::BuildStrategies(evaluation.state, std::to_string(n), std::to_string(m), k);
    evaluation.numbers = gms::ReadValues(table, evaluation.state, ",");
    evaluation.result = gms::EvaluateExample(table, evaluation.state, ",");
    return evaluation;
}

// The GNU MathProg listing of the worked example's model, as the document prints it.
// The table the program forms from a sample file of the documents (a road
// network or a point set), distances of points to two decimals as the
// exercises ask.
gms::TVariableTable SampleTable(const QString& file)
{
    gms::ProblemOptions options;
    options.Decimals = 2;
    const gms::ProblemContent problem = gms::ReadProblemFile(DocumentPath(file).toStdString(), options);
    gms::TModelState state;
    gms::TVariableTable table;
    gms::OpenTable(table, state, problem.Table);
    return table;
}

// The result of the farthest-point heuristic on a square table of distances
// whose rows and columns are the same places: the first place is a centre,
// each next centre the place farthest from the centres so far (the earlier
// place on equal distances).
long double FarthestPointResult(const gms::ValueMatrix& distances, int k)
{
    const int n = distances.Rows();
    std::vector<long double> nearest(static_cast<std::size_t>(n), 0);
    for (int i = 1; i <= n; ++i) nearest[static_cast<std::size_t>(i - 1)] = distances.At(i, 1);
    for (int chosen = 1; chosen < k; ++chosen) {
        int farthest = 1;
        for (int i = 2; i <= n; ++i)
            if (nearest[static_cast<std::size_t>(i - 1)] > nearest[static_cast<std::size_t>(farthest - 1)]) farthest = i;
        for (int i = 1; i <= n; ++i)
            nearest[static_cast<std::size_t>(i - 1)] =
                std::min(nearest[static_cast<std::size_t>(i - 1)], distances.At(i, farthest));
    }
    long double result = std::numeric_limits<long double>::lowest();
    for (long double value : nearest) result = std::max(result, value);
    return result;
}

QString Listing(const QString& html)
{
    const auto match = QRegularExpression(QStringLiteral("<pre translate=\"no\">(.*?)</pre>"),
                                          QRegularExpression::DotMatchesEverythingOption)
                           .match(html);
    QString text = match.captured(1);
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&#x27;"), QStringLiteral("'"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

// What glpsol prints for the listing with the data of the table and the given k:
// the solution's z and the chosen columns.
struct SolverRun {
    QString z;
    gms::TStrategy columns;
};

SolverRun RunGlpsol(QString model, const gms::TVariableTable& table, int k, bool relaxation)
{
    const int n = table.RowCount() - 1;
    const int m = table.ColumnCount() - 1;
    QString data = QStringLiteral("param a :");
    for (int c = 1; c <= m; ++c) data += QStringLiteral(" %1").arg(c);
    data += QStringLiteral(" :=\n");
    for (int r = 1; r <= n; ++r) {
        data += QString::number(r);
        for (int c = 1; c <= m; ++c) data += QLatin1Char(' ') + QString::fromStdString(table.Cell(c, r));
        data += r == n ? QStringLiteral(" ;\n") : QStringLiteral("\n");
    }
    model.replace(QRegularExpression(QStringLiteral("param N := \\d+;")), QStringLiteral("param N := %1;").arg(n))
        .replace(QRegularExpression(QStringLiteral("param M := \\d+;")), QStringLiteral("param M := %1;").arg(m))
        .replace(QRegularExpression(QStringLiteral("param k := \\d+;")), QStringLiteral("param k := %1;").arg(k))
        .replace(QRegularExpression(QStringLiteral("param a :.*?;\\s*\n"), QRegularExpression::DotMatchesEverythingOption),
                 data);

    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("gms.mod")));
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(model.toUtf8());
    file.close();
    QStringList arguments{QStringLiteral("--math"), file.fileName()};
    if (relaxation) arguments << QStringLiteral("--nomip");
    QProcess glpsol;
    glpsol.start(QStringLiteral("glpsol"), arguments);
    if (!glpsol.waitForFinished(60000)) return {};
    const QString output = QString::fromUtf8(glpsol.readAllStandardOutput());
    const auto line = QRegularExpression(QStringLiteral("^k = \\d+, z = (\\S+), .*?:(.*)$"),
                                         QRegularExpression::MultilineOption)
                          .match(output);
    if (!line.hasMatch()) return {QStringLiteral("<no solution line in: %1>").arg(output.right(300)), {}};
    SolverRun run{line.captured(1), {}};
    for (const QString& name : line.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        run.columns.push_back(name.mid(1).toInt());
    return run;
}

int Count(const QString& text, const QString& part) { return static_cast<int>(text.count(part)); }

} // namespace

class DocumentsTest : public QObject {
    Q_OBJECT

private:
    QString theory_;
    QString main_;

    // The table a document calls by the given name, as the program produces it.
    gms::TVariableTable TableNamed(const QString& name) const
    {
        if (name == QLatin1String("a")) return FilledTable(1);
        if (name == QLatin1String("b")) return FilledTable(2);
        if (name == QLatin1String("a-dash")) {
            gms::TVariableTable table = FilledTable(1);
            table.SetCell(4, 3, "-"); // X3/Y4
            return table;
        }
        for (const Element& data : Elements(theory_, QStringLiteral("table"), QStringLiteral("data")))
            if (data.Attribute(QStringLiteral("data-table")) == name) return TypedTable(data);
        qFatal("no table named %s", qPrintable(name));
    }

private slots:
    void initTestCase()
    {
        SetUpApplicationLook(*qApp);
        theory_ = ReadSource(QStringLiteral("theory.htm"));
        main_ = ReadSource(QStringLiteral("main.htm"));
        QVERIFY(!theory_.isEmpty());
        QVERIFY(!main_.isEmpty());
    }

    // The proofs and answers are text, not decoration: the rich-text viewer shows them.
    void rendersProofsAndAnswersAsText_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("least_proofs");
        QTest::addColumn<int>("least_answers");
        QTest::newRow("theory") << QStringLiteral("theory.htm") << 6 << 6;
        QTest::newRow("main") << QStringLiteral("main.htm") << 0 << 0;
    }

    void rendersProofsAndAnswersAsText()
    {
        QFETCH(QString, file);
        QFETCH(int, least_proofs);
        QFETCH(int, least_answers);
        const QString source = ReadSource(file);
        QTextBrowser browser;
        browser.setSource(QUrl::fromLocalFile(DocumentPath(file)));
        const QString shown = browser.toPlainText().simplified();
        const auto heading = QRegularExpression(QStringLiteral("<h1>(.*?)</h1>")).match(source);
        QVERIFY(heading.hasMatch());
        // A document read in the wrong encoding or not at all shows neither its title nor its heading.
        QVERIFY2(shown.contains(PlainText(heading.captured(1))), qPrintable(shown.left(200)));
        QCOMPARE(browser.documentTitle(), PlainText(heading.captured(1)));

        const int proofs = static_cast<int>(Elements(source, QStringLiteral("div"), QStringLiteral("proof")).size());
        QVERIFY(proofs >= least_proofs);
        QCOMPARE(Count(shown, QStringLiteral("Доказательство.")), proofs);
        QCOMPARE(Count(shown, QStringLiteral("∎")), proofs);

        const auto answers = Elements(source, QStringLiteral("li"), QStringLiteral("answer"));
        QVERIFY(static_cast<int>(answers.size()) >= least_answers);
        for (const Element& answer : answers) {
            const QString text = PlainText(answer.inner);
            QVERIFY2(shown.contains(text), qPrintable(text));
        }
    }

    // Every stated answer: the optimal strategy, its columns, its guaranteed
    // result, the row values, the critical rows and the strategies that tie.
    void answersAreThoseOfTheModel_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("answer");
        const auto answers = Elements(theory_, QStringLiteral("li"), QStringLiteral("answer"));
        for (std::size_t i = 0; i < answers.size(); ++i) {
            const Element& a = answers[i];
            const QString table = a.Attribute(QStringLiteral("data-table"));
            const QString k = a.Attribute(QStringLiteral("data-k"));
            QTest::addRow("%s k=%s", qPrintable(table), qPrintable(k)) << table << k.toInt() << a.inner;
        }
    }

    void answersAreThoseOfTheModel()
    {
        QFETCH(QString, table);
        QFETCH(int, k);
        QFETCH(QString, answer);
        const Element stated{QString(), answer};
        const Evaluation e = Evaluate(TableNamed(table), k);
        QCOMPARE(stated.Span(QStringLiteral("B")), QString::fromStdString(gms::NumberText(e.result.Optimum.Number)));
        QCOMPARE(stated.Span(QStringLiteral("cols")), ColumnsText(e.result.Optimum.Columns));
        QCOMPARE(NumberText(stated.Span(QStringLiteral("F"))), Number(e.result.Optimum.Result));
        QCOMPARE(stated.Span(QStringLiteral("m")).replace(QChar(0x2212), QLatin1Char('-')), e.RowValues());
        QCOMPARE(stated.Span(QStringLiteral("crit")), e.CriticalRows());
        QCOMPARE(stated.Span(QStringLiteral("ties")), e.Ties());
    }

    // The lessons on the sample road network and point set: the optimum's
    // number, its places, its result, the places that decide it, how many
    // strategies share it, all from an evaluation of every strategy, and the
    // farthest-point heuristic's result computed here.
    void sampleAnswersAreThoseOfTheModel_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("answer");
        const auto answers = Elements(theory_, QStringLiteral("li"), QStringLiteral("net-answer"));
        QCOMPARE(static_cast<int>(answers.size()), 4);
        for (const Element& a : answers) {
            const QString file = a.Attribute(QStringLiteral("data-file"));
            const QString k = a.Attribute(QStringLiteral("data-k"));
            QTest::addRow("%s k=%s", qPrintable(file), qPrintable(k)) << file << k.toInt() << a.inner;
        }
    }

    void sampleAnswersAreThoseOfTheModel()
    {
        QFETCH(QString, file);
        QFETCH(int, k);
        QFETCH(QString, answer);
        const Element stated{QString(), answer};
        const gms::TVariableTable table = SampleTable(file);
        QCOMPARE(table.RowCount(), table.ColumnCount());
        const Evaluation e = Evaluate(table, k);
        QCOMPARE(stated.Span(QStringLiteral("B")), QString::fromStdString(gms::NumberText(e.result.Optimum.Number)));
        QStringList places;
        for (int c : e.result.Optimum.Columns) places << QString::fromStdString(table.Cell(c, 0));
        QCOMPARE(stated.Span(QStringLiteral("names")), places.join(QStringLiteral(", ")));
        QCOMPARE(NumberText(stated.Span(QStringLiteral("F"))), Number(e.result.Optimum.Result));
        QStringList deciding;
        for (std::size_t r = 0; r < e.result.Optimum.RowValues.size(); ++r)
            if (e.result.Optimum.RowValues[r] == e.result.Optimum.Result) deciding << QString::fromStdString(table.Cell(0, static_cast<int>(r) + 1));
        QCOMPARE(stated.Span(QStringLiteral("crit")), deciding.join(QStringLiteral(", ")));
        QCOMPARE(stated.Span(QStringLiteral("ties")), QString::number(e.Ties().split(QStringLiteral(", ")).size()));
        const long double far = FarthestPointResult(e.numbers, k);
        QCOMPARE(NumberText(stated.Span(QStringLiteral("far"))), Number(far));
        QVERIFY(far <= 2 * e.result.Optimum.Result);
    }

    // The worked example's tables: the data as the fills give it, every
    // strategy's row values and result, the underlined critical values, the
    // marks of the optimum (★) and of the strategies tying with it (☆).
    void workedTablesAreThoseOfTheModel()
    {
        const auto data = Elements(theory_, QStringLiteral("table"), QStringLiteral("data"));
        int filled = 0;
        for (const Element& d : data) {
            const QString name = d.Attribute(QStringLiteral("data-table"));
            if (name != QLatin1String("a") && name != QLatin1String("b")) continue;
            ++filled;
            const gms::TVariableTable table = TableNamed(name);
            const std::vector<Row> rows = Rows(d);
            QCOMPARE(static_cast<int>(rows.size()), table.RowCount());
            for (int r = 0; r < table.RowCount(); ++r) {
                QCOMPARE(static_cast<int>(rows[static_cast<std::size_t>(r)].cells.size()), table.ColumnCount());
                for (int c = 0; c < table.ColumnCount(); ++c)
                    QCOMPARE(rows[static_cast<std::size_t>(r)].cells[static_cast<std::size_t>(c)].text,
                             QString::fromStdString(table.Cell(c, r)));
            }
        }
        QCOMPARE(filled, 2);
        const auto changed = QRegularExpression(QStringLiteral("<li id=\"exercise-2\">(.*?)</li>"),
                                                QRegularExpression::DotMatchesEverythingOption)
                                 .match(theory_);
        QVERIFY(PlainText(changed.captured(1)).contains(QStringLiteral("клетке X3/Y4 знаком «-»")));

        const auto tables = Elements(theory_, QStringLiteral("table"), QStringLiteral("strategies"));
        QCOMPARE(static_cast<int>(tables.size()), 3);
        for (const Element& t : tables) {
            const int k = t.Attribute(QStringLiteral("data-k")).toInt();
            const Evaluation e = Evaluate(TableNamed(t.Attribute(QStringLiteral("data-table"))), k);
            std::vector<Row> rows = Rows(t);
            rows.erase(rows.begin());
            QCOMPARE(static_cast<std::uint64_t>(rows.size()), e.state.Strategies.Count());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const Row& row = rows[i];
                const std::uint64_t s = i + 1;
                const gms::TStrategy columns = e.state.Strategies.Strategy(s);
                const long double value = e.state.Values.At(s);
                const bool best = s == e.result.Optimum.Number;
                const bool tie = !best && value == e.result.Optimum.Result;
                const QString where = QStringLiteral("k=%1 strategy %2").arg(k).arg(s);
                QVERIFY2(row.cells[0].text.startsWith(QString::number(s)), qPrintable(where));
                QCOMPARE(row.cells[0].text.contains(QStringLiteral("★")), best);
                QCOMPARE(row.cells[0].text.contains(QStringLiteral("☆")), tie);
                QCOMPARE(row.tag.contains(QStringLiteral("best")), best);
                QCOMPARE(row.tag.contains(QStringLiteral("tie")), tie);
                QCOMPARE(row.cells[1].text, QStringLiteral("{%1}").arg(ColumnsText(columns)));
                const int n = e.numbers.Rows();
                QCOMPARE(static_cast<int>(row.cells.size()), n + 3);
                for (int r = 1; r <= n; ++r) {
                    const Cell& cell = row.cells[static_cast<std::size_t>(r + 1)];
                    const long double f = gms::RowValue(e.numbers, r, columns);
                    QVERIFY2(cell.text == Number(f), qPrintable(where));
                    QCOMPARE(cell.cssClass == QLatin1String("crit"), f == value);
                }
                QCOMPARE(row.cells.back().text, Number(value));
            }
        }

        const auto summary = Elements(theory_, QStringLiteral("table"), QStringLiteral("summary"));
        QCOMPARE(static_cast<int>(summary.size()), 1);
        std::vector<Row> rows = Rows(summary.front());
        rows.erase(rows.begin());
        QCOMPARE(static_cast<int>(rows.size()), 5);
        for (const Row& row : rows) {
            const int k = row.cells[0].text.toInt();
            const Evaluation e = Evaluate(TableNamed(summary.front().Attribute(QStringLiteral("data-table"))), k);
            QCOMPARE(row.cells[1].text, QString::fromStdString(gms::NumberText(e.state.Strategies.Count())));
            QCOMPARE(row.cells[2].text, QString::fromStdString(gms::NumberText(e.result.Optimum.Number)));
            QCOMPARE(row.cells[3].text, QStringLiteral("{%1}").arg(ColumnsText(e.result.Optimum.Columns)));
            QCOMPARE(row.cells[4].text, Number(e.result.Optimum.Result));
        }
    }

    // The GLPK lesson: glpsol, given the document's listing with the data of
    // the table, returns the optimum and the strategy the document names, and
    // the module's strategy beside it is the model's.
    void solverRunIsTheDocuments_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("z");
        QTest::addColumn<QString>("solver");
        QTest::addColumn<QString>("module");
        for (const Element& t : Elements(theory_, QStringLiteral("table"), QStringLiteral("glpk"))) {
            std::vector<Row> rows = Rows(t);
            rows.erase(rows.begin());
            const QString name = t.Attribute(QStringLiteral("data-table"));
            for (const Row& row : rows)
                QTest::addRow("%s k=%s", qPrintable(name), qPrintable(row.cells[0].text))
                    << name << row.cells[0].text.toInt() << row.cells[1].text << row.cells[2].text << row.cells[3].text;
        }
    }

    void solverRunIsTheDocuments()
    {
        QFETCH(QString, table);
        QFETCH(int, k);
        QFETCH(QString, z);
        QFETCH(QString, solver);
        QFETCH(QString, module);
        if (QStandardPaths::findExecutable(QStringLiteral("glpsol")).isEmpty())
            QFAIL("glpsol is not installed (Debian package glpk-utils, see scripts/install-deps)");
        const gms::TVariableTable values = TableNamed(table);
        const Evaluation e = Evaluate(values, k);
        const auto named = [&](const gms::TStrategy& columns) {
            return QStringLiteral("{%1} — номер %2").arg(ColumnsText(columns)).arg(QString::fromStdString(gms::NumberText(e.state.Strategies.Number(columns))));
        };
        QCOMPARE(module, named(e.result.Optimum.Columns));
        const SolverRun run = RunGlpsol(Listing(theory_), values, k, false);
        QCOMPARE(run.z, z);
        QCOMPARE(z, Number(e.result.Optimum.Result));
        QCOMPARE(solver, named(run.columns));
        QCOMPARE(gms::GuaranteedResult(e.numbers, run.columns), e.result.Optimum.Result);
    }

    // The LP relaxation bounds of the listing's model, as the document rounds them.
    void relaxationBoundsAreTheSolvers()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("glpsol")).isEmpty())
            QFAIL("glpsol is not installed (Debian package glpk-utils, see scripts/install-deps)");
        const auto tables = Elements(theory_, QStringLiteral("table"), QStringLiteral("lp"));
        QCOMPARE(static_cast<int>(tables.size()), 1);
        const gms::TVariableTable values = TableNamed(tables.front().Attribute(QStringLiteral("data-table")));
        std::vector<Row> rows = Rows(tables.front());
        rows.erase(rows.begin());
        QVERIFY(!rows.empty());
        static const QRegularExpression bound(QStringLiteral("^(?:(\\d+)/(\\d+) )?[≈=] ?([\\d,]+)$"));
        for (const Row& row : rows) {
            const int k = row.cells[0].text.toInt();
            QCOMPARE(row.cells[1].text, Number(Evaluate(values, k).result.Optimum.Result));
            const auto stated = bound.match(row.cells[2].text);
            QVERIFY2(stated.hasMatch(), qPrintable(row.cells[2].text));
            const double lp = RunGlpsol(Listing(theory_), values, k, true).z.toDouble();
            const double rounded = QString(stated.captured(3)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            QVERIFY2(std::abs(lp - rounded) <= 0.005 + 1e-9, qPrintable(row.cells[2].text));
            if (stated.hasCaptured(1))
                QVERIFY2(std::abs(lp - stated.captured(1).toDouble() / stated.captured(2).toDouble()) < 1e-4,
                         qPrintable(row.cells[2].text));
        }
    }

    // What the documents say about the program: the largest strategy size is
    // the spin field's, the list's length limit and the strategy counts are the model's.
    void programFiguresAreThoseOfTheProgram()
    {
        gms::TModelState state;
        gms::RandomState random;
        const auto window = std::make_unique<Tmodel>(state, random);
        const int largestK = Control<SpinEdit>(window.get(), "SpinEdit1")->MaxValue();

        const QString kMax = Element{QString(), main_}.Span(QStringLiteral("k-max"));
        QCOMPARE(kMax, QString::number(largestK));
        for (const QString& source : {main_, theory_}) {
            const auto limits = Elements(source, QStringLiteral("span"), QStringLiteral("list-limit"));
            QVERIFY(!limits.empty());
            for (const Element& limit : limits)
                QCOMPARE(NumberText(limit.inner), QString::number(gms::StrategyListLimit - 1));
            // The largest side of a table, the covering search's node budget and
            // the tie listing's question budget.
            const std::pair<const char*, std::uint64_t> figures[] = {
                {"table-side", static_cast<std::uint64_t>(gms::MaxTableSide)},
                {"node-budget", gms::DefaultNodeBudget},
                {"tie-budget", gms::TieQuestionBudget},
            };
            for (const auto& [cssClass, value] : figures) {
                const auto stated = Elements(source, QStringLiteral("span"), QString::fromLatin1(cssClass));
                QVERIFY2(!stated.empty(), cssClass);
                for (const Element& figure : stated) QCOMPARE(NumberText(figure.inner), QString::number(value));
            }

            for (const Element& counts : Elements(source, QStringLiteral("table"), QStringLiteral("counts"))) {
                std::vector<Row> rows = Rows(counts);
                rows.erase(rows.begin());
                QVERIFY(!rows.empty());
                for (const Row& row : rows) {
                    const int k = row.cells[0].text.toInt();
                    QVERIFY2(k >= 1 && k <= largestK, qPrintable(row.cells[0].text));
                    QCOMPARE(NumberText(row.cells[1].text), QString::fromStdString(gms::NumberText(gms::StrategyCount(kDocumentedSide, k))));
                }
            }
        }
        const QString largest = Element{QString(), theory_}.Span(QStringLiteral("largest-count"));
        QCOMPARE(largest.section(QLatin1Char('='), 0, 0).simplified(),
                 QStringLiteral("C(%1, %2)").arg(kDocumentedSide).arg(largestK));
        QCOMPARE(NumberText(largest.section(QLatin1Char('='), 1)),
                 QString::fromStdString(gms::NumberText(gms::StrategyCount(kDocumentedSide, largestK))));
    }
};

QTEST_MAIN(DocumentsTest)
#include "test_documents.moc"
