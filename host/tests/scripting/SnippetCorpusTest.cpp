// The snippet import against damaged input: the committed corpus (a sound snippet and damaged
// variants, also the fuzzer's seeds) and every truncation and many byte flips of a fresh
// snippet. Nothing may crash; a refused snippet leaves the document as it was, an accepted one
// leaves sound items under the target.

#include "SnippetTestSupport.h"

#include <cstdlib>
#include <iterator>

namespace kx::test {
namespace {

namespace fs = std::filesystem;

fs::path CorpusFolder()
{
    const char* source = std::getenv("KX_SOURCE_DIR");
    return fs::path(source != nullptr ? source : ".") / "host/tests/scripting/snippet-corpus";
}

class SnippetCorpusTest : public SnippetFixture {
protected:
    // A snippet of a group of two frames and a graphic frame with an image.
    std::string SoundSnippet()
    {
        SnippetDocument source;
        const UIDRef layer = source.Layer(0);
        const UIDRef a = Utils<IPathUtils>()->CreateRectangleSpline(layer, PMRect(10, 10, 60, 40), IPathUtils::kTextFrame);
        const UIDRef b = Utils<IPathUtils>()->CreateOvalSpline(layer, PMRect(70, 10, 90, 40));
        const UIDRef c = PlaceImage(layer, PMPoint(10, 50), PMPoint(60, 90));
        UIDList items(source.Group({a, b}));
        items.Append(c.GetUID());
        const fs::path file = Folder() / "sound.idms";
        EXPECT_EQ(Export(items, file), kSuccess);
        return ReadFile(file);
    }

    // Imports `text`; false when refused. Checks what either outcome leaves behind.
    bool ImportChecked(const std::string& text, const SnippetDocument& target, const std::string& label)
    {
        const fs::path file = Folder() / "case.idms";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        const std::set<UID> before = target.AllUIDs();
        PMString error;
        const UIDList placed = Import(file, target.Layer(0), &error);
        if (placed.IsEmpty()) {
            EXPECT_FALSE(error.empty()) << label;
            EXPECT_EQ(target.AllUIDs(), before) << label;
            return false;
        }
        for (UID uid : placed) {
            InterfacePtr<IHierarchy> item(target.DataBase(), uid, UseDefaultIID());
            EXPECT_NE(item, nullptr) << label;
            if (item != nullptr) {
                EXPECT_EQ(item->GetParentUID(), target.Layer(0).GetUID()) << label;
            }
            EXPECT_FALSE(before.contains(uid)) << label;
        }
        return true;
    }
};

TEST_F(SnippetCorpusTest, CommittedCorpusIsImportedOrRefusedCleanly)
{
    SnippetDocument target;
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(CorpusFolder())) {
        const std::string name = entry.path().filename().string();
        // Files named sound-* are whole snippets; all others are damaged.
        EXPECT_EQ(ImportChecked(ReadFile(entry.path()), target, name), name.starts_with("sound-")) << name;
        ++files;
    }
    EXPECT_GE(files, 4);
}

TEST_F(SnippetCorpusTest, TruncatedAndFlippedSnippetsAreImportedOrRefusedCleanly)
{
    const std::string sound = SoundSnippet();
    SnippetDocument target;
    ASSERT_TRUE(ImportChecked(sound, target, "sound"));
    int refused = 0;
    // Cutting off the closing tag or more always leaves broken XML.
    for (std::size_t length = 0; length + 12 < sound.size(); length += 1 + length / 16)
        EXPECT_FALSE(ImportChecked(sound.substr(0, length), target, "length " + std::to_string(length)));
    for (std::size_t at = 0; at < sound.size(); at += 11) {
        std::string flipped = sound;
        flipped[at] = static_cast<char>(flipped[at] ^ (1u << (at % 7)));
        refused += ImportChecked(flipped, target, "byte " + std::to_string(at)) ? 0 : 1;
    }
    EXPECT_GT(refused, 0);
}

// Writes the committed corpus again: --gtest_also_run_disabled_tests --gtest_filter=*WriteCorpus*
TEST_F(SnippetCorpusTest, DISABLED_WriteCorpus)
{
    const std::string sound = SoundSnippet();
    auto write = [](const char* name, const std::string& text) {
        std::ofstream(CorpusFolder() / name, std::ios::binary | std::ios::trunc) << text;
    };
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = sound;
        return text.replace(text.find(from), from.size(), to);
    };
    write("sound-group-and-image.idms", sound);
    write("truncated-half.idms", sound.substr(0, sound.size() / 2));
    write("uninstalled-class.idms", replaced("Class=\"0x6201\"", "Class=\"0x7777777\""));
    write("item-not-an-object.idms", replaced("<Item Self=\"", "<Item Self=\"9"));
    write("entity-expansion.idms",
        replaced("<Document ", "<!DOCTYPE Document [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>\n<Document "));
}

} // namespace
} // namespace kx::test
