// make-design.jsx run by pagehost: the snippet it exports comes back into another document
// with every item's data string, text and barcode intact.
#include "CatalogueFixture.h"

using namespace catalogue::test;

namespace
{

const std::string kPagehost = KX_PAGEHOST;

// Runs a script in pagehost with a user folder of the test; `errors` adds standard error to
// the output. Under the leak checker, fontconfig's configuration (kept for the life of the
// process) is the one leak allowed, as in the host's own tests.
int Pagehost(const kxco::test::TempFolder& folder, const std::string& script,
             const std::string& argument, std::string* output, bool errors = false)
{
    folder.Write("lsan.supp", "leak:libfontconfig\n");
    return RunTool("LSAN_OPTIONS=suppressions=" + Quoted(folder.Text("lsan.supp")) + " " +
                       Quoted(kPagehost) + " --user-folder " + Quoted(folder.Text("user")) +
                       " run " + Quoted(script) + " " + Quoted(argument),
                   output, errors);
}

std::string DataString(const std::string& carried)
{
    std::string text = carried + "***DelPart***";
    for (int i = 0; i < 5; ++i)
        text += "***DelPart***";
    return text;
}

} // namespace

TEST(CatalogueDesign, TheExportedDesignComesBackWithItsLinks)
{
    kxco::test::TempFolder folder;
    const std::string design = folder.Text("product.idms");
    std::string said;
    ASSERT_EQ(Pagehost(folder, kCatalogueDir + "/make-design.jsx", design, &said), 0) << said;
    EXPECT_EQ(said, "design: " + design + " (5 items)\n");

    ASSERT_EQ(Pagehost(folder, std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/reimport-design.jsx",
                       design, &said),
              0)
        << said;
    const std::string text = DataString("kKXSQLDefaultStringKey");
    EXPECT_EQ(said, "GraphicFrame|" + DataString("[Image]") + "|\n" + "TextFrame|" + text +
                        "|[Name]\n" + "TextFrame|" + text + "|[Description]\n" + "TextFrame|" +
                        text + "|[Price] EUR\n" + "SplineItem|" + DataString("[EAN]") +
                        "|EAN-13 400638133007\n");
}

TEST(CatalogueDesign, AnUnwritablePlaceFailsWithItsReasonAndLeavesNoFile)
{
    kxco::test::TempFolder folder;
    const std::string design = folder.Text("missing-folder/product.idms");
    std::string said;
    EXPECT_EQ(Pagehost(folder, kCatalogueDir + "/make-design.jsx", design, &said, true), 1);
    EXPECT_NE(said.find("could not be written"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(design));
}
