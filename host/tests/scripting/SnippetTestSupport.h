/*
 * Creates documents, writes page items to snippet files, imports them into other documents and
 * turns items into text that can be compared across databases. A test makes items on a document's
 * spread layer, exports them to the host's folder and imports the file onto a spread or a whole
 * document. Describe then gives one text for the original and one for the copy. The fixture owns
 * the script host, so documents made in a test body, or as members of a derived fixture, live and
 * close while the host is still there. UIDs have meaning within one document's database, which is
 * why items travel as UIDRef or UIDList.
 */
#pragma once
// Documents, file round trips and item descriptions for the snippet tests.

#include "ScriptTestHost.h"

#include "CmdUtils.h"
#include "CreateObject.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IImportProvider.h"
#include "IK2ServiceRegistry.h"
#include "ILayerList.h"
#include "IPMStream.h"
#include "IPageItems.h"
#include "IPlacedImages.h"
#include "ISession.h"
#include "ISnippetExport.h"
#include "ISpreadList.h"
#include "ISwatchList.h"
#include "StreamUtil.h"
#include "Utils.h"
#include "document/DocumentDataBase.h"
#include "document/DocumentImpls.h"
#include "document/UndoRecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace kx::test {

// A new document, closed when the object goes.
class SnippetDocument {
public:
    SnippetDocument()
    {
        const PMRect size(0, 0, 600, 800);
        // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
        // cannot be used in a constructor.
        EXPECT_EQ(Utils<IDocumentCommands>()->New(m_document, 1, &size), kSuccess);
    }
    ~SnippetDocument()
    {
        // A document that could not be made has no database, and then there is nothing to close.
        if (m_document.GetDataBase() != nullptr)
            Utils<IDocumentCommands>()->Close(m_document);
    }
    // Not copied, since two objects with the same reference would close one document twice.
    SnippetDocument(const SnippetDocument&) = delete;
    SnippetDocument& operator=(const SnippetDocument&) = delete;

    IDataBase* DataBase() const { return m_document.GetDataBase(); }
    UIDRef Spread(int32 index) const
    {
        InterfacePtr<ISpreadList> spreads(m_document, UseDefaultIID());
        return UIDRef(DataBase(), spreads->GetNthSpreadUID(index));
    }
    // The spread layer of the first document layer on spread `index`.
    UIDRef Layer(int32 index) const
    {
        // Page items hang on the spread's own layer object, not on the document layer. The
        // document layer, number 0, is looked up first and serves as the key to its counterpart on
        // the spread.
        InterfacePtr<ISpread> spread(Spread(index), UseDefaultIID());
        InterfacePtr<ILayerList> layers(m_document, UseDefaultIID());
        InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
        InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
        return ::GetUIDRef(spreadLayer);
    }
    ErrorCode AddSpread() const
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
        InterfacePtr<INewSpreadCmdData> data(command, UseDefaultIID());
        // In a new document, which has one spread, the added one is then reached as Spread(1).
        data->Set(DataBase(), 1, -1, 1);
        return CmdUtils::ProcessCommand(command);
    }
    // The members are passed on by UID alone, so they must belong to this document. When the
    // command fails the result is an empty reference, which callers recognise by its null
    // database.
    UIDRef Group(std::initializer_list<UIDRef> members) const
    {
        UIDList items(DataBase());
        for (const UIDRef& member : members)
            items.Append(member.GetUID());
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kGroupCmdBoss));
        InterfacePtr<IGroupCmdData> data(command, UseDefaultIID());
        data->Set(items);
        if (CmdUtils::ProcessCommand(command) != kSuccess)
            return UIDRef();
        return command->GetItemList()->GetRef(0);
    }
    // A set, so that two snapshots compare equal whatever order the database lists its objects in.
    std::set<UID> AllUIDs() const
    {
        const std::vector<UID> uids = DocumentDataBase::Of(DataBase())->UIDs();
        return std::set<UID>(uids.begin(), uids.end());
    }
    // The recorder is one shared instance that keeps documents apart by their database, so undoing
    // here concerns this document.
    bool Undo() const { return UndoRecorder::Instance().Undo(DocumentDataBase::Of(DataBase())); }
    int UndoCount() const { return UndoRecorder::Instance().UndoCount(DocumentDataBase::Of(DataBase())); }

private:
    UIDRef m_document;
};

class SnippetFixture : public ::testing::Test {
protected:
    // The host's provider of snippet files: its test of streams and its preview.
    static InterfacePtr<IK2ServiceProvider> SnippetProvider()
    {
        InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
        for (int32 i = 0; i < registry->GetServiceProviderCount(kImportProviderService); ++i)
        {
            InterfacePtr<IK2ServiceProvider> provider(
                registry->QueryNthServiceProvider(kImportProviderService, i));
            // The service may have several providers, so the snippet one is picked by its class.
            // If none matches, the result is a null pointer, which the caller has to check.
            if (provider != nullptr && ::GetClass(provider.get()) == kSnippetImportProviderBoss)
                return provider;
        }
        return InterfacePtr<IK2ServiceProvider>();
    }
    const std::filesystem::path& Folder() const { return m_host.Folder(); }

    static ErrorCode Export(const UIDList& items, const std::filesystem::path& file)
    {
        InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamWrite(IDFile(file)));
        if (stream == nullptr)
            return kFailure;
        // The result is kept until the stream is closed, so the file is complete on return and is
        // closed after a failed export too.
        const ErrorCode result = Utils<ISnippetExport>()->ExportPageItems(stream, items);
        stream->Close();
        return result;
    }

    // The new top-level items; empty when the import failed (its reason in `error`).
    static UIDList Import(const std::filesystem::path& file, const UIDRef& target, PMString* error = nullptr)
    {
        InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamRead(IDFile(file)));
        InterfacePtr<IDOMElement> element(target, UseDefaultIID());
        // A null element is reported, but the call goes on with it; the import then refuses it
        // with a reason of its own.
        EXPECT_NE(element, nullptr);
        // The error text and the item list describe the last import, so both are fetched here,
        // before another import can replace them.
        Utils<ISnippetImport> import;
        const ErrorCode result = import->ImportToElement(stream, element, kInvalidClass, 0, 0);
        if (error != nullptr)
            *error = import->GetLastErrorMessage();
        return result == kSuccess ? import->GetLastImportedItems() : UIDList();
    }

    // xmllint, an independent XML parser, accepts the file.
    static void ExpectWellFormed(const std::filesystem::path& file)
    {
        // 2>&1 sends xmllint's complaints to the test's output. A program that is not installed
        // also gives a status other than 0 and fails the check.
        const std::string command = "xmllint --noout '" + file.string() + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << file;
    }

    static std::string ReadFile(const std::filesystem::path& file)
    {
        // Binary mode keeps CR and LF as they are, which the tests on line ends and offsets rely
        // on. A file that cannot be opened reads as an empty string.
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Each character adds 6 bits, and a byte leaves as soon as 8 are there. For "TWFu" the values
    // are 19, 22, 5 and 46: after two, group is 19 * 64 + 22 = 1238 with 12 bits, and 1238 >> 4 =
    // 77, "M"; the remaining 4 bits wait for the next character.
    static std::vector<uint8> DecodeBase64(const std::string& text)
    {
        static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::vector<uint8> bytes;
        uint32 group = 0;
        int bits = 0;
        for (char c : text) {
            const std::size_t value = alphabet.find(c);
            // Line breaks and the padding "=" are passed over, so padding needs no case of its
            // own: leftover bits, fewer than 8, are dropped at the end.
            if (value == std::string::npos)
                continue;
            group = group << 6 | uint32(value);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                // The cast keeps the low 8 bits. Bits already written stay in group above them and
                // are shifted out in time.
                bytes.push_back(static_cast<uint8>(group >> bits));
            }
        }
        return bytes;
    }

    static UIDRef WorkspaceRef(IDataBase* dataBase) { return WorkspaceOf(dataBase); }

    // The test image (40 by 30 points) placed in a new graphic frame from `topLeft` to
    // `bottomRight` on `layer`; the frame.
    static UIDRef PlaceImage(const UIDRef& layer, PMPoint topLeft, PMPoint bottomRight)
    {
        URI uri;
        EXPECT_TRUE(Utils<IURIUtils>()->IDFileToURI(IDFile(PMString(ImagePath())), uri));
        InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kImportAndPlaceCmdBoss));
        // One command carries two data interfaces, where to place and what to import; both are set
        // before it is processed.
        InterfacePtr<IPlacementData>(place, UseDefaultIID())->Set(layer, topLeft, bottomRight);
        InterfacePtr<IImportCmdData>(place, UseDefaultIID())->Set(layer.GetDataBase(), uri);
        if (CmdUtils::ProcessCommand(place) != kSuccess)
            return UIDRef();
        return place->GetItemList()->GetRef(0);
    }
    // The picture of the source tree: KX_SOURCE_DIR's, which CTest sets, else the one beside this
    // header (the test program run on its own).
    static std::string ImagePath()
    {
        const char* source = std::getenv("KX_SOURCE_DIR");
        const std::filesystem::path tests =
            source != nullptr ? std::filesystem::path(source) / "host/tests"
                              : std::filesystem::path(__FILE__).parent_path().parent_path();
        return (tests / "document/images/rgb-40x30.png").string();
    }

    static void SetFill(const UIDRef& item, const char* swatchName)
    {
        InterfacePtr<ISwatchList> swatches(WorkspaceOf(item.GetDataBase()), UseDefaultIID());
        InterfacePtr<IGraphicStyleDescriptor> style(item, UseDefaultIID());
        style->SetFillSwatch(swatches->FindSwatch(swatchName).GetUID());
    }

    // The item and its descendants as text: class, bounds, matrix, frame data, fill, children.
    static std::string Describe(const UIDRef& item)
    {
        std::ostringstream out;
        IDataBase* dataBase = item.GetDataBase();
        out << "class " << std::hex << dataBase->GetClass(item.GetUID()).Get() << std::dec;
        if (InterfacePtr<IGeometry> geometry(item, UseDefaultIID()); geometry != nullptr) {
            const PMRect box = geometry->GetPathBoundingBox();
            out << " bounds " << box.Left() << ',' << box.Top() << ',' << box.Right() << ',' << box.Bottom();
        }
        if (InterfacePtr<ITransform> transform(item, UseDefaultIID()); transform != nullptr) {
            const PMMatrix m = transform->GetInnerToParentMatrix();
            out << " matrix " << m.A() << ',' << m.B() << ',' << m.C() << ',' << m.D() << ',' << m.Tx() << ',' << m.Ty();
        }
        if (InterfacePtr<IGraphicFrameData> frame(item, UseDefaultIID()); frame != nullptr) {
            const PMRect content = frame->GetContentBounds();
            out << " frame " << frame->IsGraphicFrame() << frame->IsTextFrame() << " image '"
                << frame->GetImagePath().GetUTF8String() << "' " << content.Right() << 'x' << content.Bottom();
        }
        if (InterfacePtr<IMultiColumnTextFrame> columns(item, UseDefaultIID()); columns != nullptr)
            out << " columns " << columns->GetColumnCount() << " gutter " << columns->GetGutter();
        if (InterfacePtr<IGraphicStyleDescriptor> style(item, UseDefaultIID()); style != nullptr) {
            InterfacePtr<ISwatchData> fill(dataBase, style->GetFillSwatch(), UseDefaultIID());
            out << " fill '" << (fill != nullptr ? fill->GetName().GetUTF8String() : "") << "' weight "
                << style->GetStrokeWeight();
        }
        if (InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID()); hierarchy != nullptr) {
            out << " {";
            for (int32 i = 0; i < hierarchy->GetChildCount(); ++i)
                out << ' ' << Describe(UIDRef(dataBase, hierarchy->GetChildUID(i)));
            out << " }";
        }
        return out.str();
    }

private:
    ScriptTestHost m_host;
};

} // namespace kx::test
