// A table file checked against a spreadsheet nobody here wrote: LibreOffice
// Calc, headless and in a Russian locale, reads a table saved by the program
// (numbers with the decimal comma become numbers), keeps it as a spreadsheet
// and writes it back as CSV, which the program opens with the same texts.
#include "table_file.h"
#include "table_text.h"
#include "variable_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace gms;

namespace {

// Calc's CSV options: separator ';' (59), quote '"' (34), UTF-8 (76), from
// line 1, standard column types, Russian (1049); on export neither every
// text quoted nor formulas, cells as shown.
constexpr const char* kImportOptions = "CSV:59,34,76,1,,1049";
constexpr const char* kExportOptions = "csv:Text - txt - csv (StarCalc):59,34,76,1,,1049,false,true,true,false";

std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class CalcRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("gms_calc_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "sheet");
        fs::create_directories(dir_ / "back");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs soffice headless in a Russian locale (numbers written with the
    // decimal comma) with a profile of its own; true on success.
    bool Soffice(const std::string& arguments) const
    {
        const std::string command = "LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 soffice -env:UserInstallation=file://" + (dir_ / "profile").string()
                                  + " --headless --norestore " + arguments + " >" + (dir_ / "soffice.log").string()
                                  + " 2>&1";
        return std::system(command.c_str()) == 0;
    }

    fs::path dir_;
};

TEST_F(CalcRoundTrip, CalcReadsASavedTableAndTheProgramOpensWhatCalcWrites)
{
    const TTextBlock cells = {
        {"X\\Y", "Y1", "Склад; второй", "\"в кавычках\""},
        {"X1", "-", "1,5", "12"},
        {"X2", "две\nстроки", " пробел впереди", "-7"},
        {"X3", "", "0", "0,25"},
    };
    TVariableTable table(4, 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            table.SetCell(c, r, cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
    const fs::path saved = dir_ / "table.csv";
    WriteTableFile(saved, table);

    // To a spreadsheet (flat OpenDocument, plain XML) ...
    ASSERT_TRUE(Soffice("--infilter=\"" + std::string(kImportOptions) + "\" --convert-to fods --outdir "
                        + (dir_ / "sheet").string() + " " + saved.string()))
        << Contents(dir_ / "soffice.log");
    const std::string sheet = Contents(dir_ / "sheet" / "table.fods");
    ASSERT_FALSE(sheet.empty()) << Contents(dir_ / "soffice.log");
    // ... in which the decimal comma was read as a number and the BOM is no text.
    EXPECT_NE(sheet.find("office:value-type=\"float\" office:value=\"1.5\""), std::string::npos);
    EXPECT_NE(sheet.find("<text:p>X\\Y</text:p>"), std::string::npos);

    // ... and back to CSV, which the program opens.
    ASSERT_TRUE(Soffice("--convert-to \"" + std::string(kExportOptions) + "\" --outdir " + (dir_ / "back").string()
                        + " " + (dir_ / "sheet" / "table.fods").string()))
        << Contents(dir_ / "soffice.log");
    const fs::path written = dir_ / "back" / "table.csv";
    ASSERT_TRUE(fs::exists(written)) << Contents(dir_ / "soffice.log");
    EXPECT_NE(Contents(written), Contents(saved)); // Calc's own text, not a copy of ours
    EXPECT_EQ(ReadTableFile(written).Cells, cells) << Contents(written);
}

} // namespace
