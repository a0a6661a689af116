/*
 * Moves table text between disk and memory and turns system failures into TableFileError with a
 * Russian reason. Reading checks the kind and size of the file before opening it, then reads with
 * a bound that holds even if the file changes; ReadTableFile passes the result to TableFromCsv.
 * Writing builds the whole text first, puts it into a temporary file beside the target and renames
 * that over the target as the last step, so the target is not touched until the new content is
 * complete.
 */
#include "table_file.h"

#include "variable_table.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>

#if __has_include(<unistd.h>)
#include <unistd.h>
// Without unistd.h the save goes no further than fflush and fclose before the rename.
#define GMS_HAVE_FSYNC 1
#endif

namespace fs = std::filesystem;

namespace gms {

namespace {

constexpr std::uintmax_t kMegabyte = 1024 * 1024;

// Reads errno, so it must be called before another library call can change it.
std::error_code LastError() { return {errno, std::generic_category()}; }

[[noreturn]] void Fail(std::error_code error, bool writing)
{
    throw TableFileError(0, FileErrorReason(error, writing));
}

// Rounds the size up, so that a file just over a limit is not reported with the limit's own size:
// 1048577 bytes give (1048577 + 1048575) / 1048576 = 2 MB.
std::string TooLarge(std::uintmax_t size)
{
    return "файл слишком велик (" + std::to_string((size + kMegabyte - 1) / kMegabyte) + " МБ, а таблица занимает не больше "
         + std::to_string(MaxTableFileBytes / kMegabyte) + " МБ)";
}

// Drops the result of fclose, which is enough for reading and for cleaning up; WriteTableFile
// closes by hand where the result matters.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// A name for the temporary file beside the target that no file has yet.
fs::path TemporaryBeside(const fs::path& target)
{
    std::random_device device;
    std::uniform_int_distribution<unsigned> digit(0, 15);
    std::string suffix;
    for (int i = 0; i < 8; ++i) suffix += "0123456789abcdef"[digit(device)];
    // Appended piece by piece: gcc 12 at -O3 warns falsely (-Wrestrict) about "." + std::string.
    std::string name(1, '.');
    name.append(target.filename().string()).append(1, '.').append(suffix).append(".tmp");
    // The same folder keeps both files on one file system, which rename needs to replace the
    // target in one step.
    return target.parent_path() / name;
}

} // namespace

std::string FileErrorReason(std::error_code error, bool writing)
{
    // Comparing with a condition rather than a code matches both errno values from LastError and
    // the codes std::filesystem reports.
    const auto is = [&](std::errc code) { return error == std::make_error_condition(code); };
    if (is(std::errc::permission_denied) || is(std::errc::operation_not_permitted))
        return writing ? "нет прав на запись в эту папку или в этот файл" : "нет прав на чтение этого файла";
    if (is(std::errc::no_space_on_device)) return "на диске не хватает места";
    if (is(std::errc::read_only_file_system)) return "диск доступен только для чтения";
    if (is(std::errc::no_such_file_or_directory)) return writing ? "папка не найдена" : "файл не найден";
    if (is(std::errc::is_a_directory)) return "это папка, а не файл";
    if (is(std::errc::file_too_large)) return "файл больше, чем допускает диск";
    if (is(std::errc::filename_too_long)) return "слишком длинное имя файла";
    if (is(std::errc::io_error)) return "ошибка ввода-вывода на диске";
    return "системная ошибка (" + error.message() + ")";
}

std::string ReadTextFile(const fs::path& path)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) Fail(error, false);
    if (!fs::exists(status)) Fail(std::make_error_code(std::errc::no_such_file_or_directory), false);
    if (fs::is_directory(status)) Fail(std::make_error_code(std::errc::is_a_directory), false);
    // Tested before fopen, since opening a pipe, for one, could block.
    if (!fs::is_regular_file(status)) throw TableFileError(0, "это не обычный файл");
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) Fail(error, false);
    if (size > MaxTableFileBytes) throw TableFileError(0, TooLarge(size));

    errno = 0;
    const FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) Fail(LastError(), false);
    // Never more than the limit and one byte, even if the file grows meanwhile.
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    // The buffer has one byte more than the file had. An unchanged file leaves that byte unfilled
    // and the next fread returns 0. If it fills, the file has grown and the buffer doubles, up to
    // the limit plus one: size 10 gives a buffer of 11, then 22.
    std::size_t got = 0;
    while (got < text.size()) {
        const std::size_t n = std::fread(text.data() + got, 1, text.size() - got, file.get());
        if (n == 0) break;
        got += n;
        if (got == text.size() && text.size() <= MaxTableFileBytes) text.resize(std::min<std::size_t>(
            text.size() * 2, static_cast<std::size_t>(MaxTableFileBytes) + 1));
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    if (std::ferror(file.get())) Fail(LastError(), false);
    // Repeats the size check on the bytes really read, for a file that grew after file_size.
    if (got > MaxTableFileBytes) throw TableFileError(0, TooLarge(got));
    text.resize(got);
    return text;
}

TableFileContent ReadTableFile(const fs::path& path) { return TableFromCsv(ReadTextFile(path)); }

void WriteTableFile(const fs::path& path, const TVariableTable& table)
{
    std::error_code error;
    fs::path target = path;
    // Saving over a link writes the file it points to.
    if (fs::is_symlink(fs::symlink_status(path, error))) {
        // Renaming over the link's own name would replace the link, so the save works on the
        // resolved path. A link that leads nowhere fails here.
        target = fs::canonical(path, error);
        if (error) Fail(error, true);
    }
    // The error is not tested, because a target that does not exist yet is the normal case of a
    // new file.
    const fs::file_status status = fs::status(target, error);
    const bool exists = fs::exists(status);
    if (exists && fs::is_directory(status)) Fail(std::make_error_code(std::errc::is_a_directory), true);
    if (exists && !fs::is_regular_file(status)) throw TableFileError(0, "это не обычный файл");

    // Built before the temporary file exists, so an exception here leaves nothing to remove.
    const std::string text = TableToCsv(table);
    const fs::path temporary = TemporaryBeside(target);
    errno = 0;
    // The "x" makes fopen fail if the name is already taken, so no other file is overwritten.
    std::FILE* raw = std::fopen(temporary.c_str(), "wbx");
    if (!raw) Fail(LastError(), true);
    FileHandle file(raw);
    // Closes before removing, and keeps the removal's own error apart so that the first cause is
    // reported. After release() below the handle is empty and reset() does nothing.
    const auto failWith = [&](std::error_code cause) {
        file.reset();
        std::error_code ignored;
        fs::remove(temporary, ignored);
        Fail(cause, true);
    };
    errno = 0;
    // fflush must precede fsync, which only covers data already handed from the stdio buffer to
    // the system.
    if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size() || std::fflush(file.get()) != 0)
        failWith(LastError());
#ifdef GMS_HAVE_FSYNC
    if (::fsync(::fileno(file.get())) != 0) failWith(LastError());
#endif
    errno = 0;
    // release() gives up ownership first, since fclose ends the stream even when it fails and a
    // second close would be undefined. Late write errors can surface here.
    if (std::fclose(file.release()) != 0) failWith(LastError());
    if (exists) fs::permissions(temporary, status.permissions(), error); // best effort
    // Sets error anew, so a failure to copy the permissions does not count as a failed save.
    fs::rename(temporary, target, error);
    if (error) failWith(error);
}

} // namespace gms
