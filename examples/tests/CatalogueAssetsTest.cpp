// The sample catalogue's file base, base setting, barcodes and pictures, checked with the
// connector and with other tools that read what we made.
#include "CatalogueFixture.h"
#include "document/ImageHeader.h"

#include <png.h>

#include <set>

using namespace catalogue::test;

namespace
{

// Only the test that queries the connector needs this fixture; the others use plain TEST.
class CatalogueAssets : public kxco::test::ConnectorTest
{
};

// Weights the first twelve digits 1, 3, 1, 3 and so on from the left, and fills the sum up to the
// next ten. For 400638133393 the sum is 89, so the digit is 1. The outer % 10 turns a 10 into 0
// when the sum already ends in 0. A full thirteen-digit code may be passed, as the last digit is
// not read.
char EAN13CheckDigit(const std::string& twelveDigits)
{
    int sum = 0;
    for (std::size_t i = 0; i < 12; ++i)
        sum += (twelveDigits[i] - '0') * (i % 2 == 0 ? 1 : 3);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

} // namespace

TEST(CatalogueTable, RowsAreCompleteWithUniqueKeysAndMixedScripts)
{
    // The order matters as well as the names, because the tests below take fields by position,
    // such as 2 for the description and 6 for the group.
    EXPECT_EQ(Header(), (std::vector<std::string>{"ID", "Name", "Description", "Price", "EAN",
                                                  "Image", "Group"}));
    const std::vector<Product> products = Products();
    ASSERT_GE(products.size(), 40u);
    std::set<std::string> keys, images, groups;
    bool accented = false, greek = false, cyrillic = false;
    for (const Product& product : products)
    {
        // Has to stop the test on a short line, since fields[6] is read further down.
        ASSERT_EQ(product.fields.size(), 7u) << product.Key();
        for (const std::string& field : product.fields)
        {
            EXPECT_FALSE(field.empty()) << product.Key();
            EXPECT_EQ(field.find_first_of("\r\"\\"), std::string::npos) << product.Key();
        }
        keys.insert(product.Key());
        images.insert(product.Image());
        groups.insert(product.fields[6]);
        // UTF-16 lets each letter be compared as one unit; in UTF-8 these letters take two bytes.
        const std::u16string description = PMString(product.fields[2]).GetUTF16String();
        for (char16_t c : description)
        {
            // The flags gather over all products, so no single description needs all three
            // scripts. An é (U+00E9) sets the first, an α (U+03B1) the second and a ж (U+0436) the
            // third.
            accented |= c >= 0xC0 && c <= 0x17F;
            greek |= c >= 0x370 && c <= 0x3FF;
            cyrillic |= c >= 0x400 && c <= 0x4FF;
        }
    }
    // A set drops duplicates, so equal sizes mean that no key or image name repeats. Two products
    // with one image name would have make-images write one picture over the other.
    EXPECT_EQ(keys.size(), products.size());
    EXPECT_EQ(images.size(), products.size());
    EXPECT_GE(groups.size(), 2u);
    EXPECT_TRUE(accented && greek && cyrillic);
}

TEST(CatalogueTable, EveryEANHasItsCheckDigitAndZbarReadsWhatZintDraws)
{
    kxco::test::TempFolder folder;
    for (const Product& product : Products())
    {
        const std::string& ean = product.EAN();
        // Length and digits are asserted first, because the check digit is computed by position
        // and from '0' without any test of its own.
        ASSERT_EQ(ean.size(), 13u) << product.Key();
        ASSERT_EQ(ean.find_first_not_of("0123456789"), std::string::npos) << product.Key();
        EXPECT_EQ(ean[12], EAN13CheckDigit(ean)) << product.Key();
        // zint refuses a wrong check digit; zbarimg reads the symbol back.
        const std::string png = folder.Text(product.Key() + ".png");
        std::string said;
        ASSERT_EQ(RunTool("zint -b 13 --data=" + ean + " -o " + Quoted(png), &said), 0)
            << product.Key() << ": " << said;
        // (zbarimg tells on standard error that it has no D-Bus.)
        ASSERT_EQ(RunTool("zbarimg -q --raw " + Quoted(png), &said, false), 0) << product.Key();
        // zbarimg ends each symbol it reads with a line break, so the exact match also rules out a
        // second symbol.
        EXPECT_EQ(said, ean + "\n") << product.Key();
    }
}

// Reads each picture twice: its header with the host's reader, then all its pixels with djpeg or
// libpng, which catches a file that is cut off after a good header.
TEST(CataloguePictures, EveryProductHasAPictureThatDecodes)
{
    for (const Product& product : Products())
    {
        const std::string path = std::string(KX_CATALOGUE_IMAGES) + "/" + product.Image();
        // What the host reads when it places the picture.
        std::string refusal;
        const std::optional<kx::ImageHeader> header = kx::ReadImageHeader(path, refusal);
        ASSERT_TRUE(header.has_value()) << path << ": " << refusal;
        // The format comes from the file's content, so this fails for a JPEG stored under a .png
        // name.
        EXPECT_EQ(header->format, product.Image().ends_with(".png") ? kx::ImageFormat::kPNG
                                                                    : kx::ImageFormat::kJPEG);
        EXPECT_EQ(header->pixelWidth, 96);
        EXPECT_EQ(header->pixelHeight, 96);
        if (product.Image().ends_with(".jpg"))
        {
            std::string pnm;
            ASSERT_EQ(RunTool("djpeg -pnm " + Quoted(path), &pnm), 0) << path;
            // djpeg writes a binary PPM: this 13-byte header and then three bytes per pixel, 13 +
            // 27648 = 27661 bytes in all.
            EXPECT_TRUE(pnm.starts_with("P6\n96 96\n255\n")) << path;
            EXPECT_EQ(pnm.size(), std::string("P6\n96 96\n255\n").size() + 96 * 96 * 3) << path;
        }
        else
        {
            // Only .png and .jpg pass here, although make-images also writes .jpeg.
            ASSERT_TRUE(product.Image().ends_with(".png")) << product.Image();
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            // The simplified libpng reader needs the version set before this call, and the format
            // set before the buffer is sized, because PNG_IMAGE_SIZE depends on it.
            ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << path;
            image.format = PNG_FORMAT_RGB;
            std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
            EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
                << path << ": " << image.message;
            EXPECT_EQ(image.width, 96u);
            EXPECT_EQ(image.height, 96u);
            png_image_free(&image);
        }
    }
}

TEST(CatalogueSetting, TheBaseSettingNamesTheFileBaseAndIsSelected)
{
    WideString text;
    ReadUnicodeFileUTF8(PMString(kCatalogueDir + "/Dorvel Kestrix Prefs.xml"), text);
    EXPECT_EQ(DecodeXMLEntities(GetField(text, WideString("SelectedBase"))).GetUTF8String(),
              "Catalogue");
    std::map<std::string, std::string> setting = BaseSetting("Catalogue");
    // The count must be taken before the lookups below: operator[] adds a key that is missing and
    // would change the size.
    EXPECT_EQ(setting.size(), 23u) << "every key of a base setting is written";
    EXPECT_EQ(setting["SelectedConnection"], "File");
    EXPECT_EQ(setting["DataID"], "ID");
    EXPECT_EQ(setting["Password"], "") << "settings files keep no password";
    // The setting holds the path relative to the source folder, hence the prefix.
    EXPECT_TRUE(std::filesystem::is_regular_file(kSourceDir + "/" + setting["FileBase"]));
}

TEST_F(CatalogueAssets, TheConnectorFindsEveryProductByKeyThroughTheBaseSetting)
{
    const std::string settings = SettingsString(BaseSetting("Catalogue"));
    InterfacePtr<IKXCORemote> remote = Remote();
    ASSERT_NE(remote, nullptr);
    WideString columns;
    // 0 means success. The names come back separated by CR, with none after the last.
    EXPECT_EQ(remote->GetColumnList(settings, WideString(), columns), 0);
    EXPECT_EQ(kxco::test::U8(columns), "ID\rName\rDescription\rPrice\rEAN\rImage\rGroup");
    for (const Product& product : Products())
    {
        WideString record;
        EXPECT_EQ(
            remote->GetSpecificRecord(settings, PMString(product.Key()), WideString(), record), 0);
        EXPECT_EQ(kxco::test::U8(record), product.RecordText()) << product.Key();
    }
    // A key that no product has gives an empty record, and the check of the alerts after it shows
    // that neither this lookup nor the earlier ones raised a message.
    WideString none;
    remote->GetSpecificRecord(settings, "KX999", WideString(), none);
    EXPECT_EQ(kxco::test::U8(none), "");
    EXPECT_TRUE(Alerts().empty());
}
