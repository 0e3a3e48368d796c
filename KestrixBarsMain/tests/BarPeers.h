// The independent peers of the barcode tests: zint encodes the same data (its --dump rows),
// zbarimg decodes a PNG drawn from our module string.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace BarPeers
{

// A temporary folder that is removed with everything in it when the object goes.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

bool ToolAvailable(const char* tool);

// zint's --dump of the data (read from a file, so any byte passes), one line per row, each
// ended by "\n"; `options` are further zint arguments such as "--vers=2". Empty on error.
std::string ZintDump(const TempFolder& folder, int zintType, std::string_view data,
                     std::string_view options = {});

// Our module string written as zint writes a row: four modules per hex digit, a blank after
// every two digits, the last digit filled with light modules.
std::string DumpRow(std::string_view modules);

// Removes the light modules at the end (zint rows end with their last bar).
std::string TrimLight(std::string_view modules);

// Runs of a module string classed as narrow (1 module) or wide (more), e.g. "nnwn": patterns
// that differ only in the width of their wide elements compare equal.
std::string WidthClasses(std::string_view modules);

// Writes the module string as a black-on-white PNG with quiet zones of `quietModules` on both
// sides. Returns false when the file cannot be written.
bool WriteBarsPng(const std::filesystem::path& file, std::string_view modules,
                  int quietModules = 15, int pixelsPerModule = 3, int height = 90);

// zbarimg's reading of the image (EAN-2 and EAN-5 add-ons enabled): "TYPE:data" per symbol,
// symbols separated by "\n"; empty when nothing was decoded.
std::string ZbarDecode(const std::filesystem::path& file);

} // namespace BarPeers
