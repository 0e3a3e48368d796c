// A running host with the plug-ins of the build loaded, a temporary folder, and KestrixIO's
// service reached as the other plug-ins reach it: CreateObject(0x7C26D, 0x7C26D).
#pragma once

#include "CmdUtils.h"
#include "CreateObject.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IKxIOInputOutput.h"
#include "ILayerList.h"
#include "ISpreadList.h"
#include "ITextFrameData.h"
#include "InterfacePtr.h"
#include "Utils.h"
#include "WideString.h"
#include "base/TempFolder.h"
#include "objectmodel/Host.h"
#include "render/RenderFixture.h"
#include "ui/AlertCenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kxio::test
{

// The folder comes from the environment at run time. When the variable is unset the host gets no
// plug-in folder from here, and the check in SetUp reports the missing service.
inline kx::HostOptions PlugInsOfTheBuild()
{
    kx::HostOptions options;
    if (const char* plugins = std::getenv("KX_PLUGINS_DIR"))
        options.plugInFolders.emplace_back(plugins);
    return options;
}

using kx::test::Exists;
using kx::test::ReadFile;
using kx::test::RunTool;

// "width height" of a JPEG as djpeg decodes it; empty when it cannot.
inline std::string JpegSize(const std::string& path)
{
    std::string header;
    // The exit status of the pipe is that of head, so a djpeg failure is noticed by the missing P6
    // header instead. P6 is the colour format; a greyscale JPEG decodes to P5 and yields an empty
    // string as well.
    if (RunTool("djpeg -pnm '" + path + "' | head -c 20", &header) != 0 ||
        header.rfind("P6\n", 0) != 0)
        return "";
    // The size is the second line of the header: from "P6\n100 200\n255\n" the text between offset
    // 3 and the next line break is "100 200".
    const std::size_t end = header.find('\n', 3);
    return header.substr(3, end - 3);
}

// The value after "key" in pdfinfo's listing of the file.
inline std::string PdfInfo(const std::string& pdf, const std::string& key)
{
    std::string listing;
    if (RunTool("pdfinfo '" + pdf + "'", &listing) != 0)
        return "";
    // The leading line break ties the key to the start of a line, so it is not found inside
    // another value. The key must include its colon, because the value is read from right after
    // it: "Pages:" on a line "Pages:    3" gives "3".
    const std::size_t at = listing.find("\n" + key);
    if (at == std::string::npos)
        return "";
    std::size_t start = at + key.size() + 1;
    while (start < listing.size() && listing[start] == ' ')
        ++start;
    return listing.substr(start, listing.find('\n', start) - start);
}

// Makes a folder the working folder for its lifetime, where relative paths would land.
class ScopedWorkingFolder
{
public:
    // The old folder is saved in the initializer, before the body changes it. The working folder
    // belongs to the whole process, so relative paths elsewhere are affected too while the object
    // lives.
    explicit ScopedWorkingFolder(const std::filesystem::path& folder)
        : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~ScopedWorkingFolder() { std::filesystem::current_path(m_previous); }
    // A copy would restore the old folder a second time, at the end of its own lifetime.
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

// Base of the export tests: it starts a host, makes documents with known text and closes them
// again. A derived fixture that overrides SetUp or TearDown has to call the one here.
class KxIOFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Alerts are recorded outside the fixture, so those of an earlier test would otherwise be
        // taken for this one's.
        kx::ClearRecordedAlerts();
        ASSERT_NE(Service(), nullptr)
            << "KestrixIO.pln is not in " << std::getenv("KX_PLUGINS_DIR");
    }
    void TearDown() override
    {
        // A test may have closed a document itself, so only those still open are closed. This runs
        // while m_host is alive, since members are destroyed after TearDown.
        for (const UIDRef& document : m_documents)
            if (IsOpen(document))
                Utils<IDocumentCommands>()->Close(document);
    }

    // A new service object, as a caller makes it for one use.
    static InterfacePtr<IKxIOInputOutput> Service()
    {
        return InterfacePtr<IKxIOInputOutput>(
            CreateObject2<IKxIOInputOutput>(kKxIOInputOutputBoss));
    }

    // A document of `pages` pages of width x height; page n holds a text frame "Page n".
    UIDRef NewDocument(int32 pages, PMReal width = 600, PMReal height = 800,
                       int32 pagesPerSpread = 1)
    {
        const PMRect size(0, 0, width, height);
        UIDRef document;
        EXPECT_EQ(Utils<IDocumentCommands>()->New(document, pagesPerSpread, &size), kSuccess);
        // Noted before pages and text are added, so TearDown closes the document even when a later
        // step fails.
        m_documents.push_back(document);
        InterfacePtr<IPageList> pageList(document, UseDefaultIID());
        // Fills up from however many pages the new document already has. The text follows only
        // when all pages exist, because it looks each page up by number.
        while (pageList->GetPageCount() < pages)
            EXPECT_EQ(AddPage(document), kSuccess);
        for (int32 n = 1; n <= pages; ++n)
            WriteOnPage(document, n, "Page " + std::to_string(n));
        return document;
    }

    static ErrorCode AddPage(const UIDRef& document)
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
        InterfacePtr<INewSpreadCmdData> data(command, UseDefaultIID());
        data->Set(document.GetDataBase(), 1, -1, 1);
        return CmdUtils::ProcessCommand(command);
    }

    // Page numbers start at 1, the host's index at 0: page 1 is index 0. The number is not checked
    // against the page count.
    static UIDRef PageRef(const UIDRef& document, int32 number)
    {
        InterfacePtr<IPageList> pageList(document, UseDefaultIID());
        return UIDRef(document.GetDataBase(), pageList->GetNthPageUID(number - 1));
    }

    // The page's rectangle in pasteboard coordinates.
    static PMRect PageOnPasteboard(const UIDRef& page)
    {
        InterfacePtr<IGeometry> geometry(page, UseDefaultIID());
        return geometry->GetPathBoundingBox(InnerToPasteboardMatrix(geometry));
    }

    // The spread holds its own object for each document layer; the one for the first layer serves
    // as the parent of new frames on the page.
    static UIDRef SpreadLayerOfPage(const UIDRef& page)
    {
        InterfacePtr<IHierarchy> hierarchy(page, UseDefaultIID());
        InterfacePtr<ISpread> spread(page.GetDataBase(), hierarchy->GetSpreadUID(),
                                     UseDefaultIID());
        InterfacePtr<IDocument> document(page.GetDataBase(), page.GetDataBase()->GetRootUID(),
                                         UseDefaultIID());
        InterfacePtr<ILayerList> layers(document, UseDefaultIID());
        InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
        InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
        return ::GetUIDRef(spreadLayer);
    }

    // The frame is 300 x 100, set in by 36 from the page's top left corner; the JPEG tests rely on
    // these figures. On a page 300 wide it reaches 36 past the right edge. The answer is the
    // frame, for tests that export it as an item.
    static UIDRef WriteOnPage(const UIDRef& document, int32 number, const std::string& text)
    {
        const UIDRef page = PageRef(document, number);
        const PMRect onPage = PageOnPasteboard(page);
        const PMRect bounds(onPage.Left() + 36, onPage.Top() + 36, onPage.Left() + 336,
                            onPage.Top() + 136);
        return Utils<ITextUtils>()->CreateTextFrame(SpreadLayerOfPage(page), bounds,
                                                    WideString(text.c_str()));
    }

    // The host answers a file handler for open documents only.
    static bool IsOpen(const UIDRef& document)
    {
        InterfacePtr<IDocFileHandler> handler(
            Utils<IDocumentUtils>()->QueryDocFileHandler(document));
        return handler != nullptr;
    }

    // The pointer holds the interface only as long as it lives, so a .get() on the temporary is
    // good for the one call it is passed to.
    static InterfacePtr<IDocument> DocumentOf(const UIDRef& document)
    {
        return InterfacePtr<IDocument>(document, UseDefaultIID());
    }

    // The names of the files in the folder that end with the extension, in order.
    static std::vector<std::string> FilesWithExtension(const std::filesystem::path& folder,
                                                       const char* extension)
    {
        // The extension is compared exactly and with its dot, as in ".jpg". Subfolders are not
        // searched, and the names are sorted because a directory is listed in no particular order.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == extension)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The same place in two types: File for the standard library and the tools, Path for calls to
    // the service.
    std::string File(const std::string& name) const { return m_folder.file(name); }
    PMString Path(const std::string& name) const { return PMString(m_folder.file(name).c_str()); }
    PMString LogPath() const { return Path("log.txt"); }
    std::string Log() const { return ReadFile(m_folder.file("log.txt")); }

    // Declared first, so the host is running before the other members exist and is destroyed after
    // them.
    kx::Host m_host{PlugInsOfTheBuild()};
    TempFolder m_folder;
    std::vector<UIDRef> m_documents;
};

} // namespace kxio::test
