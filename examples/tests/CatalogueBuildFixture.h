// The demo's build as its tests run it: a folder of the test with its own preference folder
// holding the example's project settings (changed as a test needs), a copy of the file base, the
// item design made once per test program by make-design.jsx, and pagehost with the suite's and
// the example's plug-ins running build.jsx or refresh.jsx. The PDF is read with poppler-utils.
#pragma once

#include "CatalogueFixture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace catalogue::test
{

inline const std::string kPagehost = KX_PAGEHOST;

// The shell command that runs a script in pagehost with the suite's and the example's plug-ins
// and the user folder `userFolder`, from the repository's root as the demo does (or from
// currentFolder, when given). Under the leak checker, fontconfig's configuration (kept for the
// life of the process) is the one leak allowed; hostOptions go before "run" ("--script-timeout 1").
inline std::string ScriptCommand(const kxco::test::TempFolder& folder, const std::string& script,
                                 const std::vector<std::string>& arguments,
                                 const std::string& hostOptions = "",
                                 const std::string& currentFolder = "")
{
    folder.Write("lsan.supp", "leak:libfontconfig\n");
    std::string line =
        "cd " + Quoted(currentFolder.empty() ? kSourceDir : currentFolder) +
        " && LSAN_OPTIONS=print_suppressions=0:suppressions=" + Quoted(folder.Text("lsan.supp")) +
        " " + Quoted(kPagehost) + " --user-folder " + Quoted(folder.Text("user")) + " --plugins " +
        Quoted(KX_SUITE_PLUGINS) + " --plugins " + Quoted(KX_CATALOGUE_PLUGINS) +
        (hostOptions.empty() ? "" : " " + hostOptions) + " run " + Quoted(script);
    for (const std::string& argument : arguments)
        line += " " + Quoted(argument);
    return line;
}

// Runs ScriptCommand; with onTerminal, its output goes to a terminal (script(1)'s), else to a
// pipe. The output holds standard error too, unless `errors` is given to take it apart.
inline int RunScript(const kxco::test::TempFolder& folder, const std::string& script,
                     const std::vector<std::string>& arguments, std::string* output,
                     std::string* errors = nullptr, const std::string& hostOptions = "",
                     bool onTerminal = false, const std::string& currentFolder = "")
{
    const std::string line = ScriptCommand(folder, script, arguments, hostOptions, currentFolder);
    if (onTerminal)
        return RunTool("script -qec " + Quoted(line) + " /dev/null", output);
    if (errors == nullptr)
        return RunTool(line, output);
    const std::string errorFile = folder.Text("stderr.txt");
    const int status = RunTool("(" + line + " 2>" + Quoted(errorFile) + ")", output, false);
    *errors = folder.Read("stderr.txt");
    return status;
}

// The item design, made once for the test program.
inline const std::string& Design()
{
    static kxco::test::TempFolder folder;
    static const std::string design = []
    {
        const std::string path = folder.Text("product.idms");
        std::string said;
        if (RunScript(folder, kCatalogueDir + "/make-design.jsx", {path}, &said) != 0)
            ADD_FAILURE() << "make-design.jsx failed: " << said;
        return path;
    }();
    return design;
}

// The example's project settings file with values of its base setting replaced (by element
// name); the pictures are the build's.
inline std::string SettingsFile(std::map<std::string, std::string> values)
{
    std::ifstream in(kCatalogueDir + "/Dorvel Kestrix Prefs.xml", std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    values.emplace("ImagePath", std::string(KX_CATALOGUE_IMAGES) + "/");
    for (const auto& [tag, value] : values)
    {
        const std::string open = "<" + tag + ">";
        const std::string close = "</" + tag + ">";
        const std::size_t start = text.find(open);
        const std::size_t end = text.find(close, start);
        if (start == std::string::npos || end == std::string::npos)
        {
            ADD_FAILURE() << "no element " << tag << " in the settings file";
            continue;
        }
        const std::string encoded =
            PMString(EncodeXMLEntities(WideString(PMString(value)))).GetUTF8String();
        text.replace(start + open.size(), end - start - open.size(), encoded);
    }
    return text;
}

// One build of the catalogue in a folder of its own.
class CatalogueBuild
{
public:
    explicit CatalogueBuild(const std::map<std::string, std::string>& settings = {})
    {
        std::filesystem::create_directories(folder.Path("user/Dorvel"));
        folder.Write("user/Dorvel/Dorvel Kestrix Prefs.xml", SettingsFile(settings));
        std::filesystem::copy_file(kCatalogueDir + "/products.txt", folder.Path("products.txt"));
        kxco::test::DateBack(folder.Path("products.txt"));
    }

    std::string FileBase() const { return folder.Text("products.txt"); }
    std::string Pdf() const { return folder.Text("out/catalogue.pdf"); }
    std::string Document() const { return folder.Text("out/catalogue.indd"); }

    // build.jsx with the given arguments; by default the file base copy, the design, and
    // out/catalogue.pdf and out/catalogue.indd.
    int Build(std::string* said, std::vector<std::string> arguments = {})
    {
        if (arguments.empty())
            arguments = {"Catalogue", Design(), FileBase(), Pdf(), Document()};
        std::filesystem::create_directories(folder.Path("out"));
        return RunScript(folder, kCatalogueDir + "/build.jsx", arguments, said, nullptr,
                         hostOptions);
    }

    // refresh.jsx on the built document; with a PDF path, it writes the PDF again when the
    // refresh changed something.
    int Refresh(std::string* said, const std::string& pdf = "", bool onTerminal = false)
    {
        std::vector<std::string> arguments{Document()};
        if (!pdf.empty())
            arguments.push_back(pdf);
        return RunScript(folder, kCatalogueDir + "/refresh.jsx", arguments, said, nullptr, "",
                         onTerminal);
    }

    kxco::test::TempFolder folder;
    std::string hostOptions; // pagehost's options for the build ("--script-timeout 1")
};

// The text of one page of a PDF.
inline std::string PageText(const std::string& pdf, int page)
{
    std::string text;
    RunTool("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " " +
                Quoted(pdf) + " -",
            &text, false);
    return text;
}

inline int PageCount(const std::string& pdf)
{
    std::string info;
    RunTool("pdfinfo " + Quoted(pdf), &info, false);
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// A page raster in grey, one byte a pixel.
struct GreyImage
{
    png_uint_32 width = 0, height = 0;
    std::vector<unsigned char> pixels;
};

inline GreyImage ReadGrey(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    GreyImage grey;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
    {
        ADD_FAILURE() << path << ": " << image.message;
        return grey;
    }
    image.format = PNG_FORMAT_GRAY;
    grey.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, grey.pixels.data(), 0, nullptr))
    {
        ADD_FAILURE() << path << ": " << image.message;
        grey.pixels.clear();
        return grey;
    }
    grey.width = image.width;
    grey.height = image.height;
    return grey;
}

// pdftoppm's grey raster of one page of the PDF, as a PNG file at `png`.
inline void RenderPage(const std::string& pdf, int page, const std::string& png,
                       int pixelsPerInch)
{
    const std::string number = std::to_string(page);
    const std::string base = png.substr(0, png.size() - 4);
    RunTool("pdftoppm -r " + std::to_string(pixelsPerInch) + " -gray -singlefile -png -f " +
                number + " -l " + number + " " + Quoted(pdf) + " " + Quoted(base),
            nullptr);
}

// How many pixels of two rasters of one size differ by more than greyTolerance.
inline std::size_t PixelsDiffering(const GreyImage& a, const GreyImage& b, int greyTolerance)
{
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    if (a.pixels.size() != b.pixels.size())
        return std::max(a.pixels.size(), b.pixels.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        differing += std::abs(int(a.pixels[i]) - int(b.pixels[i])) > greyTolerance;
    return differing;
}

// The EAN-13 codes zbarimg reads on one page of the PDF (rendered by pdftoppm into the folder).
inline std::multiset<std::string> BarcodesOnPage(const kxco::test::TempFolder& folder,
                                                 const std::string& pdf, int page)
{
    const std::string raster = folder.Text("raster");
    const std::string number = std::to_string(page);
    RunTool("pdftoppm -r 150 -gray -singlefile -png -f " + number + " -l " + number + " " +
                Quoted(pdf) + " " + Quoted(raster),
            nullptr);
    std::string decoded;
    RunTool("zbarimg -q --raw -Sean13.enable " + Quoted(raster + ".png"), &decoded, false);
    std::multiset<std::string> codes;
    std::stringstream lines(decoded);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            codes.insert(line);
    return codes;
}

using Rows = std::vector<std::vector<std::string>>;

// The sample's file base as rows, row 0 the field names.
inline Rows SampleRows()
{
    Rows rows{Header()};
    for (const Product& product : Products())
        rows.push_back(product.fields);
    return rows;
}

// The rows as the text of a TAB-separated file base with LF line ends.
inline std::string TabFileText(const Rows& rows)
{
    std::string text;
    for (const auto& row : rows)
    {
        std::string line;
        for (const std::string& field : row)
            line += (line.empty() ? "" : "\t") + field;
        text += line + "\n";
    }
    return text;
}

// The rows as a TAB-separated file base with LF line ends, saved a while ago (DateBack).
inline void WriteFileBase(const std::string& fileBase, const Rows& rows)
{
    std::ofstream(fileBase, std::ios::binary) << TabFileText(rows);
    kxco::test::DateBack(fileBase);
}

// The rows after the first (the field names) as INSERT statements into the table products, each
// value an SQL string.
inline std::string ProductsInsertSQL(const Rows& rows)
{
    std::string statements;
    for (std::size_t r = 1; r < rows.size(); ++r)
    {
        std::string values;
        for (const std::string& field : rows[r])
        {
            std::string quoted = field;
            for (std::size_t at = quoted.find('\''); at != std::string::npos;
                 at = quoted.find('\'', at + 2))
                quoted.insert(at, 1, '\'');
            values += (values.empty() ? "'" : ", '") + quoted + "'";
        }
        statements += "INSERT INTO products VALUES (" + values + ");";
    }
    return statements;
}

// The text as a JavaScript string literal in single quotes (UTF-8 kept as it is).
inline std::string Literal(const std::string& text)
{
    std::string literal = "'";
    for (const char c : text)
    {
        if (c == '\\' || c == '\'')
            literal += '\\';
        if (c == '\t')
            literal += "\\t";
        else if (c == '\r')
            literal += "\\r";
        else if (c == '\n')
            literal += "\\n";
        else if (c == '\0')
            literal += "\\x00";
        else
            literal += c;
    }
    return literal + "'";
}

// A script base's data script that says each run on standard output and delivers the rows (row
// 0 the field names), each record ended by `lineEnd`, then runs `after`.
inline std::string DataScript(const Rows& rows = SampleRows(), const std::string& after = "",
                              const std::string& lineEnd = "\r")
{
    std::string header, records;
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        std::string line;
        for (const std::string& field : rows[r])
            line += (line.empty() ? "" : "\t") + field;
        (r == 0 ? header : records) += r == 0 ? line : line + lineEnd;
    }
    return "$.writeln('data script run');\n"
           "app.scriptArgs.set('HeaderData', " +
           Literal(header) + ");\napp.scriptArgs.set('ProductionData', " + Literal(records) +
           ");\n" + after;
}

// The file base with one product's name and EAN-13 changed.
inline void ChangeProduct(const std::string& fileBase, const std::string& key,
                          const std::string& name, const std::string& ean)
{
    Rows rows = SampleRows();
    for (auto& row : rows)
        if (row[0] == key)
        {
            row[1] = name;
            row[4] = ean;
        }
    WriteFileBase(fileBase, rows);
}

// The value of field (counted from 0) of the record of key in the file base's text replaced.
inline std::string WithValue(std::string text, const std::string& key, std::size_t field,
                             const std::string& value)
{
    const std::size_t line = text.find("\n" + key + "\t");
    if (line == std::string::npos)
    {
        ADD_FAILURE() << "no record " << key;
        return text;
    }
    std::size_t start = line + 1;
    for (std::size_t n = 0; n < field; ++n)
        start = text.find('\t', start) + 1;
    const std::size_t end = text.find_first_of("\t\n", start);
    return text.replace(start, end - start, value);
}

} // namespace catalogue::test
