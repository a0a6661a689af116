// Random actions on the training window through its real controls. After
// every "Расчитать пример" that shows no error box, the marked strategy, the
// guaranteed result and the outline are compared with the exhaustive
// evaluation of the table's numbers; whether a button shows the error box at
// all is compared with what the model says about the texts.
//
// GMS_MONKEY_SEED=<n> repeats a run, GMS_MONKEY_ACTIONS=<n> sets its length,
// GMS_MONKEY_VERBOSE=1 prints every action as it is done.
#include "evaluation.h"
#include "number_text.h"

#include "reference_evaluation.h"
#include "text_reader.h"
#include "gui_helpers.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <random>

namespace {

// Strategy counts up to this are checked against the exhaustive evaluation;
// larger ones against a sample of strategies.
constexpr std::uint64_t kExhaustiveLimit = 300000;
// Strategies drawn for each evaluation that is too large to be checked in full.
constexpr int kSampledStrategies = 2000;
// A fixed default, so that a run without any settings does the same actions every time.
constexpr std::uint64_t kDefaultSeed = 20240611;
constexpr int kDefaultActions = 3000;

// Gives the fallback when the variable is unset, empty or not an unsigned number; spaces around
// the number are allowed.
std::uint64_t EnvironmentNumber(const char* name, std::uint64_t fallback)
{
    bool ok = false;
    const std::uint64_t value = qEnvironmentVariable(name).trimmed().toULongLong(&ok);
    return ok ? value : fallback;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

} // namespace

// A run is one long chain of random actions on a single window, so each starts from whatever the
// earlier ones left. An action that can be judged first works out the right outcome from the texts
// and state_, then clicks, then compares. The random choices come from prng_ alone, which is what
// lets a seed repeat a run.
class MonkeyTest : public QObject, TrainingWindowFixture {
    Q_OBJECT

private:
    // Each draw changes the ones after it: adding, removing or reordering a random choice anywhere
    // gives old seeds a different run. The standard fixes the generator's sequence but not that of
    // the distribution, so another standard library may also give another run.
    std::mt19937_64 prng_;
    std::deque<QString> log_; // the latest actions, shown when a check fails
    // The loop counter of the test, kept as a member so that Log() can number its lines.
    int action_ = 0;
    bool verbose_ = false;

    int evaluations_ = 0;       // "Расчитать пример" without an error box
    int comparedExhaustive_ = 0; // of them compared with the exhaustive evaluation
    int comparedSampled_ = 0;    // of them checked on a sample of strategies
    // Error boxes seen in the run, the expected ones included.
    int boxes_ = 0;

    // ------------------------------------------------------------ random choices

    std::uint64_t Below(std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(prng_); }
    // Both ends are included: Between(1, 8) takes Below(8), which is 0 to 7, and adds 1. high must
    // not be below low, since Below(0) has no valid range.
    int Between(int low, int high) { return low + static_cast<int>(Below(static_cast<std::uint64_t>(high - low + 1))); }
    // Below(100) gives 0 to 99, so Chance(70) holds for 70 of the 100 values, Chance(0) for none
    // and Chance(100) for all.
    bool Chance(int percent) { return Below(100) < static_cast<std::uint64_t>(percent); }
    // Equal chances for the items; one listed twice is twice as likely. The list must not be
    // empty.
    template <typename T>
    T Pick(std::initializer_list<T> items) { return items.begin()[Below(items.size())]; }
    QString PickText(std::initializer_list<const char*> items) { return QString::fromUtf8(Pick(items)); }

    // A text for the x or y field.
    QString SizeText()
    {
        // One roll shared by the whole ladder: 45 in 100 give a side of 1 to 8, 15 give 9 to 20,
        // and so on down to the last line with 10. Small sides lead because they are quick to
        // evaluate and can be compared in full.
        const int kind = Between(0, 99);
        if (kind < 45) return QString::number(Between(1, 8));
        if (kind < 60) return QString::number(Between(9, 20));
        if (kind < 68) return QString::number(Between(21, 40));
        if (kind < 76) return QString::number(Pick({34, 35, 36}));
        // Integers that read well but lie below the smallest side, down to the lowest 32-bit
        // value.
        if (kind < 80) return PickText({"0", "-1", "-35", "-2147483648"});
        // Values on both sides of the limit of 1000 for a formed table, and on both sides of the
        // largest 32-bit integer.
        if (kind < 84) return PickText({"1000", "1001", "999", "200", "2147483647", "2147483648", "99999999999"});
        // Hexadecimal spellings, with a sign or with values at and past 32 bits among them.
        if (kind < 90) return PickText({"$A", "$23", "0x10", "x7", "X1F", "$FFFFFFFF", "$100000000", "-$5"});
        // Mostly texts that are hard to judge: blanks, signs, fractions, prefixes without digits
        // and a digit outside ASCII. Whether each one counts as an integer is left to
        // ParsesAsInteger().
        return PickText({"", " ", "abc", " 7", "7 ", "+3", "-0", "3,5", "1e1", "5a", "--5", "$", "0x", "٣"});
    }

    // A text for the strategy-size field.
    QString SpinText()
    {
        // Half the texts are 1 to 3. The next line takes 70 in 100 of the other half, which is 35
        // in all, and 15 are left for the odd ones.
        if (Chance(50)) return QString::number(Between(1, 3));
        if (Chance(70)) return QString::number(Between(1, 10));
        return PickText({"0", "11", "-1", "100", "", "-", "+", "abc", "$A", "2147483648", "3,5", " 4", "+7", "-2147483648"});
    }

    // A text for a cell: mostly numbers, with the separator ',' of the Russian locale.
    QString CellText(bool typeable)
    {
        // Roughly two thirds of the rolls give ordinary numbers. If unreadable texts were more
        // common, a table would seldom be readable throughout and few evaluations would get as far
        // as a comparison.
        const int kind = Between(0, 99);
        if (kind < 50) return QString::number(Between(0, 24));
        if (kind < 58) return QString::number(-Between(0, 99));
        // Joins two integers with the comma, as in "-7,25".
        if (kind < 68) return QStringLiteral("%1,%2").arg(Between(-30, 30)).arg(Between(0, 99));
        if (kind < 75) return QStringLiteral("-");
        if (kind < 78) return QStringLiteral(" -");
        if (kind < 82) return QString();
        // Numbers at the far ends: exponents beyond the range of a double, and values where the
        // notation may switch between plain and exponent form.
        if (kind < 87)
            return PickText({"1E4000", "-1e4000", "1e5000", "1e-5000", "2,5E-3", "1E15", "1e308", "-1E-4940",
                             "1,18973149535723E4932", "999999999", "1E-4"});
        // Typed text stops at this list, also for rolls of 93 and up, because GridKeys() sends
        // Latin-1 key by key and the characters on the last line do not all fit in that.
        if (kind < 93 || typeable)
            return PickText({"abc", "1.5", "1,2,3", "--1", "e5", ",", "+", " 3 ", "3 ", "inf", "nan", "0x10", "$A",
                             " 12", "+7", ",5", "5,", "1e", "1e+", "- 1"});
        return PickText({"٣", "１", "−5", "5\t", "\n", "1\u00a0000"});
    }

    // ------------------------------------------------------------ controls


    void Activate() { QVERIFY(ActivateWindow()); }

    // Called before the action it describes, so after a failure the last lines name the action
    // that caused it.
    void Log(const QString& what)
    {
        log_.push_back(QStringLiteral("#%1 %2").arg(action_).arg(what));
        // Forty lines are kept: enough to see how a state came about without printing thousands of
        // actions.
        if (log_.size() > 40) log_.pop_front();
        if (verbose_) qInfo("%s", qPrintable(log_.back()));
    }

    // Runs an action, closing the error box if it appears; returns whether it did.
    bool Run(const std::function<void()>& action)
    {
        // The helper waits for the box and closes it. Without it a modal box would stop the run,
        // since nothing else would answer it.
        const SeenBox box = WithErrorBox(action);
        // Lets the work that the action has queued finish before the caller looks at the window.
        QApplication::processEvents();
        if (box.shown) {
            ++boxes_;
            Log(QStringLiteral("  box: %1").arg(box.text));
            Activate(); // what the window manager does when the box goes
        }
        return box.shown;
    }

    // ------------------------------------------------------------ what the texts call for
    // Decided apart from the model: the tests' own reading of the texts and
    // the reference's strategy count, so that the two can disagree.

    static constexpr int kLargestFormSide = 1000;
    // Compared with state_.N and state_.M, not with the edit fields: those may have been changed
    // since the table was formed.
    static constexpr int kLargestEvaluatedSide = 1000;

    // Writes to value only on success and accepts a null pointer when just the answer is wanted.
    // It uses the tests' own reader, so an error in the program's parsing is not repeated in the
    // expectation.
    static bool ParsesAsInteger(const QString& text, int* value = nullptr)
    {
        const std::optional<std::int32_t> parsed = gms::testing::ReadInteger(text.toStdString());
        if (parsed && value) *value = *parsed;
        return parsed.has_value();
    }

    // Both texts must be integers from 1 to 1000, the ends included. The && order matters: x and y
    // are tested only after they have been read.
    bool FormShouldSucceed() const
    {
        int x = 0;
        int y = 0;
        return ParsesAsInteger(Edit("Edit1")->text(), &x) && ParsesAsInteger(Edit("Edit2")->text(), &y) && x >= 1
            && x <= kLargestFormSide && y >= 1 && y <= kLargestFormSide;
    }

    // Needs two integers and nothing more. Zero and negative sizes bring no error box, and neither
    // does any text in the strategy-size field, which is why that field is not looked at.
    bool StrategiesShouldSucceed() const
    {
        int x = 0;
        int y = 0;
        // Any count of strategies is exact, however many digits it has.
        return ParsesAsInteger(Edit("Edit1")->text(), &x) && ParsesAsInteger(Edit("Edit2")->text(), &y);
    }

    // The numbers the evaluation will read, or nothing when it must refuse.
    std::optional<gms::ValueMatrix> EvaluationInput() const
    {
        const gms::TStrategyList& strategies = state_.Strategies;
        // Without strategies there is nothing to choose from.
        if (strategies.Empty()) return std::nullopt;
        if (state_.N < 1 || state_.N > kLargestEvaluatedSide || state_.M < 1 || state_.M > kLargestEvaluatedSide)
            return std::nullopt;
        // The strategies may be older than the table. If they were made for more columns than it
        // has now, they would name columns that do not exist; fewer columns are fine.
        if (strategies.M() > state_.M) return std::nullopt;
        for (int c = 1; c <= state_.M; ++c)
            for (int r = 1; r <= state_.N; ++r)
                if (!gms::testing::CellReadable(window_->Table().Cell(c, r), ",")) return std::nullopt;
        // Every text is a number: their values, as the model reads them.
        return gms::ReadValues(window_->Table(), state_, ",");
    }

    // ------------------------------------------------------------ actions

    void ClickForm()
    {
        // Read before the click, so that the expectation rests on the same texts the button sees.
        const bool expected = FormShouldSucceed();
        Log(QStringLiteral("Button1 x='%1' y='%2'").arg(Edit("Edit1")->text(), Edit("Edit2")->text()));
        const bool box = Run([&] { Click(window_.get(), "Button1"); });
        // expected means success, so the box must be the opposite of it. Equal values mean a box
        // over good texts, or none over bad ones.
        QVERIFY2(box != expected, "the error box of \"Сформировать таблицу\" disagrees with the texts");
        if (box) return;
        // The model leaves out the headings, so its rows and columns are exactly N and M. Cell()
        // counts the headings as row and column 0.
        QCOMPARE(Grid()->model()->rowCount(), state_.N);
        QCOMPARE(Grid()->model()->columnCount(), state_.M);
        QCOMPARE(Cell(0, 0), QStringLiteral("X\\Y"));
        // The far corner shows that a new table is written to its end, not only at its start.
        QCOMPARE(Cell(state_.M, state_.N), QStringLiteral("-"));
        // The outline belonged to the old table's result and must not remain over new cells.
        QVERIFY(Grid()->OutlinedColumns().empty());
    }

    void ClickFill()
    {
        Log(QStringLiteral("Button8"));
        // The red outline stays until the next computation or a newly formed table.
        const std::vector<int> outlineBefore = Grid()->OutlinedColumns();
        QVERIFY2(!Run([&] { Click(window_.get(), "Button8"); }), "\"Заполнить автоматически\" showed an error box");
        QVERIFY(Grid()->OutlinedColumns() == outlineBefore);
        const gms::TVariableTable& table = window_->Table();
        // Looks at no more than the first 40 rows and columns, as a table can have a thousand of
        // each. The limits come from the table's own counts and not from M and N, so a result
        // column and row left by an earlier evaluation are covered too.
        const int columns = std::min(table.ColumnCount(), 40);
        const int rows = std::min(table.RowCount(), 40);
        for (int c = 1; c < columns; ++c)
            for (int r = 1; r < rows; ++r) {
                // toInt() gives 0 for a text that is no number, so the range alone would let "abc"
                // pass. Writing the number back and comparing rejects it, and rejects "07" as
                // well.
                const int value = Cell(c, r).toInt();
                QVERIFY2(value >= 0 && value <= 24 && Cell(c, r) == QString::number(value),
                         qPrintable(QStringLiteral("filled cell %1,%2 is '%3'").arg(c).arg(r).arg(Cell(c, r))));
            }
    }

    void ClickClear()
    {
        Log(QStringLiteral("Button6"));
        const std::vector<int> outlineBefore = Grid()->OutlinedColumns();
        QVERIFY2(!Run([&] { Click(window_.get(), "Button6"); }), "\"Очистить всё\" showed an error box");
        // Clearing empties the strategy list along with the cells but, as the next check says,
        // leaves the outline alone.
        QCOMPARE(List()->model()->rowCount(), 0);
        QVERIFY(Grid()->OutlinedColumns() == outlineBefore);
        const gms::TVariableTable& table = window_->Table();
        // Starts at 1 because the headings in row and column 0 are not part of this check.
        for (int c = 1; c < std::min(table.ColumnCount(), 40); ++c)
            for (int r = 1; r < std::min(table.RowCount(), 40); ++r) QCOMPARE(Cell(c, r), QString());
    }

    void ClickStrategies()
    {
        // The same bargain as in ClickForm(): judge the texts, click, and require the box exactly
        // when they are bad.
        const bool expected = StrategiesShouldSucceed();
        Log(QStringLiteral("Button4 x='%1' y='%2' k='%3'")
                .arg(Edit("Edit1")->text(), Edit("Edit2")->text(), SpinLine()->text()));
        const bool box = Run([&] { Click(window_.get(), "Button4"); });
        QVERIFY2(box != expected, "the error box of \"Расчитать Стратегии\" disagrees with the texts");
        // A refusal that was expected ends the check here, because no new strategies were made.
        if (box) return;
        const gms::TStrategyList& strategies = state_.Strategies;
        // ListedCount() and not Count(): the list may hold fewer lines than there are strategies.
        QCOMPARE(static_cast<std::uint64_t>(List()->model()->rowCount()), strategies.ListedCount());
        if (strategies.ListedCount() > 0) {
            // Strategies are numbered from 1 and list rows from 0, so row 0 shows strategy 1 and
            // row last - 1 shows strategy last. Comparing both ends catches a list shifted by one.
            QCOMPARE(List()->model()->index(0, 0).data().toString(), Q(strategies.Text(1)));
            const int last = List()->model()->rowCount();
            QCOMPARE(List()->model()->index(last - 1, 0).data().toString(),
                     Q(strategies.Text(static_cast<std::uint64_t>(last))));
        }
    }

    // The counts and the texts of the table's top left part.
    QStringList TableTexts() const
    {
        const gms::TVariableTable& table = window_->Table();
        QStringList texts{QString::number(table.ColumnCount()), QString::number(table.RowCount())};
        // Goes one column and one row past the counts, so that a write just outside the table
        // shows up in the comparison too.
        for (int c = 0; c < std::min(table.ColumnCount() + 1, 40); ++c)
            for (int r = 0; r < std::min(table.RowCount() + 1, 40); ++r) texts << Cell(c, r);
        return texts;
    }

    void ClickEvaluate()
    {
        // The verdict and the copies below must be taken before the click, because a successful
        // evaluation writes into the table and moves the outline and the list's current line.
        const std::optional<gms::ValueMatrix> input = EvaluationInput();
        const std::vector<int> outlineBefore = Grid()->OutlinedColumns();
        const QModelIndex listBefore = List()->currentIndex();
        const QStringList tableBefore = TableTexts();
        Log(QStringLiteral("Button2 N=%1 M=%2 strategies C(%3,%4)")
                .arg(state_.N)
                .arg(state_.M)
                .arg(state_.Strategies.M())
                .arg(state_.Strategies.K()));
        const bool box = Run([&] { Click(window_.get(), "Button2"); });
        // A long search ends on its own thread: its answer comes later.
        QTRY_VERIFY_WITH_TIMEOUT(!window_->Searching(), 120000);
        // The evaluation must go through exactly when EvaluationInput() found numbers to read, and
        // must be refused when it did not.
        QVERIFY2(box != input.has_value(), "the error box of \"Расчитать пример\" disagrees with the table");
        if (box) {
            // A refused evaluation changes and marks nothing.
            QVERIFY(Grid()->OutlinedColumns() == outlineBefore);
            QCOMPARE(List()->currentIndex(), listBefore);
            QCOMPARE(TableTexts(), tableBefore);
            return;
        }
        // Counted before the check, so the totals printed at the end mean successful evaluations,
        // whichever way they were compared.
        ++evaluations_;
        CheckMarkedResult();
    }

    // Valid only right after an evaluation without an error box. It finds the optimum b and its
    // result v independently, then holds the outline, the result cells and the strategy list to
    // those two.
    void CheckMarkedResult()
    {
        const int n = state_.N;
        const int m = state_.M;
        const gms::TStrategyList& strategies = state_.Strategies;
        // The numbers as the table holds them now, after the evaluation wrote its column and row.
        const gms::ValueMatrix numbers = gms::ReadValues(window_->Table(), state_, ",");
        const std::vector<int> outlined = Grid()->OutlinedColumns();
        // Each strategy consists of K columns, so the outline must have that many.
        QVERIFY2(outlined.size() == static_cast<std::size_t>(strategies.K()), "the outline has the wrong number of columns");

        // The model counts from 0 without the headings, so index(n, m) is the cell at row n + 1
        // and column m + 1: the corner that holds the guaranteed result.
        QCOMPARE(Grid()->currentIndex(), Grid()->model()->index(n, m));
        QCOMPARE(Grid()->selectionModel()->selectedIndexes().size(), 1);
        QCOMPARE(Cell(m + 1, 0), QStringLiteral("F(X,y)"));
        QCOMPARE(Cell(0, n + 1), QStringLiteral("F(X,E(x))"));
        // The result row has text only in its heading and its corner; the cells under the columns
        // of numbers stay blank.
        for (int c = 1; c <= m; ++c) QCOMPARE(Cell(c, n + 1), QString());

        gms::StrategyNumber b = 0;
        long double v = 0;
        // Up to the limit every strategy is evaluated by the reference, which settles both the
        // best value and its number.
        if (strategies.Count() <= kExhaustiveLimit) {
            const gms::reference::Evaluation reference = gms::reference::Evaluate(
                numbers, gms::reference::StoredStrategies(strategies.M(), strategies.K()), strategies.K(), false);
            b = reference.B;
            v = reference.V;
            // The columns must be those of the reference's own choice. Another strategy with an
            // equally good result is not accepted.
            QVERIFY2(outlined == strategies.Strategy(b),
                     qPrintable(QStringLiteral("outlined %1, optimal strategy %2 is %3")
                                    .arg(Q(gms::StrategyText(outlined)))
                                    .arg(Q(gms::NumberText(b)))
                                    .arg(Q(strategies.Text(b)))));
            ++comparedExhaustive_;
        } else {
            // Too many strategies to visit: the outlined ones must reach the
            // shown result, and no sampled strategy may do better (nor as
            // well with a lower number).
            b = strategies.Number(outlined);
            v = gms::GuaranteedResult(numbers, outlined);
            for (int i = 0; i < kSampledStrategies; ++i) {
                // The remainder lies between 0 and Count() - 1, and the added 1 brings it to the
                // numbering from 1.
                const gms::StrategyNumber s = 1 + gms::StrategyNumber(Below(UINT64_MAX)) % strategies.Count();
                const long double value = gms::GuaranteedResult(numbers, strategies.Strategy(s));
                // A smaller result is better, and among equals the lowest number wins. With v = 3
                // and b = 7, a sampled strategy 5 with the result 3 fails the check, while
                // strategy 9 with 3 passes.
                QVERIFY2(value >= v && (s >= b || value > v),
                         qPrintable(QStringLiteral("strategy %1 does better than the marked %2").arg(Q(gms::NumberText(s))).arg(Q(gms::NumberText(b)))));
            }
            ++comparedSampled_;
        }

        // Compared as text, after passing v through the program's formatting, because the cell
        // holds only the rounded form of the number.
        QCOMPARE(Cell(m + 1, n + 1), Q(gms::FormatNumber(v, ",")));
        const std::vector<int> columns = strategies.Strategy(b);
        for (int r = 1; r <= n; ++r) {
            // The row's value is the smallest number among the strategy's columns. For a row 5, 2,
            // 9 and columns 1 and 3 it starts at 5, stays 5 against 9, and never sees the 2.
            long double rowValue = numbers.At(r, columns.front());
            for (int c : columns) rowValue = std::min(rowValue, numbers.At(r, c));
            QCOMPARE(Cell(m + 1, r), Q(gms::FormatNumber(rowValue, ",")));
        }

        const QModelIndex line = List()->currentIndex();
        if (b <= List()->model()->rowCount()) {
            // b fits an int here, since it is no larger than the row count. Strategy b stands on
            // row b - 1.
            QCOMPARE(line.row(), static_cast<int>(b.get_si()) - 1);
            QVERIFY(List()->selectionModel()->isSelected(line));
            QCOMPARE(line.data().toString(), Q(strategies.Text(b)));
        } else {
            // When the optimum lies beyond the listed lines, a current or selected line would
            // point to the wrong strategy, so there must be neither.
            QVERIFY2(!line.isValid(), "a line is current although the list has no line for the optimum");
            QVERIFY(List()->selectionModel()->selectedIndexes().isEmpty());
        }
    }

    // Changes only the text of a field. The table and state_ stay as they were, which gives the
    // later clicks fields that disagree with the table.
    void SetSizeText()
    {
        const char* name = Chance(50) ? "Edit1" : "Edit2";
        const QString text = SizeText();
        Log(QStringLiteral("%1 := '%2'").arg(QString::fromLatin1(name), text));
        // Most texts are set directly, which is quick; the rest go through a click and a
        // selection, as a user's would.
        if (Chance(70)) {
            Edit(name)->setText(text);
        } else {
            // Clicked into, then pasted over the whole text (or the text deleted).
            QLineEdit* edit = Edit(name);
            QTest::mouseClick(edit, Qt::LeftButton);
            edit->selectAll();
            if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
            else edit->insert(text);
        }
    }

    void SpinAction()
    {
        QLineEdit* line = SpinLine();
        // Five equal chances, two of which share the plain setting of a text; the others step,
        // type keys or leave the field.
        switch (Between(0, 4)) {
        case 0:
        case 1: {
            const QString text = SpinText();
            Log(QStringLiteral("spin := '%1'").arg(text));
            line->setText(text);
            break;
        }
        case 2: {
            const bool up = Chance(50);
            const int times = Between(1, 4);
            Log(QStringLiteral("spin %1 x%2 on '%3'").arg(up ? "Up" : "Down").arg(times).arg(line->text()));
            // The keys below act on the control as a user's would only when it has the focus.
            Spin()->setFocus(Qt::TabFocusReason);
            for (int i = 0; i < times; ++i) QTest::keyClick(Spin(), up ? Qt::Key_Up : Qt::Key_Down);
            // Whatever text stood there before, even one that is no number, a step must end inside
            // the allowed range.
            QVERIFY2(Spin()->Value() >= Spin()->MinValue() && Spin()->Value() <= Spin()->MaxValue(),
                     qPrintable(QStringLiteral("stepping left '%1'").arg(line->text())));
            break;
        }
        case 3: {
            const QString keys = PickText({"7", "a7b", "-3", "12", "+", ",", "0", "99"});
            Log(QStringLiteral("spin keys '%1' on '%2'").arg(keys, line->text()));
            Spin()->setFocus(Qt::TabFocusReason);
            // With the text selected the keys replace it; otherwise they join what is already
            // there.
            if (Chance(50)) line->selectAll();
            QTest::keyClicks(Spin(), keys);
            break;
        }
        default: {
            Log(QStringLiteral("spin loses focus with '%1'").arg(line->text()));
            Spin()->setFocus(Qt::TabFocusReason);
            QVERIFY(Spin()->hasFocus());
            // Read once the field has the focus and before it loses it, so that only the effect of
            // leaving is measured.
            const QString before = line->text();
            int value = 0;
            Edit(Chance(50) ? "Edit1" : "Edit2")->setFocus(Qt::TabFocusReason);
            QVERIFY(!Spin()->hasFocus());
            // On leaving, an integer outside 1 to 10 is pulled to the nearer end: "11" becomes
            // "10" and "-1" becomes "1". One inside the range keeps its spelling, and a text that
            // is no integer stays untouched.
            if (ParsesAsInteger(before, &value))
                QCOMPARE(line->text(), value >= 1 && value <= 10 ? before : QString::number(std::clamp(value, 1, 10)));
            else
                QCOMPARE(line->text(), before);
            break;
        }
        }
    }

    // Gives an invalid index when the model has no cells; the callers test for that. The two
    // directions are limited separately, so a cell can be near in one and far in the other.
    QModelIndex RandomCell()
    {
        const QAbstractItemModel* model = Grid()->model();
        if (model->rowCount() == 0 || model->columnCount() == 0) return {};
        // Now and then far away, mostly near the top left where the numbers are read.
        const int rows = Chance(80) ? std::min(model->rowCount(), 37) : model->rowCount();
        const int columns = Chance(80) ? std::min(model->columnCount(), 37) : model->columnCount();
        return model->index(Between(0, rows - 1), Between(0, columns - 1));
    }

    void ClickCell()
    {
        StringGrid* grid = Grid();
        const QModelIndex index = RandomCell();
        // The fallback is a random point of the viewport, used when there is no cell or the cell
        // is out of sight. The max() keeps Between() valid for a viewport without width or height.
        QPoint point(Between(0, std::max(grid->viewport()->width() - 1, 0)),
                     Between(0, std::max(grid->viewport()->height() - 1, 0)));
        if (index.isValid()) {
            if (Chance(60)) grid->scrollTo(index);
            // Cut to the viewport, so for a cell shown in part the click goes to the middle of
            // what can be seen.
            const QRect visible = grid->visualRect(index) & grid->viewport()->rect();
            if (!visible.isEmpty()) point = visible.center();
        }
        const Qt::KeyboardModifiers modifiers = Chance(15) ? Qt::ShiftModifier : Qt::NoModifier;
        // Drawn before the log line so that the log tells what is about to happen.
        const bool twice = Chance(20);
        Log(QStringLiteral("%1click grid at %2,%3 (cell %4,%5)%6")
                .arg(twice ? "double " : "")
                .arg(point.x())
                .arg(point.y())
                .arg(index.row())
                .arg(index.column())
                .arg(modifiers ? " with Shift" : ""));
        if (twice) QTest::mouseDClick(grid->viewport(), Qt::LeftButton, modifiers, point);
        else QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, point);
    }

    // Keys go where a student's keys would: to the focus widget, which is
    // the grid or its open editor once the grid has been given the focus.
    QWidget* KeyTarget() const
    {
        // Falls back to the grid when the focus is elsewhere, so keys meant for a cell never go to
        // the edit fields.
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == Grid() || Grid()->isAncestorOf(focus)) ? focus : Grid();
    }

    QString TargetName() const { return KeyTarget() == Grid() ? QStringLiteral("the grid") : QStringLiteral("the editor"); }

    void GridKeys()
    {
        QWidget* focus = QApplication::focusWidget();
        // Gives the grid the focus if it has none, and in 10 of 100 cases even if it has. The
        // reason varies because the grid may treat it differently: focus by Tab opens the cell
        // editor.
        if (!focus || !(focus == Grid() || Grid()->isAncestorOf(focus)) || Chance(10)) {
            const Qt::FocusReason reason = Pick({Qt::TabFocusReason, Qt::MouseFocusReason, Qt::OtherFocusReason});
            Log(QStringLiteral("grid gets the focus (%1)").arg(static_cast<int>(reason)));
            Grid()->setFocus(reason);
        }
        const int kind = Between(0, 9);
        // Four rolls in ten type a text; the other six press special keys.
        if (kind < 4) {
            const QString text = CellText(true);
            Log(QStringLiteral("type '%1' into %2").arg(text, TargetName()));
            // One key at a time, each handled before the next, as typing goes.
            for (const QChar ch : text) {
                // The target is looked up for every key, because the one before may have opened or
                // closed the editor.
                QTest::keyClick(KeyTarget(), ch.toLatin1());
                QApplication::processEvents();
            }
            return;
        }
        struct Key {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* name;
        };
        static const Key keys[] = {
            {Qt::Key_F2, Qt::NoModifier, "F2"},
            {Qt::Key_Return, Qt::NoModifier, "Return"},
            {Qt::Key_Enter, Qt::KeypadModifier, "Enter"},
            {Qt::Key_Tab, Qt::NoModifier, "Tab"},
            {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
            {Qt::Key_Left, Qt::NoModifier, "Left"},
            {Qt::Key_Right, Qt::NoModifier, "Right"},
            {Qt::Key_Up, Qt::NoModifier, "Up"},
            {Qt::Key_Down, Qt::NoModifier, "Down"},
            {Qt::Key_Left, Qt::ShiftModifier, "Shift+Left"},
            {Qt::Key_Right, Qt::ShiftModifier, "Shift+Right"},
            {Qt::Key_Up, Qt::ShiftModifier, "Shift+Up"},
            {Qt::Key_Down, Qt::ShiftModifier, "Shift+Down"},
            {Qt::Key_Escape, Qt::NoModifier, "Escape"},
            {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
            {Qt::Key_Delete, Qt::NoModifier, "Delete"},
            {Qt::Key_Home, Qt::NoModifier, "Home"},
            {Qt::Key_End, Qt::NoModifier, "End"},
            {Qt::Key_PageDown, Qt::NoModifier, "PageDown"},
            {Qt::Key_PageUp, Qt::ShiftModifier, "Shift+PageUp"},
            {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
        };
        // Short runs of one to three keys, so that other actions come between them.
        const int count = Between(1, 3);
        for (int i = 0; i < count; ++i) {
            const Key& key = keys[Below(std::size(keys))];
            Log(QStringLiteral("key %1 into %2").arg(QString::fromLatin1(key.name), TargetName()));
            // Looked up again for each key, since keys such as F2, Return or Escape can move the
            // focus between grid and editor.
            QTest::keyClick(KeyTarget(), key.key, key.modifiers);
            QApplication::processEvents();
        }
    }

    void SetCellData()
    {
        // Writes through the model and not the editor, which is how texts that cannot be typed get
        // into the table.
        const QModelIndex index = RandomCell();
        if (!index.isValid()) return;
        const QString text = CellText(false);
        Log(QStringLiteral("setData cell %1,%2 := '%3'").arg(index.column() + 1).arg(index.row() + 1).arg(text));
        // The model must take any text, readable or not, and hold it unchanged: judging it is the
        // evaluation's task.
        QVERIFY(Grid()->model()->setData(index, text, Qt::EditRole));
        QCOMPARE(Cell(index.column() + 1, index.row() + 1), text);
    }

    void Scroll()
    {
        QScrollBar* bar = Chance(50) ? Grid()->horizontalScrollBar() : Grid()->verticalScrollBar();
        // The ends are included, so the first and last positions are tried too. An empty range
        // leaves only one value.
        const int value = Between(bar->minimum(), bar->maximum());
        Log(QStringLiteral("scroll grid to %1").arg(value));
        bar->setValue(value);
    }

    void ListAction()
    {
        QListView* list = List();
        const int rows = list->model()->rowCount();
        // The list is empty until strategies are computed and again after a clear.
        if (rows == 0) return;
        const int row = Between(0, rows - 1);
        Log(QStringLiteral("list line %1").arg(row));
        // Brings the line into view first, because visualRect() is in viewport coordinates and the
        // click must fall inside the viewport.
        list->scrollTo(list->model()->index(row, 0));
        const QRect rect = list->visualRect(list->model()->index(row, 0)) & list->viewport()->rect();
        if (!rect.isEmpty()) QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    void HideShow()
    {
        Log(QStringLiteral("hide and show"));
        window_->hide();
        QApplication::processEvents();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        // Hiding gives up the activation, and the key and focus actions that follow depend on it.
        Activate();
    }

    // A student's run through the four steps, with sizes of the computation's range.
    void FourSteps()
    {
        Log(QStringLiteral("the four steps"));
        // In the other 30 of 100 cases the sizes stay as earlier actions left them, unusable ones
        // included.
        if (Chance(70)) {
            // The first draw keeps most tables at 1 to 8; one in five times the side may go up to
            // 35.
            Edit("Edit1")->setText(QString::number(Chance(80) ? Between(1, 8) : Between(1, 35)));
            Edit("Edit2")->setText(QString::number(Chance(80) ? Between(1, 8) : Between(1, 35)));
        }
        if (Chance(70)) SpinLine()->setText(QString::number(Between(1, 4)));
        ClickForm();
        // A failed check returns only from the step it is in, so each step is followed by this
        // test. Going on would bury the first failure under later ones.
        if (QTest::currentTestFailed()) return;
        // Left out now and then, so that the evaluation also meets a table as the forming step
        // left it.
        if (Chance(80)) ClickFill();
        if (QTest::currentTestFailed()) return;
        ClickStrategies();
        if (QTest::currentTestFailed()) return;
        ClickEvaluate();
    }

    void OneAction()
    {
        // Weights of the actions.
        const int roll = Between(0, 99);
        // Each bound closes a share: 3 in 100 for the four steps, 3 for forming, 6 for filling,
        // and so on. Evaluation has 12 here and the last 3, so 15 in all. Moving a bound changes
        // what every seed does.
        if (roll < 3) FourSteps();
        else if (roll < 6) ClickForm();
        else if (roll < 12) ClickFill();
        else if (roll < 14) ClickClear();
        else if (roll < 22) ClickStrategies();
        else if (roll < 34) ClickEvaluate();
        else if (roll < 44) SetSizeText();
        else if (roll < 53) SpinAction();
        else if (roll < 61) ClickCell();
        else if (roll < 75) GridKeys();
        else if (roll < 87) SetCellData();
        else if (roll < 92) Scroll();
        else if (roll < 96) ListAction();
        else if (roll < 97) HideShow();
        else ClickEvaluate();
        // Lets repaints and delayed work finish, so that the next action meets a settled window.
        QApplication::processEvents();
    }

    // Oldest line first, so the failing action is printed last.
    void DumpLog() const
    {
        for (const QString& line : log_) qWarning("%s", qPrintable(line));
    }

private slots:
    void initTestCase() { SetUpTestApplication(); }

    void randomActionsKeepTheMarkedOptimumRight()
    {
        const std::uint64_t seed = EnvironmentNumber("GMS_MONKEY_SEED", kDefaultSeed);
        const int actions = static_cast<int>(EnvironmentNumber("GMS_MONKEY_ACTIONS", kDefaultActions));
        // Printed before the first action, so that the seed is known even if the run ends in a
        // crash.
        qInfo("monkey: seed %llu (GMS_MONKEY_SEED), %d actions (GMS_MONKEY_ACTIONS)",
              static_cast<unsigned long long>(seed), actions);
        // Must come before the first draw, otherwise the seed would not settle the whole run.
        prng_.seed(seed);
        // The grid must not make the item view complain about its editors.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("editing failed|does not belong to this view")));
        verbose_ = EnvironmentNumber("GMS_MONKEY_VERBOSE", 0) != 0;

        // Opened once for the whole run, as the aim is to let effects of earlier actions pile up.
        QVERIFY(OpenWindow());
        Activate();
        // The texts made here and the reference's reading both use the comma, so with another
        // separator the expectations would be wrong from the start.
        QCOMPARE(window_->DecimalSeparator(), std::string(","));

        for (action_ = 1; action_ <= actions; ++action_) {
            OneAction();
            // The checks sit in nested functions that cannot end this loop themselves, so their
            // failure is picked up here after each action.
            if (QTest::currentTestFailed()) {
                qWarning("monkey: failed at action %d of seed %llu; the latest actions:", action_,
                         static_cast<unsigned long long>(seed));
                DumpLog();
                return;
            }
        }
        // Destroyed while the test function still runs, so that the rule about warnings covers the
        // closing of the window too.
        window_.reset();

        qInfo("monkey: seed=%llu actions=%d evaluations=%d compared_exhaustive=%d compared_sampled=%d error_boxes=%d",
              static_cast<unsigned long long>(seed), actions, evaluations_, comparedExhaustive_, comparedSampled_,
              boxes_);
        // A run in which no evaluation was compared in full would pass without proving anything.
        // Below 100 actions that can happen by chance, so it is allowed.
        QVERIFY2(comparedExhaustive_ > 0 || actions < 100, "no evaluation was compared");
    }

    // Needed when the test returned early on a failure; otherwise the window is already gone and
    // this does nothing.
    void cleanupTestCase() { window_.reset(); }
};

// Written out instead of using QTEST_MAIN because the argument list has to be extended.
int main(int argc, char** argv)
{
    // Comes before the test object, since widgets can exist only while there is an application.
    QApplication app(argc, argv);
    // A fixed 96 dots per inch keeps font and cell sizes independent of the screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    MonkeyTest test;
    // Thousands of actions draw Qt's own warnings; they must not use up the
    // message limit before the summary line.
    QStringList arguments = QApplication::arguments();
    // Added after the caller's own arguments; 0 lifts the limit altogether.
    arguments << QStringLiteral("-maxwarnings") << QStringLiteral("0");
    // The result becomes the exit code, which is 0 only when no test failed.
    return QTest::qExec(&test, arguments);
}
#include "test_monkey.moc"
