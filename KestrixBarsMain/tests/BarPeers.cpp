/*
 * Runs zint and zbarimg through the shell and returns what they print, and brings our module
 * strings into forms that can be compared with it. Data for zint goes through a file in a
 * TempFolder, and the image for zbarimg is drawn with libpng. In a module string '1' is a dark
 * module. Failures come back as an empty string or false, except that a TempFolder that cannot be
 * made throws.
 */
#include "BarPeers.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace BarPeers
{
namespace
{

// Runs a command line built from our own temporary paths and fixed arguments only.
std::string RunCommand(const std::string& commandLine)
{
    // The pointer's deleter closes the pipe and drops the exit status, so callers can judge a
    // command by its output alone.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(commandLine.c_str(), "r"), pclose);
    if (!pipe)
        return {};
    std::string output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        output.append(buffer, n);
    return output;
}

// The quotes keep a path with blanks in it one shell argument.
std::string Quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

} // namespace

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kxbars-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so `pattern` must be writable
    // and holds the folder's real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    _path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // The overload with an error code does not throw for a file that cannot be removed, which
    // would end the program in a destructor.
    std::filesystem::remove_all(_path, ignored);
}

bool ToolAvailable(const char* tool)
{
    // The shell's "command -v" prints something only for a command it finds. The name goes in
    // unquoted, so it must be a plain word.
    return !RunCommand(std::string("command -v ") + tool + " 2>/dev/null").empty();
}

std::string ZintDump(const TempFolder& folder, int zintType, std::string_view data,
                     std::string_view options)
{
    const std::filesystem::path input = folder.path() / "zint-input.txt";
    {
        // The block ends the stream's life, which flushes and closes the file before zint reads
        // it. Each call overwrites the input of the call before.
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    return RunCommand("zint --dump -b " + std::to_string(zintType) + " " + std::string(options) +
                      " -i " + Quoted(input) + " 2>/dev/null");
}

// Example: "1101001011" gives D for 1101, 2 for 0010 and a blank; the remaining 11 is shifted left
// by two to 1100, so the row is "D2 C" and a line end.
std::string DumpRow(std::string_view modules)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string row;
    int nibble = 0;
    int digits = 0;
    for (size_t i = 0; i < modules.size(); ++i)
    {
        nibble = nibble << 1 | (modules[i] == '1');
        if ((i + 1) % 4 == 0)
        {
            row += HEX[nibble];
            nibble = 0;
            // The second condition keeps a blank from standing at the end of the row.
            if (++digits % 2 == 0 && i + 1 < modules.size())
                row += ' ';
        }
    }
    if (modules.size() % 4 != 0)
        row += HEX[nibble << (4 - modules.size() % 4)];
    return row + "\n";
}

std::string TrimLight(std::string_view modules)
{
    const size_t last = modules.find_last_of('1');
    // A string without any dark module becomes empty.
    return std::string(last == std::string_view::npos ? std::string_view{}
                                                      : modules.substr(0, last + 1));
}

// Example: "1011001" has runs of 1, 1, 2, 2 and 1 modules and gives "nnwwn". Dark and light runs
// are not told apart.
std::string WidthClasses(std::string_view modules)
{
    std::string classes;
    for (size_t i = 0; i < modules.size();)
    {
        size_t run = 1;
        while (i + run < modules.size() && modules[i + run] == modules[i])
            ++run;
        classes += run == 1 ? 'n' : 'w';
        i += run;
    }
    return classes;
}

bool WriteBarsPng(const std::filesystem::path& file, std::string_view modules, int quietModules,
                  int pixelsPerModule, int height)
{
    // With the default arguments 95 modules make (95 + 2 * 15) * 3 = 375 pixels.
    const size_t width = (modules.size() + 2 * static_cast<size_t>(quietModules)) *
                         static_cast<size_t>(pixelsPerModule);
    // One row is enough, since every line of the image is the same; in 8-bit grey 255 is white and
    // 0 black.
    std::vector<png_byte> row(width, 255);
    for (size_t m = 0; m < modules.size(); ++m)
        if (modules[m] == '1')
            for (int p = 0; p < pixelsPerModule; ++p)
                row[(static_cast<size_t>(quietModules) + m) * static_cast<size_t>(pixelsPerModule) +
                    static_cast<size_t>(p)] = 0;

    std::unique_ptr<FILE, int (*)(FILE*)> out(fopen(file.c_str(), "wb"), fclose);
    if (!out)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then returns non-zero. The row
    // and the file are created before it, so the jump skips no destructor and both are released on
    // return.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string ZbarDecode(const std::filesystem::path& file)
{
    std::string output = RunCommand("zbarimg -q -Sean2.enable -Sean5.enable -Scodabar.enable "
                                    "-Si25.enable -Si25.min-length=2 -Supca.enable -Supce.enable " +
                                    Quoted(file) + " 2>/dev/null");
    // Without the closing line end a single symbol compares directly as "TYPE:data".
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

} // namespace BarPeers
