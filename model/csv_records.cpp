/*
 * Splits separated text into records and checks raw file bytes before they are parsed. Strict
 * reading goes from CheckedText to FilledRecords, which detects the separator and then calls Next
 * until AtEnd. FirstFilledRecord takes the lenient path on unchecked text and stops at the first
 * record that holds something. The reader keeps one position and one line counter, which Next and
 * ReadField both advance, so its records come strictly in text order.
 */
#include "csv_records.h"

#include "table_text.h"
#include "variable_table.h"

#include <algorithm>
#include <utility>

namespace gms {

namespace {

constexpr std::size_t kMaxSide = static_cast<std::size_t>(MaxFormSide) + 1; // with the header

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

} // namespace

// Blanks count as content here, so a record of one space is not empty; a record without fields is.
bool TextRecord::Empty() const
{
    return std::all_of(Fields.begin(), Fields.end(), [](const std::string& f) { return f.empty(); });
}

TextRecord RecordReader::Next()
{
    TextRecord record;
    // Taken before the fields are read, because line breaks inside quoted fields advance line_.
    record.Line = line_;
    std::string field;
    while (true) {
        ReadField(field);
        AddField(record, std::move(field));
        // ReadField appends, so the moved-from string must be brought back to empty first.
        field.clear();
        if (AtEnd()) return record;
        const char c = text_[pos_++];
        // After a separator another field is always read, even at the end of the text: "a;" gives
        // "a" and an empty field.
        if (c == separator_) continue;
        // A line break ends the record.
        if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
        ++line_;
        return record;
    }
}

void RecordReader::AddField(TextRecord& record, std::string field)
{
    ++record.RawCount;
    // Surplus empty cells are counted but not stored, so trailing separators do not fail a strict
    // read while RawCount still shows the real width.
    if (strict_ && record.Fields.size() >= kMaxSide) {
        if (!field.empty())
            throw TableFileError(record.Line, "больше " + std::to_string(MaxFormSide) + " столбцов значений");
        return;
    }
    record.Fields.push_back(std::move(field));
}

void RecordReader::ReadField(std::string& field)
{
    if (pos_ < text_.size() && text_[pos_] == '"') {
        const int openedOn = line_;
        ++pos_;
        while (true) {
            if (AtEnd()) {
                if (strict_) throw TableFileError(openedOn, "кавычка, открытая в этой строке, не закрыта");
                return;
            }
            const char c = text_[pos_++];
            if (c == '"') {
                // A doubled quote stands for one quote and the field goes on: "a""b" in quotes
                // reads as a"b.
                if (pos_ < text_.size() && text_[pos_] == '"') {
                    field += '"';
                    ++pos_;
                    continue;
                }
                break;
            }
            // The CR of a CRLF pair is not counted, since the LF after it will be; a lone CR
            // counts by itself.
            if (c == '\n' || (c == '\r' && (pos_ >= text_.size() || text_[pos_] != '\n'))) ++line_;
            field += c;
        }
        if (!AtEnd() && text_[pos_] != separator_ && !IsLineBreak(text_[pos_]) && strict_)
            throw TableFileError(line_, "после закрывающей кавычки ячейки стоит текст");
    }
    // Unquoted text, or what a lenient reader finds after a closing quote.
    while (!AtEnd() && text_[pos_] != separator_ && !IsLineBreak(text_[pos_])) field += text_[pos_++];
}

int LineOf(std::string_view text, std::size_t offset)
{
    int line = 1;
    // The byte at offset is not examined, so a line break belongs to the line it ends. The offset
    // must not exceed the text's size.
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
    return line;
}

std::size_t FirstInvalidUtf8(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = byte(i);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        // Only the second byte's range depends on the lead byte. E0 80 80 fails because 80 is
        // below A0, which rules out overlong forms; ED caps it at 9F to exclude surrogates.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            return i;
        }
        // Must precede the reads of the following bytes, which would otherwise run past the end on
        // a cut-off sequence.
        if (i + length > text.size()) return i;
        if (byte(i + 1) < low || byte(i + 1) > high) return i;
        for (std::size_t k = 2; k < length; ++k)
            if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return i;
        i += length;
    }
    return std::string_view::npos;
}


char DetectSeparator(std::string_view text)
{
    // The separators outside quotes in the first record (a quoted cell may hold line breaks).
    bool quoted = false;
    bool seen[3] = {false, false, false};
    constexpr char candidates[3] = {CsvSeparator, '\t', ','};
    for (const char c : text) {
        // A doubled quote flips the state twice and so leaves it unchanged.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (IsLineBreak(c)) break;
        for (int i = 0; i < 3; ++i) seen[i] = seen[i] || c == candidates[i];
    }
    // The order of candidates decides, not their position or number: "a,b;c" gives a semicolon.
    for (int i = 0; i < 3; ++i)
        if (seen[i]) return candidates[i];
    return CsvSeparator;
}

std::string_view CheckedText(std::string_view text)
{
    if (text.size() > MaxTableFileBytes)
        throw TableFileError(0, "файл больше " + std::to_string(MaxTableFileBytes / (1024 * 1024))
                                    + " МБ: это не таблица программы");
    if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
    // NUL is valid UTF-8, so the check below would let it through. The result is a view into the
    // caller's buffer.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos)
        throw TableFileError(LineOf(text, nul), "в файле есть нулевые байты: это не текстовый файл");
    if (const auto bad = FirstInvalidUtf8(text); bad != std::string_view::npos)
        throw TableFileError(LineOf(text, bad),
                             "текст не в кодировке UTF-8 (сохраните таблицу как CSV в кодировке UTF-8)");
    return text;
}

std::vector<TextRecord> FilledRecords(std::string_view text)
{
    std::vector<TextRecord> records;
    RecordReader reader(text, DetectSeparator(text), true);
    while (!reader.AtEnd()) {
        TextRecord record = reader.Next();
        if (!record.Empty()) records.push_back(std::move(record));
    }
    return records;
}

std::optional<TextRecord> FirstFilledRecord(std::string_view text)
{
    RecordReader reader(text.starts_with(ByteOrderMark) ? text.substr(ByteOrderMark.size()) : text,
                        DetectSeparator(text), false);
    while (!reader.AtEnd()) {
        TextRecord record = reader.Next();
        if (!record.Empty()) return record;
    }
    return std::nullopt;
}

} // namespace gms
