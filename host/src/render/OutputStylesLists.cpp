// The output styles of the application's preferences: PDF export presets, print styles (with
// the spooler command) and preflight profiles, each read from its preference file at start-up
// and saved after each change.

#include "render/OutputStyles.h"
#include "render/OutputStylesFile.h"

#include "CPMUnknown.h"
#include "Utils.h"
#include "objectmodel/HostModules.h"

#include <array>
#include <utility>
#include <vector>

namespace kx {

namespace {

// Built-in lists; the first entry of each is its default.
struct BuiltInPreset {
    const char* name;
    PDFExportValues values;
};
// PDFExportStyleList adds these in this order, so until a file replaces the list "[High Quality
// Print]" is index 0 and "[Smallest File Size]" index 2.
const std::array<BuiltInPreset, 3> kDefaultPDFPresets = {{
    {"[High Quality Print]", {15, 300, 90}},
    {"[Press Quality]", {15, 0, 0}},
    {"[Smallest File Size]", {14, 100, 30}},
}};
constexpr const char* kDefaultPrintStyle = "[Default]";
constexpr std::array<const char*, 2> kDefaultPreflightProfiles = {"[Basic]", "[Digital Publishing]"};
// Holds until a print styles file has been read or SetSpoolerCommand is called.
constexpr const char* kDefaultSpooler = "lp";

// A list file holds at least its default and no more entries than anyone makes by hand.
constexpr int32 kMaxEntries = 10000;

// For a list whose entries are names alone, so that the profiles can share NamedList, ReadList and
// WriteList with the styles that do carry values.
struct NoValues {};

// A vector rather than a map, because callers address entries by index and the order of adding
// must stay. Names are unique: Put and AddProfile look a name up before appending, and ReadList
// refuses a list that repeats one.
template <class Values>
using NamedList = std::vector<std::pair<PMString, Values>>;

// Linear search; the answer doubles as the test for presence, so callers compare it with 0 before
// using it as an index.
template <class Values>
int32 IndexByName(const NamedList<Values>& entries, const PMString& name)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].first == name)
            return static_cast<int32>(i);
    return -1;
}

// The range is tested on the signed index, before the cast that would turn -1 into a huge
// position. On failure *name is not touched.
template <class Values>
ErrorCode NameAt(const NamedList<Values>& entries, int32 index, PMString* name)
{
    if (index < 0 || index >= static_cast<int32>(entries.size()) || name == nullptr)
        return kFailure;
    *name = entries[static_cast<std::size_t>(index)].first;
    return kSuccess;
}

// Replaces the values of a known name in place, so its index does not move. With the three
// built-in presets, putting "[Press Quality]" rewrites entry 1 and the size stays 3; a new name
// becomes entry 3.
template <class Values>
void Put(NamedList<Values>& entries, const PMString& name, const Values& values)
{
    const int32 index = IndexByName(entries, name);
    if (index >= 0)
        entries[static_cast<std::size_t>(index)].second = values;
    else
        entries.emplace_back(name, values);
}

// The fields of one entry, in file order; the same function reads and writes.
void TransferValues(IPMStream& stream, PDFExportValues& v)
{
    stream.XferInt32(v.version);
    stream.XferInt32(v.imageResolution);
    stream.XferInt32(v.jpegQuality);
}

// The order of these calls is the layout of an entry in the print styles file; changing it would
// read files already written into the wrong fields.
void TransferValues(IPMStream& stream, PrintValues& v)
{
    stream.XferInt32(v.output);
    stream.XferString(v.outputFile);
    stream.XferString(v.printerName);
    stream.XferInt32(v.copies);
}

// Moves nothing, so the list in a profile file is a count followed by the names.
void TransferValues(IPMStream&, NoValues&) {}

// Values read from a file are taken only as the settings objects would keep them.
bool InRange(const PDFExportValues& v)
{
    // A value passes when the function that maps it to an allowed setting gives it back unchanged;
    // anything that would have to be adjusted is refused instead.
    return v.version == PDFVersionOf(v.version) && v.imageResolution == ImageResolutionOf(v.imageResolution)
        && v.jpegQuality == JPEGQualityOf(v.jpegQuality);
}

bool InRange(const PrintValues& v)
{
    return (v.output == IPrintData::kToPrinter || v.output == IPrintData::kToPostScriptFile)
        && v.copies == CopiesOf(v.copies);
}

// Lets ReadList call InRange for each kind of list; a bare name has no values to check.
bool InRange(const NoValues&) { return true; }

// Writes the count, then each name followed by its values, which is the order ReadList expects.
// The entries are not const because the Xfer calls take references that they fill when reading.
template <class Values>
void WriteList(IPMStream& stream, NamedList<Values>& entries)
{
    int32 count = static_cast<int32>(entries.size());
    stream.XferInt32(count);
    for (auto& [name, values] : entries) {
        stream.XferString(name);
        TransferValues(stream, values);
    }
}

// A whole list, or false (entries unchanged) for a count, name or value that a list cannot hold.
template <class Values>
bool ReadList(IPMStream& stream, NamedList<Values>& entries)
{
    int32 count = 0;
    stream.XferInt32(count);
    // The stream state comes first, since a count from a failed read means nothing. The lower
    // bound keeps a list from losing its default, the upper one bounds the loop below: 10000
    // passes, 10001 does not.
    if (stream.GetStreamState() != kStreamStateGood || count < 1 || count > kMaxEntries)
        return false;
    // Entries collect here so that a failure halfway leaves the caller's list whole.
    NamedList<Values> read;
    for (int32 i = 0; i < count; ++i) {
        PMString name;
        Values values{};
        stream.XferString(name);
        TransferValues(stream, values);
        // One bad entry refuses the whole list. The name is looked up among the entries read so
        // far, so the second of two equal names fails; at the full 10000 entries that is about 50
        // million comparisons.
        if (stream.GetStreamState() != kStreamStateGood || name.empty() || IndexByName(read, name) >= 0 || !InRange(values))
            return false;
        read.emplace_back(std::move(name), values);
    }
    entries = std::move(read);
    return true;
}

// Keeps the presets in memory as name and values, and builds a settings object only when a style
// is queried. Both AddStyle forms end in Add, the one place that changes the list after
// construction.
class PDFExportStyleList : public CPMUnknown<IPDFExportStyleListMgr> {
public:
    explicit PDFExportStyleList(IPMUnknown* boss)
        : CPMUnknown(boss), m_file(OutputStylesFile::Kind::kPDFExportPresets, "PDF Export Presets.prefs", "PDF export presets")
    {
        // The built-in presets go in before Load, whose result can then be ignored: without a
        // usable file ReadList has not changed m_styles and they remain.
        for (const BuiltInPreset& preset : kDefaultPDFPresets)
            m_styles.emplace_back(preset.name, preset.values);
        m_file.Load([this](IPMStream& stream) { return ReadList(stream, m_styles); });
    }
    int32 GetNumStyles() const override { return static_cast<int32>(m_styles.size()); }
    ErrorCode GetNthStyleName(int32 index, PMString* name) const override { return NameAt(m_styles, index, name); }
    int32 GetStyleIndexByName(const PMString& name) const override { return IndexByName(m_styles, name); }
    IPDFExportPrefs* QueryNthStyle(int32 index) const override
    {
        if (index < 0 || index >= GetNumStyles())
            return nullptr;
        return NewPDFExportSettings(m_styles[static_cast<std::size_t>(index)].second);
    }
    ErrorCode AddStyle(const PMString& name, int32 pdfVersion) override
    {
        // Only the version comes from the caller, after PDFVersionOf; the other values keep the
        // defaults of PDFExportValues.
        PDFExportValues values;
        values.version = PDFVersionOf(pdfVersion);
        return Add(name, values);
    }
    ErrorCode AddStyle(const PMString& name, const IPDFExportPrefs* settings) override
    {
        return settings != nullptr ? Add(name, ValuesOf(settings)) : kFailure;
    }

private:
    // An empty name is refused here because ReadList would later reject the entire saved file for
    // it. An existing name is overwritten, which also counts as success.
    ErrorCode Add(const PMString& name, const PDFExportValues& values)
    {
        if (name.empty())
            return kFailure;
        Put(m_styles, name, values);
        // A preference folder that cannot be written keeps the change for this session (logged).
        m_file.Save([this](IPMStream& stream) { WriteList(stream, m_styles); });
        return kSuccess;
    }

    NamedList<PDFExportValues> m_styles;
    OutputStylesFile m_file;
};

// Keeps the print styles and the spooler command together, since they share one file and any
// change to either rewrites both.
class PrintStyleList : public CPMUnknown<IPrintStyleListMgr> {
public:
    explicit PrintStyleList(IPMUnknown* boss)
        : CPMUnknown(boss), m_file(OutputStylesFile::Kind::kPrintStyles, "Print Styles.prefs", "print styles")
    {
        m_styles.emplace_back(kDefaultPrintStyle, PrintValues{});
        // The command precedes the list in the file, so it must be read first, but it is kept only
        // once the list has passed. A refused list thus leaves both the default command and the
        // built-in style.
        m_file.Load([this](IPMStream& stream) {
            PMString spooler;
            stream.XferString(spooler);
            if (!ReadList(stream, m_styles))
                return false;
            m_spooler = spooler;
            return true;
        });
    }
    int32 GetNumStyles() const override { return static_cast<int32>(m_styles.size()); }
    ErrorCode GetNthStyleName(int32 index, PMString* name) const override { return NameAt(m_styles, index, name); }
    int32 GetStyleIndexByName(const PMString& name) const override { return IndexByName(m_styles, name); }
    // Styles are not database objects, so the reference has no database and its UID is the index
    // plus one: index 0 gives UID 1, leaving 0 for no style. References stay good while the list
    // lives, because after construction entries are only replaced in place or appended.
    UIDRef GetNthStyleRef(int32 index) const override
    {
        if (index < 0 || index >= GetNumStyles())
            return UIDRef();
        return UIDRef(nullptr, UID(static_cast<uint32>(index + 1)));
    }
    IPrintData* QueryStyle(const UIDRef& style) const override
    {
        // Undoes GetNthStyleRef: UID 3 gives index 2, and UID 0 gives -1, which is refused. A
        // reference with a database cannot have come from this list.
        const int32 index = static_cast<int32>(style.GetUID().Get()) - 1;
        if (style.GetDataBase() != nullptr || index < 0 || index >= GetNumStyles())
            return nullptr;
        return NewPrintSettings(m_styles[static_cast<std::size_t>(index)].second);
    }
    ErrorCode AddStyle(const PMString& name, const PMString& printerName) override
    {
        PrintValues values;
        values.printerName = printerName;
        return Add(name, values);
    }
    ErrorCode AddStyle(const PMString& name, const IPrintData* settings) override
    {
        return settings != nullptr ? Add(name, ValuesOf(settings)) : kFailure;
    }
    PMString GetSpoolerCommand() const override { return m_spooler; }
    // Takes the command as given, even when empty, and writes the file at once.
    void SetSpoolerCommand(const PMString& command) override
    {
        m_spooler = command;
        Save();
    }

private:
    ErrorCode Add(const PMString& name, const PrintValues& values)
    {
        if (name.empty())
            return kFailure;
        Put(m_styles, name, values);
        Save();
        return kSuccess;
    }
    // Must write in the order the constructor reads: command first, then the list. The result is
    // dropped, so after a failed write the change still holds for the session.
    void Save()
    {
        m_file.Save([this](IPMStream& stream) {
            stream.XferString(m_spooler);
            WriteList(stream, m_styles);
        });
    }

    NamedList<PrintValues> m_styles;
    PMString m_spooler = kDefaultSpooler;
    OutputStylesFile m_file;
};

// The profiles live in the session workspace's preferences; the facade reads them there.
class PreflightProfiles : public CPMUnknown<IPreflightFacade> {
public:
    explicit PreflightProfiles(IPMUnknown* boss)
        : CPMUnknown(boss), m_file(OutputStylesFile::Kind::kPreflightProfiles, "Preflight Profiles.prefs", "preflight profiles")
    {
        for (const char* name : kDefaultPreflightProfiles)
            m_profiles.emplace_back(name, NoValues{});
        m_file.Load([this](IPMStream& stream) { return ReadList(stream, m_profiles); });
    }
    // Appends to names without clearing what the caller already has in it.
    void GetAllProfiles(K2Vector<PMString>& names) const override
    {
        for (const auto& profile : m_profiles)
            names.push_back(profile.first);
    }
    ErrorCode AddProfile(const PMString& name) override
    {
        if (name.empty())
            return kFailure;
        // A profile has no values to replace, so a known name succeeds without writing the file.
        if (IndexByName(m_profiles, name) >= 0)
            return kSuccess;
        m_profiles.emplace_back(name, NoValues{});
        m_file.Save([this](IPMStream& stream) { WriteList(stream, m_profiles); });
        return kSuccess;
    }

private:
    NamedList<NoValues> m_profiles;
    OutputStylesFile m_file;
};

// On the utilities object: answers the workspace's profiles.
class PreflightFacade : public CPMUnknown<IPreflightFacade> {
public:
    using CPMUnknown::CPMUnknown;
    // Comparing with this keeps the call from recursing without end should the query lead back to
    // this same object. When no other object answers, names is left as it was.
    void GetAllProfiles(K2Vector<PMString>& names) const override
    {
        InterfacePtr<IPreflightFacade> profiles(QuerySessionPreferences<IPreflightFacade>());
        if (profiles != nullptr && profiles.get() != this)
            profiles->GetAllProfiles(names);
    }
    ErrorCode AddProfile(const PMString& name) override
    {
        // The same guard as in GetAllProfiles, but here the caller learns of it through kFailure.
        InterfacePtr<IPreflightFacade> profiles(QuerySessionPreferences<IPreflightFacade>());
        return profiles != nullptr && profiles.get() != this ? profiles->AddProfile(name) : kFailure;
    }
};

const ImplementationFactory kOutputStylesListsFactories[] = {
    MakeFactory<PDFExportStyleList>(kPDFExportStyleListImpl),
    MakeFactory<PrintStyleList>(kPrintStyleListImpl),
    MakeFactory<PreflightProfiles>(kPreflightProfileListImpl),
    MakeFactory<PreflightFacade>(kPreflightFacadeImpl),
};

// IID_IPREFLIGHTFACADE is added to two bosses with different implementations: the workspace gets
// the object that owns the profiles, the utilities boss the one that forwards to it.
constexpr InterfaceEntry kOutputStylesListsWorkspaceAddIns[] = {
    {IID_IPDFEXPORTSTYLELIST, kPDFExportStyleListImpl},
    {IID_IPRINTSTYLELIST, kPrintStyleListImpl},
    {IID_IPREFLIGHTFACADE, kPreflightProfileListImpl},
};
constexpr InterfaceEntry kOutputStylesListsUtilsAddIns[] = {{IID_IPREFLIGHTFACADE, kPreflightFacadeImpl}};

constexpr AddInDescription kOutputStylesListsAddIns[] = {{kWorkspaceBoss, kOutputStylesListsWorkspaceAddIns}, {kUtilsBoss, kOutputStylesListsUtilsAddIns}};

// The middle list is empty because this module declares no classes of its own and only adds
// interfaces to existing ones.
const HostModuleRegistration outputStylesListsRegistration{{kOutputStylesListsFactories, {}, kOutputStylesListsAddIns}};

} // namespace

} // namespace kx
