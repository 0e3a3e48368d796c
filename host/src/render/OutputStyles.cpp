// The settings objects of the output styles and commands: PDF export, print and SWF export
// settings, on their own (a style's) or on a boss (a command's, the workspace's).

#include "render/OutputStyles.h"

#include "CPMUnknown.h"
#include "Utils.h"
#include "objectmodel/HostModules.h"
#include "text/LooseObject.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace kx {

namespace {

// The listed SWF screen sizes, by fit-to index.
constexpr std::array<std::pair<int32, int32>, ISWFExportPreferences::kNumFitToSizes> kSWFFitToSizes = {{
    {1280, 800}, // 0 "1280 x 800 (Full Screen)"
    {1240, 620}, // 1
    {1024, 768}, // 2 "1024 x 768 (Full Screen)"
    {984, 588},  // 3
    {800, 600},  // 4 "800 x 600 (Full Screen)"
    {760, 420},  // 5
    {640, 480},  // 6 "640 x 480 (Full Screen)"
}};

// A settings object of its own (not part of a boss), reference-counted, deleted at zero.
template <class I, class Values>
class StandaloneSettings : public LooseObject<I> {
public:
    // The values are taken as given: the range functions such as CopiesOf run in the setters only,
    // so a caller passes values that are already in range.
    explicit StandaloneSettings(Values values) : m_values(std::move(values)) {}

protected:
    // Protected, because the accessors sit in a template derived from this class and reach the
    // member through `this->m_values`.
    Values m_values;
};

// The accessors are written once for both kinds of storage. `Base` has to supply the interface, a
// protected `m_values` of type PDFExportValues and the constructors inherited here. The setters
// bring a value into its range before storing it, so the getters can return the member as it is.
template <class Base>
class PDFExportPrefsOf : public Base {
public:
    using Base::Base;
    int32 GetPDFVersion() const override { return this->m_values.version; }
    void SetPDFVersion(int32 version) override { this->m_values.version = PDFVersionOf(version); }
    int32 GetImageResolution() const override { return this->m_values.imageResolution; }
    void SetImageResolution(int32 pixelsPerInch) override { this->m_values.imageResolution = ImageResolutionOf(pixelsPerInch); }
    int32 GetJPEGQuality() const override { return this->m_values.jpegQuality; }
    void SetJPEGQuality(int32 quality) override { this->m_values.jpegQuality = JPEGQualityOf(quality); }
    // Goes through the getters of `from`, so the source may be of either storage kind. ValuesOf
    // returns a complete new set before the assignment, which makes copying an object onto itself
    // harmless; null leaves the values as they were.
    void CopyPrefs(const IPDFExportPrefs* from) override
    {
        if (from != nullptr)
            this->m_values = ValuesOf(from);
    }
};

// Same arrangement as PDFExportPrefsOf, over PrintValues. Only the number of copies is limited to
// a range; the output kind, file and printer name are stored unchecked.
template <class Base>
class PrintDataOf : public Base {
public:
    using Base::Base;
    int32 GetOutput() const override { return this->m_values.output; }
    void SetOutput(int32 output) override { this->m_values.output = output; }
    PMString GetOutputFile() const override { return this->m_values.outputFile; }
    void SetOutputFile(const PMString& path) override { this->m_values.outputFile = path; }
    PMString GetPrinterName() const override { return this->m_values.printerName; }
    void SetPrinterName(const PMString& printer) override { this->m_values.printerName = printer; }
    int32 GetCopies() const override { return this->m_values.copies; }
    void SetCopies(int32 copies) override { this->m_values.copies = CopiesOf(copies); }
    void CopyData(const IPrintData* from) override
    {
        if (from != nullptr)
            this->m_values = ValuesOf(from);
    }
};

// Same arrangement again, over SWFExportValues. None of these setters checks a range, so whoever
// uses the values must handle unexpected ones.
template <class Base>
class SWFExportPrefsOf : public Base {
public:
    using Base::Base;
    // The five values are replaced together whatever `kind` is, so those that the kind does not
    // use are kept too. A `fitToIndex` outside the list is stored as well; it is SWFFitToSize that
    // answers false for it.
    void SetSizeOptions(int32 kind, int32 fitToIndex, int32 width, int32 height, PMReal scalePercent) override
    {
        auto& v = this->m_values;
        v.sizeKind = kind, v.fitToIndex = fitToIndex, v.width = width, v.height = height, v.scalePercent = scalePercent;
    }
    // Each pointer may be null on its own, so a caller can ask for just the values it needs.
    void GetSizeOptions(int32* kind, int32* fitToIndex, int32* width, int32* height, PMReal* scalePercent) const override
    {
        const auto& v = this->m_values;
        if (kind)
            *kind = v.sizeKind;
        if (fitToIndex)
            *fitToIndex = v.fitToIndex;
        if (width)
            *width = v.width;
        if (height)
            *height = v.height;
        if (scalePercent)
            *scalePercent = v.scalePercent;
    }
    void SetPageOptions(int16 facingPages, int16 option2, int16 option3, PMReal frameRate) override
    {
        auto& v = this->m_values;
        v.facingPages = facingPages, v.option2 = option2, v.option3 = option3, v.frameRate = frameRate;
    }
    void GetPageOptions(int16* facingPages, int16* option2, int16* option3, PMReal* frameRate) const override
    {
        const auto& v = this->m_values;
        if (facingPages)
            *facingPages = v.facingPages;
        if (option2)
            *option2 = v.option2;
        if (option3)
            *option3 = v.option3;
        if (frameRate)
            *frameRate = v.frameRate;
    }
    int16 GetFacingPages() const override { return this->m_values.facingPages; }
    PMReal GetFrameRate() const override { return this->m_values.frameRate; }
    void SetFurtherOption(int32 value) override { this->m_values.furtherOption = value; }
    int32 GetFurtherOption() const override { return this->m_values.furtherOption; }
    void CopyPrefs(const ISWFExportPreferences* from) override
    {
        if (from != nullptr)
            this->m_values = ValuesOf(from);
    }
};

// Implementations on bosses keep their values in the same member as the standalone ones.
template <class I, class Values>
class BossSettings : public CPMUnknown<I> {
public:
    using CPMUnknown<I>::CPMUnknown;

protected:
    // Starts with the defaults of the Values struct, since a boss implementation is made by its
    // factory without any values; the standalone objects get theirs in the constructor.
    Values m_values;
};

using PDFExportPreset = PDFExportPrefsOf<StandaloneSettings<IPDFExportPrefs, PDFExportValues>>;
using PrintStyle = PrintDataOf<StandaloneSettings<IPrintData, PrintValues>>;
using PDFExportPrefsImpl = PDFExportPrefsOf<BossSettings<IPDFExportPrefs, PDFExportValues>>;
using PrintDataImpl = PrintDataOf<BossSettings<IPrintData, PrintValues>>;
using SWFExportPrefsImpl = SWFExportPrefsOf<BossSettings<ISWFExportPreferences, SWFExportValues>>;

// An implementation needs its factory here before an id in the tables below can lead to an object.
// kPDFExportPrefsImpl has a factory but is not listed by the class or the add-in below.
const ImplementationFactory kOutputStylesFactories[] = {
    MakeFactory<PDFExportPrefsImpl>(kPDFExportPrefsImpl),
    MakeFactory<PrintDataImpl>(kPrintDataImpl),
    MakeFactory<SWFExportPrefsImpl>(kSWFExportPrefsImpl),
};

// The SWF settings are added to the workspace boss, which is defined elsewhere, whereas the print
// data get a boss of their own in kOutputStylesClasses.
constexpr InterfaceEntry kOutputStylesWorkspaceAddIns[] = {
    {IID_ISWFEXPORTPREFS, kSWFExportPrefsImpl},
};

constexpr InterfaceEntry kPrintDataInterfaces[] = {{IID_IPRINTDATA, kPrintDataImpl}};
constexpr ClassDescription kOutputStylesClasses[] = {
    {kPrintDataBoss, kInvalidClass, kPrintDataInterfaces, "kPrintDataBoss"},
};

constexpr AddInDescription kOutputStylesAddIns[] = {{kWorkspaceBoss, kOutputStylesWorkspaceAddIns}};

// Registers the tables from its constructor while static objects are initialized. It has to stay
// below them: within one source file such objects are initialized in order of definition.
const HostModuleRegistration outputStylesRegistration{{kOutputStylesFactories, kOutputStylesClasses, kOutputStylesAddIns}};

} // namespace

// Both pointers must be valid for an index in the list, as they are written without a test. Index
// 2 gives 1024 and 768; index 7 or -1 returns false and leaves the caller's variables untouched.
bool SWFFitToSize(int32 index, int32* width, int32* height)
{
    if (index < 0 || index >= ISWFExportPreferences::kNumFitToSizes)
        return false;
    *width = kSWFFitToSizes[static_cast<std::size_t>(index)].first;
    *height = kSWFFitToSizes[static_cast<std::size_t>(index)].second;
    return true;
}

// Two results are possible: 13 and 14 give 14, while 15, 16 and anything higher give 15.
int32 PDFVersionOf(int32 version) { return version <= 14 ? 14 : 15; }

int32 ImageResolutionOf(int32 pixelsPerInch)
{
    // Zero means the images' own resolution and must not reach the clamp, which would raise it to
    // the minimum and switch downsampling on. Negative values count as zero; a small positive
    // value does become the minimum.
    if (pixelsPerInch <= 0)
        return 0;
    return std::clamp(pixelsPerInch, IPDFExportPrefs::kMinImageResolution, IPDFExportPrefs::kMaxImageResolution);
}

// -5 becomes 0, which turns JPEG compression off instead of choosing the lowest quality; 130
// becomes 100.
int32 JPEGQualityOf(int32 quality) { return std::clamp(quality, 0, 100); }

// At least one copy: 0 and negative numbers become 1.
int32 CopiesOf(int32 copies) { return std::clamp(copies, 1, IPrintData::kMaxCopies); }

IPDFExportPrefs* NewPDFExportSettings(const PDFExportValues& values) { return new PDFExportPreset(values); }

IPrintData* NewPrintSettings(const PrintValues& values) { return new PrintStyle(values); }

// Null yields the defaults of PDFExportValues, so the result can be used without a check. A new
// field needs a line here as well, or CopyPrefs would silently reset it to its default.
PDFExportValues ValuesOf(const IPDFExportPrefs* prefs)
{
    PDFExportValues values;
    if (prefs != nullptr) {
        values.version = prefs->GetPDFVersion();
        values.imageResolution = prefs->GetImageResolution();
        values.jpegQuality = prefs->GetJPEGQuality();
    }
    return values;
}

PrintValues ValuesOf(const IPrintData* data)
{
    PrintValues values;
    if (data != nullptr) {
        values.output = data->GetOutput();
        values.outputFile = data->GetOutputFile();
        values.printerName = data->GetPrinterName();
        values.copies = data->GetCopies();
    }
    return values;
}

// The getters write straight into the fields, whose types therefore have to match the interface's
// pointer types. As with the other overloads, null gives the defaults.
SWFExportValues ValuesOf(const ISWFExportPreferences* prefs)
{
    SWFExportValues v;
    if (prefs != nullptr) {
        prefs->GetSizeOptions(&v.sizeKind, &v.fitToIndex, &v.width, &v.height, &v.scalePercent);
        prefs->GetPageOptions(&v.facingPages, &v.option2, &v.option3, &v.frameRate);
        v.furtherOption = prefs->GetFurtherOption();
    }
    return v;
}

// The InterfacePtr releases the manager on return, so the command is handed back by value. An
// empty result makes SpoolPostScript fail with no spooler configured.
PMString SpoolerCommand()
{
    InterfacePtr<IPrintStyleListMgr> styles(QuerySessionPreferences<IPrintStyleListMgr>());
    return styles != nullptr ? styles->GetSpoolerCommand() : PMString();
}

} // namespace kx
