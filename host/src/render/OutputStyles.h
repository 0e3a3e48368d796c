#pragma once
// Settings objects of the output styles and commands (host internal): the values behind
// IPDFExportPrefs, IPrintData and ISWFExportPreferences, shared by the styles in the preferences
// and by the commands.

#include "IExportCmdData.h"
#include "IOutputStyles.h"

namespace kx {

struct PDFExportValues {
    int32 version = 15;
    int32 imageResolution = 0; // pixels per inch; 0 keeps the images' own
    int32 jpegQuality = 0;     // 1 to 100, or 0 for images kept as placed
};

struct PrintValues {
    int32 output = IPrintData::kToPrinter;
    PMString outputFile;
    PMString printerName;
    int32 copies = 1;
};

struct SWFExportValues {
    int32 sizeKind = ISWFExportPreferences::kScale;
    int32 fitToIndex = 0;
    int32 width = 0, height = 0;
    PMReal scalePercent = 100;
    int16 facingPages = 0, option2 = 0, option3 = 1;
    PMReal frameRate = 20;
    int32 furtherOption = 0;
};

// The width and height of the listed SWF screen size `index` (0 to 6); false outside the list.
bool SWFFitToSize(int32 index, int32* width, int32* height);

// The values as the settings objects keep them (each clamped to its range).
int32 PDFVersionOf(int32 version);
int32 ImageResolutionOf(int32 pixelsPerInch);
int32 JPEGQualityOf(int32 quality);
int32 CopiesOf(int32 copies);

// New settings objects of their own (not part of a boss), with one reference for the caller.
IPDFExportPrefs* NewPDFExportSettings(const PDFExportValues& values);
IPrintData* NewPrintSettings(const PrintValues& values);

PDFExportValues ValuesOf(const IPDFExportPrefs* prefs);
PrintValues ValuesOf(const IPrintData* data);
SWFExportValues ValuesOf(const ISWFExportPreferences* prefs);

// The spooler command of the print styles ("lp" unless changed); empty without a host.
PMString SpoolerCommand();

} // namespace kx
