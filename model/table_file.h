// Table files on disk: reading a CSV table and saving one safely.
#pragma once

#include "table_text.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace gms {

class TVariableTable;

// Reads the whole of a file. Refuses what is no regular file and files over
// MaxTableFileBytes before reading them. Throws TableFileError (line 0).
[[nodiscard]] std::string ReadTextFile(const std::filesystem::path& path);

// Reads and checks a table file. Refuses what is no regular file and files
// over MaxTableFileBytes before reading them. Throws TableFileError (line 0
// for failures of the file as a whole).
[[nodiscard]] TableFileContent ReadTableFile(const std::filesystem::path& path);

// Saves the table's CSV text: written to a new temporary file beside the
// target, flushed to the disk, then renamed over the target (an existing
// target keeps its permissions). A failure removes the temporary file and
// leaves an existing target as it was; it throws TableFileError with the
// reason (no permission, disk full, ...).
void WriteTableFile(const std::filesystem::path& path, const TVariableTable& table);

// The reason, in Russian, for a failed file operation.
[[nodiscard]] std::string FileErrorReason(std::error_code error, bool writing);

} // namespace gms
