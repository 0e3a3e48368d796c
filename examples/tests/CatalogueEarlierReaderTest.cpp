// Documents and item designs saved now read as the version before (commit 71d83973) reads them:
// a shop whose machines are updated one at a time hands them to one not yet updated, or rolls
// one back. That version refuses a document or places no design where a stream of the suite's
// holds other bytes than it reads (a stream longer than it reads is damaged to it), or where an
// object is of a class it does not install; a stream of an implementation it does not know it
// passes over and keeps as it finds it. So each stream it knows keeps the form it reads, and what
// a later version adds goes in a stream of its own (Quillmark/README.md, "Documents of other
// versions").
//
// Its rules for the suite's streams are copied below (EarlierRules, as its ReadWrite methods read
// them). The files are the demo's catalogue and a catalogue of cards whose inline designs placed
// items beside them (design-item lists, barcodes, pictures, data tags, merge digests, merged
// values), saved by today's pagehost, the item designs it exported and a snippet of the built
// cards' items. The host's streams, which the rules do not read, are checked on a catalogue that
// version saved: saved again here, it keeps each stream as that version wrote it.
#include "CatalogueBuildFixture.h"

#include "HostIDs.h"
#include "objectmodel/Host.h"
#include "KXSQLID.h"
#include "KxBarsMainID.h"
#include "KxMainID.h"
#include "StreamUtil.h"
#include "scripting/Snippet.h"
#include "text/StoryModel.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>

using namespace catalogue::test;
namespace fs = std::filesystem;

namespace
{

// How 71d83973 reads one stream: true when it reads it as one of the forms it knows.
using EarlierRule = std::function<bool(IPMStream&)>;

bool Strings(IPMStream& s, int count)
{
    for (int i = 0; i < count; ++i)
    {
        PMString text;
        s.XferString(text);
    }
    return true;
}
bool Int64s(IPMStream& s, int count)
{
    for (int i = 0; i < count; ++i)
    {
        int64 value = 0;
        s.XferInt64(value);
    }
    return true;
}
int16 Int16(IPMStream& s)
{
    int16 value = 0;
    s.XferInt16(value);
    return value;
}
int32 Int32(IPMStream& s)
{
    int32 value = 0;
    s.XferInt32(value);
    return value;
}
bool Bool(IPMStream& s)
{
    bool16 value = kFalse;
    s.XferBool(value);
    return value != kFalse;
}

// The label of a build or of a barcode: its text, width, size and visibility.
bool Label(IPMStream& s)
{
    Strings(s, 1);
    Int32(s);
    Int32(s);
    Int16(s);
    return true;
}

// A project's switches of the tags' display and highlight.
bool TwoSwitches(IPMStream& s)
{
    Int16(s);
    Int16(s);
    return true;
}

// The streams of the suite's plug-ins that 71d83973 reads, by implementation, and the versions of
// them it understands.
const std::map<uint32, EarlierRule>& EarlierRules()
{
    static const std::map<uint32, EarlierRule> rules = {
        // The data string.
        {kKXSQLDataPersistImpl.Get(), [](IPMStream& s) { return Int16(s) == 1 && Strings(s, 1); }},
        // The project's tag switches.
        {kKXSQLPrefsImpl.Get(), TwoSwitches},
        // The merge digest, of versions 1 to 5.
        {kKXSQLMergeDigestPersistImpl.Get(),
         [](IPMStream& s)
         {
             const int16 version = Int16(s);
             Bool(s);
             Int64s(s, 2);
             if (version >= 2)
                 Strings(s, Int32(s));
             if (version >= 4)
             {
                 for (int32 tags = Int32(s), t = 0; t < tags && s.GetStreamState() == kStreamStateGood;
                      ++t)
                 {
                     Strings(s, 4);
                     Int32(s);
                     Int64s(s, 1);
                 }
                 Int32(s);
                 Int64s(s, 1);
             }
             return version >= 1 && version <= 5;
         }},
        // The items a design placed beside the item it anchored: version 1 alone, read so
        // whatever version the stream tells.
        {kKXSQLDesignItemsPersistImpl.Get(),
         [](IPMStream& s)
         {
             const int16 version = Int16(s);
             for (int32 count = Int32(s), i = 0; i < count && s.GetStreamState() == kStreamStateGood;
                  ++i)
                 Int32(s);
             Int32(s);
             return version == 1;
         }},
        // The value a merge gave a barcode or picture.
        {kKXSQLMergedValuePersistImpl.Get(),
         [](IPMStream& s)
         {
             const int16 version = Int16(s);
             if (Bool(s))
                 Strings(s, 3);
             return version == 1;
         }},
        // The merge digest of this version's form.
        {kKXSQLMergeDigestOfThisFormPersistImpl.Get(),
         [](IPMStream& s)
         {
             const int16 version = Int16(s);
             Bool(s);
             return Int64s(s, 4) && version == 1;
         }},
        {kKestrixLblDataImpl.Get(), Label},
        {kKxMainPrefsImpl.Get(), TwoSwitches},
        {kKxBarsLblDataImpl.Get(), Label},
    };
    return rules;
}

// The data tag of a text run, as 71d83973 reads it.
bool EarlierDataTag(IPMStream& s)
{
    Int32(s);
    return Strings(s, 4);
}

// The suite's classes that 71d83973 installs which a document can hold: the data tag, an
// attribute of story runs.
const std::set<uint32> kEarlierClasses = {kKXSQLDataTagTextAttrBoss.Get()};

// The suite's identifiers: those of its plug-ins' prefixes; the others are the host's.
bool OfTheHost(uint32 id)
{
    constexpr uint32 kSuitePrefixes[] = {0x7C200, 0x86F00, 0x90200, 0xAFE00, 0xEED00, 0x102C00};
    return std::find(std::begin(kSuitePrefixes), std::end(kSuitePrefixes), id & ~0xFFu) ==
           std::end(kSuitePrefixes);
}

// Whether the bytes are read by the rule to their last byte, as the earlier host requires.
bool ReadWhole(const EarlierRule& rule, const std::vector<uint8>& bytes)
{
    IPMStreamPtr stream(BufferStream::CreateRead(bytes));
    return rule(*stream) && stream->GetStreamState() == kStreamStateGood &&
           stream->GetPosition() == int64(bytes.size());
}

// What an attribute image holds: for each implementation its ID, byte count and bytes.
std::map<uint32, std::vector<uint8>> AttributeParts(const std::vector<uint8>& data)
{
    std::map<uint32, std::vector<uint8>> parts;
    for (std::size_t at = 0; at + 8 <= data.size();)
    {
        const uint32 id = kx::ReadUInt32LE(data, at), size = kx::ReadUInt32LE(data, at + 4);
        at += 8;
        if (size > data.size() - at)
            break;
        parts[id].assign(data.begin() + std::ptrdiff_t(at),
                         data.begin() + std::ptrdiff_t(at + size));
        at += size;
    }
    return parts;
}

std::string Hex(uint32 id)
{
    std::ostringstream text;
    text << "0x" << std::hex << std::uppercase << id;
    return text.str();
}

// One object's UID (none in a snippet), class and streams, as a document or a snippet holds them.
struct SavedObject
{
    uint32 uid;
    uint32 classID;
    std::vector<std::pair<uint32, std::vector<uint8>>> blobs;
};

// What 71d83973 would not read in the objects, each named by `where` and the object; the
// streams it read checked, counted by implementation into `read`.
std::vector<std::string> NotReadByTheEarlierVersion(const std::vector<SavedObject>& objects,
                                                    const std::string& where,
                                                    std::map<uint32, int>& read)
{
    std::vector<std::string> refused;
    const auto name = [&](std::size_t object, uint32 id)
    { return where + ", object " + std::to_string(object) + ": " + Hex(id); };
    for (std::size_t o = 0; o < objects.size(); ++o)
    {
        const SavedObject& object = objects[o];
        if (!OfTheHost(object.classID) && !kEarlierClasses.contains(object.classID))
            refused.push_back(name(o, object.classID) + ", a class it does not install");
        for (const auto& [id, bytes] : object.blobs)
        {
            if (id == kTextStoryImpl.Get())
            {
                kx::StoryData story;
                IPMStreamPtr stream(BufferStream::CreateRead(bytes));
                story.ReadWrite(stream.get());
                for (std::size_t r = 0; r < story.CharRuns().size(); ++r)
                    for (const kx::AttrImage& attribute : story.CharRuns()[r].overrides)
                    {
                        if (OfTheHost(attribute.classID.Get()))
                            continue;
                        if (attribute.classID != kKXSQLDataTagTextAttrBoss)
                        {
                            refused.push_back(name(o, attribute.classID.Get()) +
                                              ", an attribute class it does not install");
                            continue;
                        }
                        for (const auto& [part, data] : AttributeParts(attribute.data))
                            if (part == kKXSQLDataTagTextAttrImpl.Get() && ++read[part] &&
                                !ReadWhole(EarlierDataTag, data))
                                refused.push_back(name(o, part) + ", a data tag");
                    }
                continue;
            }
            if (OfTheHost(id))
                continue;
            const auto rule = EarlierRules().find(id);
            // A stream of an implementation it does not know: passed over and kept.
            if (rule == EarlierRules().end())
                continue;
            ++read[id];
            if (!ReadWhole(rule->second, bytes))
                refused.push_back(name(o, id) + ", a stream it reads otherwise");
        }
    }
    return refused;
}

uint32 Get32(const std::vector<uint8>& bytes, std::size_t& at)
{
    const uint32 value = kx::ReadUInt32LE(bytes, at);
    at += 4;
    return value;
}

// The objects of a document file (magic, version, next UID, root, count; each object's UID,
// class and streams, each an implementation, a byte count and the bytes; a CRC).
std::vector<SavedObject> DocumentObjects(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8> bytes(std::istreambuf_iterator<char>(in), {});
    std::vector<SavedObject> objects;
    if (bytes.size() < 32)
        return objects;
    std::size_t at = 8 + 12;
    const uint32 count = Get32(bytes, at);
    for (uint32 n = 0; n < count && at + 12 <= bytes.size() - 4; ++n)
    {
        const uint32 uid = Get32(bytes, at);
        SavedObject object{uid, Get32(bytes, at), {}};
        for (uint32 blobs = Get32(bytes, at), b = 0; b < blobs && at + 8 <= bytes.size() - 4; ++b)
        {
            const uint32 id = Get32(bytes, at), size = Get32(bytes, at);
            if (size > bytes.size() - 4 - at)
                return {};
            object.blobs.emplace_back(id, std::vector<uint8>(bytes.begin() + std::ptrdiff_t(at),
                                                             bytes.begin() + std::ptrdiff_t(at + size)));
            at += size;
        }
        objects.push_back(std::move(object));
    }
    return objects;
}

// The document file's magic and version, which the earlier version requires as it writes them.
std::vector<uint8> FileHead(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8> head(12);
    in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    head.resize(std::size_t(in.gcount()));
    return head;
}

// What of the objects `earlier` held is not in `saved` as it was: an object of another UID or
// class, or a stream gone or of other bytes. Streams `saved` adds are of implementations that
// version does not install, which it passes over.
std::vector<std::string> NotKeptAsWritten(const std::vector<SavedObject>& earlier,
                                          const std::vector<SavedObject>& saved)
{
    std::vector<std::string> changed;
    if (saved.size() != earlier.size())
        return {std::to_string(saved.size()) + " objects saved of " + std::to_string(earlier.size())};
    for (std::size_t o = 0; o < earlier.size(); ++o)
    {
        const std::string name = "object " + std::to_string(earlier[o].uid) + ": ";
        if (saved[o].uid != earlier[o].uid || saved[o].classID != earlier[o].classID)
        {
            changed.push_back(name + "saved as UID " + std::to_string(saved[o].uid) + ", class " +
                              Hex(saved[o].classID));
            continue;
        }
        const std::map<uint32, std::vector<uint8>> now(saved[o].blobs.begin(), saved[o].blobs.end());
        for (const auto& [id, bytes] : earlier[o].blobs)
            if (const auto kept = now.find(id); kept == now.end() || kept->second != bytes)
                changed.push_back(name + Hex(id) + (kept == now.end() ? " gone" : " written otherwise"));
    }
    return changed;
}

std::vector<SavedObject> SnippetObjects(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8> bytes(std::istreambuf_iterator<char>(in), {});
    std::string error;
    const std::optional<kx::Snippet> snippet = kx::ReadSnippetXML(bytes, error);
    EXPECT_TRUE(snippet) << path << ": " << error;
    std::vector<SavedObject> objects;
    for (const kx::SnippetObject& object : snippet ? snippet->objects : std::vector<kx::SnippetObject>{})
    {
        SavedObject saved{0, object.classID.Get(), {}};
        for (const kx::SnippetBlob& blob : object.blobs)
            saved.blobs.emplace_back(blob.implementation.Get(), blob.bytes);
        objects.push_back(std::move(saved));
    }
    return objects;
}

const std::string kCardsScript =
    std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/nested-design.jsx";

// Opens the document and saves it as another file, running no pass.
constexpr const char* kSaveAsScript = R"(
var doc = app.open(arguments[0]);
doc.save(arguments[1]);
)";

// Exports every page item of the document as a snippet.
constexpr const char* kExportItemsScript = R"(
var doc = app.open(arguments[0]);
doc.exportSnippet(arguments[1], doc.pages[0].allPageItems);
)";

} // namespace

TEST(CatalogueEarlierReader, DocumentsAndDesignsSavedNowAreReadByTheVersionBefore)
{
    // The snippets' reader knows the classes of the host and the suite's plug-ins.
    CatalogueBuild build;
    const kx::Host host{kx::HostOptions{{KX_SUITE_PLUGINS}, build.folder.Path("host")}};
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;

    // Cards whose designs placed items beside them, their designs and a snippet of them.
    CatalogueBuild cards;
    fs::create_directories(cards.folder.Path("designs"));
    fs::create_directories(cards.folder.Path("out"));
    cards.folder.Write("user/Dorvel/Dorvel Kestrix Prefs.xml",
                       SettingsFile({{"DesignPath", cards.folder.Text("designs") + "/"}}));
    const std::string designs = cards.folder.Text("designs") + "/";
    ASSERT_EQ(RunScript(cards.folder, kCardsScript, {"designs", designs}, &said), 0) << said;
    const std::string document = cards.folder.Text("out/cards.indd");
    ASSERT_EQ(RunScript(cards.folder, kCardsScript,
                        {"build", cards.FileBase(), designs + "card-beside.idms", document,
                         cards.folder.Text("out/cards.pdf")},
                        &said),
              0)
        << said;
    cards.folder.Write("export.jsx", kExportItemsScript);
    const std::string placed = cards.folder.Text("out/placed.idms");
    ASSERT_EQ(RunScript(cards.folder, cards.folder.Text("export.jsx"), {document, placed}, &said), 0)
        << said;

    std::map<uint32, int> read;
    std::vector<std::string> refused;
    const auto check = [&](const std::vector<SavedObject>& objects, const std::string& where)
    {
        EXPECT_FALSE(objects.empty()) << where;
        for (std::string& why : NotReadByTheEarlierVersion(objects, where, read))
            refused.push_back(std::move(why));
    };
    check(DocumentObjects(build.Document()), "the demo's catalogue");
    check(DocumentObjects(document), "the cards' catalogue");
    for (const char* design : {"card-beside.idms", "beside.idms", "group.idms"})
        check(SnippetObjects(designs + design), design);
    check(SnippetObjects(Design()), "the demo's item design");
    check(SnippetObjects(placed), "the cards' items");
    EXPECT_EQ(refused, std::vector<std::string>());

    // Every stream of the suite's that the earlier version reads was met and read.
    for (const auto& [id, rule] : EarlierRules())
        EXPECT_GT(read[id], 0) << Hex(id);
    EXPECT_GT(read[kKXSQLDataTagTextAttrImpl.Get()], 0) << "the data tags";
}

// A catalogue the version before saved (samples/earlier-cards: a card whose design placed items
// beside its anchored frame, a barcode and a picture among them), read by the copied rules as
// that version wrote it; opened and saved by today's pagehost, it holds every stream it held,
// byte for byte, the host's too, in a file of the same form. A change of the form of a stream
// that both versions write shows here, where the rules above do not look (the host's streams).
TEST(CatalogueEarlierReader, AFileOfTheVersionBeforeIsSavedInTheFormsItWrote)
{
    const std::string sample =
        std::string(KX_EXAMPLE_TESTS_DIR) + "/samples/earlier-cards/cards.pgdoc";
    const std::vector<SavedObject> earlier = DocumentObjects(sample);
    ASSERT_FALSE(earlier.empty());
    std::map<uint32, int> read;
    EXPECT_EQ(NotReadByTheEarlierVersion(earlier, "the sample", read), std::vector<std::string>());
    EXPECT_GT(read[kKXSQLDesignItemsPersistImpl.Get()], 0);
    EXPECT_GT(read[kKXSQLDataTagTextAttrImpl.Get()], 0);

    kxco::test::TempFolder folder;
    folder.Write("save-as.jsx", kSaveAsScript);
    const std::string saved = folder.Text("saved.pgdoc");
    std::string said;
    ASSERT_EQ(RunScript(folder, folder.Text("save-as.jsx"), {sample, saved}, &said), 0) << said;
    EXPECT_EQ(FileHead(saved), FileHead(sample));
    EXPECT_EQ(NotKeptAsWritten(earlier, DocumentObjects(saved)), std::vector<std::string>());
}
