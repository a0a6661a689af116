// Separated text as spreadsheets write it: records of fields, quoted fields,
// the checks every text file of the program passes (UTF-8, no NUL bytes).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gms {

// The byte order mark of UTF-8, written first so that spreadsheets know the encoding.
inline constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// One record (line of fields) of a separated text, with the line it starts on.
struct TextRecord {
    int Line = 0;
    // Fields beyond the stored ones were all empty; RawCount counts them too.
    std::vector<std::string> Fields;
    std::size_t RawCount = 0;

    [[nodiscard]] bool Empty() const;
};

// Reads records of fields separated by `separator`, quoted fields as
// spreadsheets write them. Strict readers throw TableFileError on malformed
// quotes and on more than MaxFormSide + 1 non-empty fields in a record;
// lenient ones take malformed quotes literally and keep every field.
class RecordReader {
public:
    RecordReader(std::string_view text, char separator, bool strict)
        : text_(text), separator_(separator), strict_(strict) {}

    [[nodiscard]] bool AtEnd() const { return pos_ >= text_.size(); }
    [[nodiscard]] TextRecord Next();

private:
    void AddField(TextRecord& record, std::string field);
    void ReadField(std::string& field);

    std::string_view text_;
    char separator_;
    bool strict_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// The line (from 1) on which the byte at `offset` stands.
[[nodiscard]] int LineOf(std::string_view text, std::size_t offset);

// The offset of the first byte that breaks UTF-8 (overlong forms, surrogates
// and code points beyond U+10FFFF included), or npos.
[[nodiscard]] std::size_t FirstInvalidUtf8(std::string_view text);

// The separator of a CSV text: a semicolon, else a tab, else a comma, as the
// first record holds one outside quotes; a semicolon when it holds none.
[[nodiscard]] char DetectSeparator(std::string_view text);

// The text of a file without its byte order mark, after the checks every
// text file passes: no more than MaxTableFileBytes, no NUL bytes, UTF-8.
// Throws TableFileError naming the line of the first bad byte.
[[nodiscard]] std::string_view CheckedText(std::string_view text);

// The records of a CSV text that hold something, empty lines left out (the
// strict reader, the separator detected).
[[nodiscard]] std::vector<TextRecord> FilledRecords(std::string_view text);

// The first record that holds something, read leniently (a byte order mark
// skipped, the separator detected), to tell a file's kind by its header;
// none in a text of empty lines.
[[nodiscard]] std::optional<TextRecord> FirstFilledRecord(std::string_view text);

} // namespace gms
