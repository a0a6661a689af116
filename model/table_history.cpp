/*
 * Keeps table changes as steps that can be applied in either direction. Record and RecordCell
 * build a step from the states before and after a change and pass it to Push, which discards the
 * redo steps and trims the oldest undo steps. Undo and Redo apply the last step of one deque and
 * move it to the other. bytes_ covers both deques, so only adding, dropping and clearing steps
 * change it.
 */
#include "table_history.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace gms {

// Puts both texts end to end into one buffer and keeps offsets, sparing two strings per cell. In
// an empty step "12" changed to "7" gives Texts "127", Before 0 with length 2, After 2 with length
// 1.
void TableHistory::HistoryStep::AddCell(int column, int row, const std::string& before, const std::string& after)
{
    CellChange change{column, row, static_cast<std::uint32_t>(Texts.size()),
                      static_cast<std::uint32_t>(before.size()), 0, static_cast<std::uint32_t>(after.size())};
    Texts += before;
    change.After = static_cast<std::uint32_t>(Texts.size());
    Texts += after;
    Cells.push_back(change);
}

// Push adds this figure and later subtracts it for the same step, so a step must not be altered
// once it is stored.
std::size_t TableHistory::HistoryStep::Bytes() const
{
    return sizeof(HistoryStep) + Cells.capacity() * sizeof(CellChange) + Texts.capacity()
         + (FrameBefore ? FrameBefore->XText.size() + FrameBefore->YText.size() : 0)
         + (FrameAfter ? FrameAfter->XText.size() + FrameAfter->YText.size() : 0);
}

void TableHistory::HistoryStep::Apply(TVariableTable& table, TableFrame& frame, bool forward) const
{
    // The counts come before the cells, so texts of rows or columns that the step brings back are
    // written into the resized table. A step from RecordCell has all counts 0 and leaves the size
    // alone.
    if (ChangesCounts()) {
        table.SetColumnCount(forward ? ColumnsAfter : ColumnsBefore);
        table.SetRowCount(forward ? RowsAfter : RowsBefore);
    }
    const std::string_view texts(Texts);
    for (const auto& change : Cells)
        table.SetCell(change.Column, change.Row,
                      std::string(forward ? texts.substr(change.After, change.AfterLength)
                                          : texts.substr(change.Before, change.BeforeLength)));
    // Record sets both frames or neither, so testing one is enough.
    if (FrameBefore) frame = forward ? *FrameAfter : *FrameBefore;
}

void TableHistory::Record(const TableSnapshot& before, const TableSnapshot& after)
{
    HistoryStep step;
    step.ColumnsBefore = before.Table.ColumnCount();
    step.RowsBefore = before.Table.RowCount();
    step.ColumnsAfter = after.Table.ColumnCount();
    step.RowsAfter = after.Table.RowCount();
    if (before.Frame != after.Frame) {
        step.FrameBefore = before.Frame;
        step.FrameAfter = after.Frame;
    }
    // The commands write only cells within the counts in force, so the
    // cells they changed lie within the larger of both counts.
    const int columns = std::max(step.ColumnsBefore, step.ColumnsAfter);
    // Going from 5 columns and 3 rows to 3 columns and 6 rows compares 5 by 6 cells, which
    // includes the texts lost and those gained.
    const int rows = std::max(step.RowsBefore, step.RowsAfter);
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            const std::string& was = before.Table.Cell(c, r);
            const std::string& is = after.Table.Cell(c, r);
            if (was != is) step.AddCell(c, r, was, is);
        }
    // Bytes() counts capacity, so spare room would use up the bound.
    step.Cells.shrink_to_fit();
    step.Texts.shrink_to_fit();
    if (!step.Empty()) Push(std::move(step));
}

void TableHistory::RecordCell(int column, int row, const std::string& before, const std::string& after)
{
    if (before == after) return;
    HistoryStep step;
    step.AddCell(column, row, before, after);
    Push(std::move(step));
}

void TableHistory::Push(HistoryStep step)
{
    // The redo steps start from a state that the new change has replaced, so they go, and their
    // bytes with them.
    for (const auto& dropped : redo_) bytes_ -= dropped.Bytes();
    redo_.clear();
    bytes_ += step.Bytes();
    undo_.push_back(std::move(step));
    // The test for more than one step keeps the newest even if it alone exceeds maxBytes_. With a
    // bound of 100 steps, the 101st pushes out the first.
    while (undo_.size() > 1 && (undo_.size() > maxSteps_ || bytes_ > maxBytes_)) {
        bytes_ -= undo_.front().Bytes();
        undo_.pop_front();
    }
}

bool TableHistory::Undo(TVariableTable& table, TableFrame& frame)
{
    if (undo_.empty()) return false;
    undo_.back().Apply(table, frame, false);
    // The step is moved, not copied, and bytes_ stays as it is. Redo takes from the same end, so
    // steps return in the reverse order of their undoing.
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
    return true;
}

bool TableHistory::Redo(TVariableTable& table, TableFrame& frame)
{
    if (redo_.empty()) return false;
    redo_.back().Apply(table, frame, true);
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    return true;
}

void TableHistory::Clear()
{
    undo_.clear();
    redo_.clear();
    bytes_ = 0;
}

} // namespace gms
