// Undo and redo of the changes of the table of variables.
#pragma once

#include "variable_table.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace gms {

// What a step restores besides the cells: the texts of the "x=" and "y="
// fields and N and M of the model state. Forming and opening a table change
// them; edits, paste, fill and clearing do not.
struct TableFrame {
    std::string XText;
    std::string YText;
    int N = 0;
    int M = 0;

    friend bool operator==(const TableFrame&, const TableFrame&) = default;
};

// The table with its frame, as an undoable command finds and leaves it.
struct TableSnapshot {
    TVariableTable Table;
    TableFrame Frame;
};

// The history of undoable changes. A step stores only the cells it changed
// (their texts before and after), the counts when it changed them and the
// frame when it changed it, so that undoing a cell edit after a computation
// keeps the computation's result column and row. The history is bounded: at
// most MaxSteps steps and about MaxBytes bytes; the oldest steps go first,
// the latest step always stays.
class TableHistory {
public:
    static constexpr std::size_t DefaultMaxSteps = 100;
    static constexpr std::size_t DefaultMaxBytes = 64u * 1024u * 1024u;

    explicit TableHistory(std::size_t maxSteps = DefaultMaxSteps, std::size_t maxBytes = DefaultMaxBytes)
        : maxSteps_(maxSteps), maxBytes_(maxBytes) {}

    // Records a command from the states before and after it; a command that
    // changed nothing is no step. Clears the redo steps.
    void Record(const TableSnapshot& before, const TableSnapshot& after);
    // Records the edit of one cell (no copy of the table needed).
    void RecordCell(int column, int row, const std::string& before, const std::string& after);

    [[nodiscard]] bool CanUndo() const noexcept { return !undo_.empty(); }
    [[nodiscard]] bool CanRedo() const noexcept { return !redo_.empty(); }
    // Undoes the latest step on the table and frame; false when there is none.
    bool Undo(TVariableTable& table, TableFrame& frame);
    bool Redo(TVariableTable& table, TableFrame& frame);
    void Clear();

    [[nodiscard]] std::size_t UndoSteps() const noexcept { return undo_.size(); }
    [[nodiscard]] std::size_t RedoSteps() const noexcept { return redo_.size(); }
    // The memory the steps hold, as counted for the bound.
    [[nodiscard]] std::size_t Bytes() const noexcept { return bytes_; }

private:
    struct CellChange {
        std::int32_t Column;
        std::int32_t Row;
        // Offsets into the step's text buffer.
        std::uint32_t Before;
        std::uint32_t BeforeLength;
        std::uint32_t After;
        std::uint32_t AfterLength;
    };
    struct HistoryStep {
        std::vector<CellChange> Cells;
        std::string Texts;
        int ColumnsBefore = 0;
        int RowsBefore = 0;
        int ColumnsAfter = 0;
        int RowsAfter = 0;
        std::optional<TableFrame> FrameBefore;
        std::optional<TableFrame> FrameAfter;

        void AddCell(int column, int row, const std::string& before, const std::string& after);
        [[nodiscard]] bool ChangesCounts() const
        {
            return ColumnsBefore != ColumnsAfter || RowsBefore != RowsAfter;
        }
        [[nodiscard]] bool Empty() const { return Cells.empty() && !ChangesCounts() && !FrameBefore; }
        [[nodiscard]] std::size_t Bytes() const;
        void Apply(TVariableTable& table, TableFrame& frame, bool forward) const;
    };

    void Push(HistoryStep step);

    std::size_t maxSteps_;
    std::size_t maxBytes_;
    std::size_t bytes_ = 0;
    std::deque<HistoryStep> undo_;
    std::deque<HistoryStep> redo_;
};

} // namespace gms
