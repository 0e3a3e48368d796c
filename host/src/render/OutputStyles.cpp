// Output styles of the application's preferences (PDF export presets, print styles, preflight
// profiles) and the settings objects of the output commands.

#include "render/OutputStyles.h"

#include "CPMUnknown.h"
#include "Utils.h"
#include "objectmodel/HostModules.h"

#include <array>
#include <atomic>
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

// Built-in presets and styles; the first of each list is its default.
constexpr std::array<std::pair<const char*, int32>, 3> kDefaultPDFPresets = {{
    {"[High Quality Print]", 15},
    {"[Press Quality]", 15},
    {"[Smallest File Size]", 14},
}};
constexpr const char* kDefaultPrintStyle = "[Default]";
constexpr std::array<const char*, 2> kDefaultPreflightProfiles = {"[Basic]", "[Digital Publishing]"};
constexpr const char* kDefaultSpooler = "lp";

// A settings object of its own (not part of a boss), reference-counted, deleted at zero.
template <class I, class Values>
class StandaloneSettings : public I {
public:
    explicit StandaloneSettings(Values values) : m_values(std::move(values)) {}
    IPMUnknown* QueryInterface(PMIID interfaceID) const override
    {
        if (interfaceID != I::kDefaultIID && interfaceID != IID_IUNKNOWN)
            return nullptr;
        AddRef();
        return const_cast<StandaloneSettings*>(this);
    }
    void AddRef() const override { ++m_count; }
    void Release() const override
    {
        if (--m_count == 0)
            delete this;
    }

protected:
    Values m_values;

private:
    mutable std::atomic<int32> m_count{1};
};

template <class Base>
class PDFExportPrefsOf : public Base {
public:
    using Base::Base;
    int32 GetPDFVersion() const override { return this->m_values.version; }
    void SetPDFVersion(int32 version) override { this->m_values.version = version <= 14 ? 14 : 15; }
    void CopyPrefs(const IPDFExportPrefs* from) override
    {
        if (from != nullptr)
            this->m_values = ValuesOf(from);
    }
};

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
    void CopyData(const IPrintData* from) override
    {
        if (from != nullptr)
            this->m_values = ValuesOf(from);
    }
};

template <class Base>
class SWFExportPrefsOf : public Base {
public:
    using Base::Base;
    void SetSizeOptions(int32 kind, int32 fitToIndex, int32 width, int32 height, PMReal scalePercent) override
    {
        auto& v = this->m_values;
        v.sizeKind = kind, v.fitToIndex = fitToIndex, v.width = width, v.height = height, v.scalePercent = scalePercent;
    }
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
    Values m_values;
};

using PDFExportPreset = PDFExportPrefsOf<StandaloneSettings<IPDFExportPrefs, PDFExportValues>>;
using PrintStyle = PrintDataOf<StandaloneSettings<IPrintData, PrintValues>>;
using PDFExportPrefsImpl = PDFExportPrefsOf<BossSettings<IPDFExportPrefs, PDFExportValues>>;
using PrintDataImpl = PrintDataOf<BossSettings<IPrintData, PrintValues>>;
using SWFExportPrefsImpl = SWFExportPrefsOf<BossSettings<ISWFExportPreferences, SWFExportValues>>;

template <class Entry>
int32 IndexByName(const std::vector<std::pair<PMString, Entry>>& entries, const PMString& name)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].first == name)
            return static_cast<int32>(i);
    return -1;
}

template <class Entry>
ErrorCode NameAt(const std::vector<std::pair<PMString, Entry>>& entries, int32 index, PMString* name)
{
    if (index < 0 || index >= static_cast<int32>(entries.size()) || name == nullptr)
        return kFailure;
    *name = entries[static_cast<std::size_t>(index)].first;
    return kSuccess;
}

class PDFExportStyleList : public CPMUnknown<IPDFExportStyleListMgr> {
public:
    explicit PDFExportStyleList(IPMUnknown* boss) : CPMUnknown(boss)
    {
        for (const auto& [name, version] : kDefaultPDFPresets)
            m_styles.emplace_back(name, PDFExportValues{version});
    }
    int32 GetNumStyles() const override { return static_cast<int32>(m_styles.size()); }
    ErrorCode GetNthStyleName(int32 index, PMString* name) const override { return NameAt(m_styles, index, name); }
    int32 GetStyleIndexByName(const PMString& name) const override { return IndexByName(m_styles, name); }
    IPDFExportPrefs* QueryNthStyle(int32 index) const override
    {
        if (index < 0 || index >= GetNumStyles())
            return nullptr;
        return new PDFExportPreset(m_styles[static_cast<std::size_t>(index)].second);
    }
    ErrorCode AddStyle(const PMString& name, int32 pdfVersion) override
    {
        if (name.empty())
            return kFailure;
        const PDFExportValues values{pdfVersion <= 14 ? 14 : 15};
        const int32 index = IndexByName(m_styles, name);
        if (index >= 0)
            m_styles[static_cast<std::size_t>(index)].second = values;
        else
            m_styles.emplace_back(name, values);
        return kSuccess;
    }

private:
    std::vector<std::pair<PMString, PDFExportValues>> m_styles;
};

class PrintStyleList : public CPMUnknown<IPrintStyleListMgr> {
public:
    explicit PrintStyleList(IPMUnknown* boss) : CPMUnknown(boss) { m_styles.emplace_back(kDefaultPrintStyle, PrintValues{}); }
    int32 GetNumStyles() const override { return static_cast<int32>(m_styles.size()); }
    ErrorCode GetNthStyleName(int32 index, PMString* name) const override { return NameAt(m_styles, index, name); }
    int32 GetStyleIndexByName(const PMString& name) const override { return IndexByName(m_styles, name); }
    UIDRef GetNthStyleRef(int32 index) const override
    {
        if (index < 0 || index >= GetNumStyles())
            return UIDRef();
        return UIDRef(nullptr, UID(static_cast<uint32>(index + 1)));
    }
    IPrintData* QueryStyle(const UIDRef& style) const override
    {
        const int32 index = static_cast<int32>(style.GetUID().Get()) - 1;
        if (style.GetDataBase() != nullptr || index < 0 || index >= GetNumStyles())
            return nullptr;
        return new PrintStyle(m_styles[static_cast<std::size_t>(index)].second);
    }
    ErrorCode AddStyle(const PMString& name, const PMString& printerName) override
    {
        if (name.empty())
            return kFailure;
        PrintValues values;
        values.printerName = printerName;
        const int32 index = IndexByName(m_styles, name);
        if (index >= 0)
            m_styles[static_cast<std::size_t>(index)].second = values;
        else
            m_styles.emplace_back(name, values);
        return kSuccess;
    }
    PMString GetSpoolerCommand() const override { return m_spooler; }
    void SetSpoolerCommand(const PMString& command) override { m_spooler = command; }

private:
    std::vector<std::pair<PMString, PrintValues>> m_styles;
    PMString m_spooler = kDefaultSpooler;
};

// The profiles live in the session workspace's preferences; the facade reads them there.
class PreflightProfiles : public CPMUnknown<IPreflightFacade> {
public:
    explicit PreflightProfiles(IPMUnknown* boss) : CPMUnknown(boss)
    {
        for (const char* name : kDefaultPreflightProfiles)
            m_profiles.push_back(name);
    }
    void GetAllProfiles(K2Vector<PMString>& names) const override
    {
        for (const PMString& name : m_profiles)
            names.push_back(name);
    }
    ErrorCode AddProfile(const PMString& name) override
    {
        if (name.empty())
            return kFailure;
        for (const PMString& existing : m_profiles)
            if (existing == name)
                return kSuccess;
        m_profiles.push_back(name);
        return kSuccess;
    }

private:
    std::vector<PMString> m_profiles;
};

// On the utilities object: answers the workspace's profiles.
class PreflightFacade : public CPMUnknown<IPreflightFacade> {
public:
    using CPMUnknown::CPMUnknown;
    void GetAllProfiles(K2Vector<PMString>& names) const override
    {
        InterfacePtr<IPreflightFacade> profiles(QuerySessionPreferences<IPreflightFacade>());
        if (profiles != nullptr && profiles.get() != this)
            profiles->GetAllProfiles(names);
    }
    ErrorCode AddProfile(const PMString& name) override
    {
        InterfacePtr<IPreflightFacade> profiles(QuerySessionPreferences<IPreflightFacade>());
        return profiles != nullptr && profiles.get() != this ? profiles->AddProfile(name) : kFailure;
    }
};

const ImplementationFactory kFactories[] = {
    MakeFactory<PDFExportStyleList>(kPDFExportStyleListImpl),
    MakeFactory<PrintStyleList>(kPrintStyleListImpl),
    MakeFactory<PreflightProfiles>(kPreflightProfileListImpl),
    MakeFactory<PreflightFacade>(kPreflightFacadeImpl),
    MakeFactory<PDFExportPrefsImpl>(kPDFExportPrefsImpl),
    MakeFactory<PrintDataImpl>(kPrintDataImpl),
    MakeFactory<SWFExportPrefsImpl>(kSWFExportPrefsImpl),
};

constexpr InterfaceEntry kWorkspaceAddIns[] = {
    {IID_IPDFEXPORTSTYLELIST, kPDFExportStyleListImpl},
    {IID_IPRINTSTYLELIST, kPrintStyleListImpl},
    {IID_IPREFLIGHTFACADE, kPreflightProfileListImpl},
    {IID_ISWFEXPORTPREFS, kSWFExportPrefsImpl},
};

constexpr InterfaceEntry kPrintDataInterfaces[] = {{IID_IPRINTDATA, kPrintDataImpl}};
constexpr ClassDescription kClasses[] = {
    {kPrintDataBoss, kInvalidClass, kPrintDataInterfaces, "kPrintDataBoss"},
};

constexpr InterfaceEntry kUtilsAddIns[] = {{IID_IPREFLIGHTFACADE, kPreflightFacadeImpl}};

constexpr AddInDescription kAddIns[] = {{kWorkspaceBoss, kWorkspaceAddIns}, {kUtilsBoss, kUtilsAddIns}};

const HostModuleRegistration registration{{kFactories, kClasses, kAddIns}};

} // namespace

bool SWFFitToSize(int32 index, int32* width, int32* height)
{
    if (index < 0 || index >= ISWFExportPreferences::kNumFitToSizes)
        return false;
    *width = kSWFFitToSizes[static_cast<std::size_t>(index)].first;
    *height = kSWFFitToSizes[static_cast<std::size_t>(index)].second;
    return true;
}

PDFExportValues ValuesOf(const IPDFExportPrefs* prefs)
{
    PDFExportValues values;
    if (prefs != nullptr)
        values.version = prefs->GetPDFVersion();
    return values;
}

PrintValues ValuesOf(const IPrintData* data)
{
    PrintValues values;
    if (data != nullptr) {
        values.output = data->GetOutput();
        values.outputFile = data->GetOutputFile();
        values.printerName = data->GetPrinterName();
    }
    return values;
}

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

PMString SpoolerCommand()
{
    InterfacePtr<IPrintStyleListMgr> styles(QuerySessionPreferences<IPrintStyleListMgr>());
    return styles != nullptr ? styles->GetSpoolerCommand() : PMString();
}

} // namespace kx
