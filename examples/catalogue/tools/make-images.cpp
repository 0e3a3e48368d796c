// make-images FILEBASE FOLDER: draws one small picture per product of the catalogue's file base
// into FOLDER, a PNG or a JPEG as the product's "Image" field names it. The pictures are made
// here, so the example needs nothing downloaded: a background of the product's group colour and
// a disc whose size and place follow the product's number.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// After <cstdio>: jpeglib.h needs FILE and size_t.
#include <jpeglib.h>
#include <png.h>

namespace
{

// Width and height in pixels; CatalogueAssetsTest expects the same 96.
constexpr int kSize = 96;

// Rows from the top down, three bytes per pixel with no padding: 96 * 96 * 3 = 27648 bytes, pixel
// (x, y) starting at (y * 96 + x) * 3.
struct Picture
{
    std::vector<unsigned char> rgb = std::vector<unsigned char>(kSize * kSize * 3);
};

// unique_ptr calls this only for a non-null pointer, so a failed fopen is never closed.
struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Keeps empty fields between tabs but not one after the last tab: "a\t\tb" gives three fields,
// "a\tb\t" gives two, and an empty line none. Callers must check the count before indexing.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
    return fields;
}

// Depends on nothing but its arguments, so a rerun over the same base draws the same pictures.
Picture Draw(unsigned number, const std::string& group)
{
    // Unsigned arithmetic wraps round by definition. Taking the bytes as unsigned char keeps those
    // above 127, as in UTF-8 names, from turning negative.
    unsigned hash = 2166136261u;
    for (unsigned char c : group)
        hash = (hash ^ c) * 16777619u;
    // Each channel lies in 120 to 239, so the disc, at a third of it, lies in 40 to 79 and stands
    // out on any background.
    const unsigned char background[3] = {static_cast<unsigned char>(120 + hash % 120),
                                         static_cast<unsigned char>(120 + (hash >> 8) % 120),
                                         static_cast<unsigned char>(120 + (hash >> 16) % 120)};
    // The radius runs from 12 to 39 and the centre from 20 to 75. Product 1 gets radius 19 at (33,
    // 49). A disc may reach past the edge; it is simply cut there, as only pixels of the picture
    // are visited.
    const int radius = 12 + static_cast<int>(number * 7 % 28);
    const int centreX = 20 + static_cast<int>(number * 13 % 56);
    const int centreY = 20 + static_cast<int>(number * 29 % 56);
    Picture picture;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const bool inDisc =
                (x - centreX) * (x - centreX) + (y - centreY) * (y - centreY) <= radius * radius;
            unsigned char* pixel = &picture.rgb[(y * kSize + x) * 3];
            for (int c = 0; c < 3; ++c)
                pixel[c] = inDisc ? static_cast<unsigned char>(background[c] / 3) : background[c];
        }
    return picture;
}

bool WritePNG(const std::filesystem::path& path, const Picture& picture)
{
    File file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // A libpng error jumps back to setjmp, which then returns non-zero and enters this branch. The
    // null test must come first, because png_jmpbuf needs a valid png. Neither pointer changes
    // after setjmp, so both still hold their values here.
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kSize; ++y)
        png_write_row(png, &picture.rgb[y * kSize * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The closer drops the result of fclose, so the flush is what tells of a failed write, such as
    // a full disk.
    return std::fflush(file.get()) == 0;
}

bool WriteJPEG(const std::filesystem::path& path, const Picture& picture)
{
    File file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the program on a fatal error, so false comes only from
    // opening or flushing the file.
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    jpeg_stdio_dest(&jpeg, file.get());
    jpeg.image_width = kSize;
    jpeg.image_height = kSize;
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    // The defaults depend on the colour space set above, and they reset the quality, so this call
    // stands between the two.
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 90, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    // The library advances next_scanline itself; the cast is needed because its row type is not
    // const, though compressing only reads the row.
    while (jpeg.next_scanline < jpeg.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(&picture.rgb[jpeg.next_scanline * kSize * 3]);
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    return std::fflush(file.get()) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: make-images FILEBASE FOLDER\n";
        return 2;
    }
    std::ifstream table(argv[1], std::ios::binary);
    if (!table)
    {
        std::cerr << "make-images: cannot read the file base " << argv[1] << "\n";
        return 1;
    }
    const std::filesystem::path folder(argv[2]);
    std::error_code error;
    // The error is not looked at: a folder that could not be made shows up as the first picture
    // that cannot be written.
    std::filesystem::create_directories(folder, error);
    std::string line;
    std::getline(table, line);
    const std::vector<std::string> header = SplitTabs(line);
    // Answers header.size() for a name that is not there, an index no column can have.
    auto column = [&header](const std::string& name)
    {
        for (std::size_t i = 0; i < header.size(); ++i)
            if (header[i] == name)
                return i;
        return header.size();
    };
    const std::size_t imageColumn = column("Image"), groupColumn = column("Group");
    if (imageColumn == header.size() || groupColumn == header.size())
    {
        std::cerr << "make-images: the file base has no \"Image\" or \"Group\" field\n";
        return 1;
    }
    // Counts the pictures drawn, not the lines, so a skipped line takes no number.
    unsigned number = 0;
    while (std::getline(table, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> fields = SplitTabs(line);
        // With Image at 5 and Group at 6, a line needs at least seven fields; blank and cut lines
        // are passed over.
        if (fields.size() <= std::max(imageColumn, groupColumn))
            continue;
        const std::string& name = fields[imageColumn];
        // A slash could lead out of the folder, and an absolute name would replace it altogether
        // in folder / name. A bad name ends the run, leaving the pictures already drawn.
        if (name.empty() || name.find('/') != std::string::npos || name[0] == '.')
        {
            std::cerr << "make-images: not a plain file name: \"" << name << "\"\n";
            return 1;
        }
        const Picture picture = Draw(++number, fields[groupColumn]);
        const std::filesystem::path path = folder / name;
        const std::string extension = path.extension().string();
        // The extension is compared as written, so ".PNG" matches nothing and is reported as not
        // writable.
        const bool written = extension == ".png" ? WritePNG(path, picture)
                             : extension == ".jpg" || extension == ".jpeg"
                                 ? WriteJPEG(path, picture)
                                 : false;
        if (!written)
        {
            std::cerr << "make-images: cannot write " << path << " (PNG or JPEG only)\n";
            return 1;
        }
    }
    return 0;
}
