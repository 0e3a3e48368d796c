// The snippet utilities (export 0x19502, import 0x19503), the element that snippets are
// imported under (0x1B402) and the import command.

#include "CmdUtils.h"
#include "Command.h"
#include "HostIDs.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "IPMStream.h"
#include "ISnippetExport.h"
#include "ISpreadList.h"
#include "ImplementationFactory.h"
#include "base/FileIdentity.h"
#include "document/DocumentImpls.h"
#include "objectmodel/ClassRegistry.h"
#include "scripting/ScriptEngine.h"
#include "scripting/Snippet.h"
#include "scripting/ScriptingClasses.h"

#include <algorithm>
#include <memory>

namespace kx {

namespace {

// Data of the import command: what to import where, and what became of it.
class ISnippetImportCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISNIPPETIMPORTCMDDATA;
    // Must be called before the command is processed: Do fails without a snippet.
    virtual void Set(std::shared_ptr<const Snippet> snippet, const UIDRef& parent, ClassID itemClass) = 0;
    virtual std::shared_ptr<const Snippet> GetSnippet() const = 0;
    virtual UIDRef GetParent() const = 0;
    virtual ClassID GetItemClass() const = 0;
    // Carries the reason for a failure from the command back to the importer, since the global
    // error code holds no text.
    virtual void SetError(const std::string& error) = 0;
    virtual std::string GetError() const = 0;
};

class SnippetImportCmdData : public CPMUnknown<ISnippetImportCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(std::shared_ptr<const Snippet> snippet, const UIDRef& parent, ClassID itemClass) override
    {
        m_snippet = std::move(snippet), m_parent = parent, m_itemClass = itemClass;
    }
    std::shared_ptr<const Snippet> GetSnippet() const override { return m_snippet; }
    UIDRef GetParent() const override { return m_parent; }
    ClassID GetItemClass() const override { return m_itemClass; }
    void SetError(const std::string& error) override { m_error = error; }
    std::string GetError() const override { return m_error; }

private:
    // Shared with the importer's cache, so a cached snippet is not copied for each import; const
    // because others may hold it.
    std::shared_ptr<const Snippet> m_snippet;
    UIDRef m_parent;
    // When invalid, items of every class are accepted.
    ClassID m_itemClass;
    std::string m_error;
};

// Wraps PlaceSnippet in a command. Input comes from the data interface on the same object, and
// results leave through the command's item list or the data's error text.
class SnippetImportCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override
    {
        InterfacePtr<ISnippetImportCmdData> data(this, UseDefaultIID());
        std::shared_ptr<const Snippet> snippet = data != nullptr ? data->GetSnippet() : nullptr;
        if (snippet == nullptr) {
            // Do returns nothing, so failure is signalled through the global error code.
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        UIDList placed;
        std::string error;
        if (!PlaceSnippet(*snippet, data->GetParent(), data->GetItemClass(), placed, error)) {
            data->SetError(error);
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        // SnippetImport reads the new items from this list after processing.
        SetItemList(placed);
    }
    PMString* CreateName() override { return new PMString("Import Snippet"); }
};

// Spread layers and groups take the items themselves; a spread puts them on its layer of the
// first document layer, a document on its first spread.
class DOMElement : public CPMUnknown<IDOMElement> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetObjectRef() const override { return ::GetUIDRef(this); }
    // Resolves the element to the object that will be the items' direct parent. An empty reference
    // means that this element cannot take items, which the importer reports as an error. Other
    // classes, a document without spreads and a document without layers end that way.
    UIDRef GetImportParent() const override
    {
        const UIDRef self = GetObjectRef();
        IDataBase* dataBase = self.GetDataBase();
        if (dataBase == nullptr)
            return {};
        const ClassID objectClass = dataBase->GetClass(self.GetUID());
        ClassRegistry& registry = TheClassRegistry();
        // Tested first, because these need neither a document layer nor a spread.
        if (registry.IsA(objectClass, kSpreadLayerBoss) || registry.IsA(objectClass, kGroupItemBoss))
            return self;
        InterfacePtr<IDocument> document(QueryDocument(dataBase));
        InterfacePtr<ILayerList> layers(document, UseDefaultIID());
        InterfacePtr<IDocumentLayer> firstLayer(layers != nullptr ? layers->QueryLayer(0) : nullptr);
        InterfacePtr<ISpread> spread;
        if (registry.IsA(objectClass, kSpreadBoss)) {
            spread.reset(static_cast<ISpread*>(self.Instantiate(IID_ISPREAD)));
        } else if (registry.IsA(objectClass, kDocBoss)) {
            InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
            if (spreads != nullptr && spreads->GetSpreadCount() > 0)
                spread.reset(spreads->QueryNthSpread(0));
        }
        // Still null here when the class was neither spread nor document, or when the document has
        // no spread.
        if (spread == nullptr || firstLayer == nullptr)
            return {};
        InterfacePtr<IHierarchy> layer(spread->QueryLayer(firstLayer, 0, kFalse));
        return layer != nullptr ? ::GetUIDRef(layer.get()) : UIDRef();
    }
};

class SnippetExport : public CPMUnknown<ISnippetExport> {
public:
    using CPMUnknown::CPMUnknown;
    // Captures the items, turns them into XML in memory and writes that in pieces. Nothing reaches
    // the stream unless capture and XML both succeed, but a failed write can leave part of the XML
    // in it.
    ErrorCode ExportPageItems(IPMStream* stream, const UIDList& items) override
    {
        if (stream == nullptr || !stream->IsWriting() || stream->GetStreamState() != kStreamStateGood)
            return kFailure;
        std::string error;
        std::optional<Snippet> snippet = CaptureSnippet(items, error);
        if (!snippet)
            return kFailure;
        const std::string xml = WriteSnippetXML(*snippet);
        if (xml.empty())
            return kFailure;
        std::size_t written = 0;
        while (written < xml.size() && stream->GetStreamState() == kStreamStateGood) {
            // Pieces of at most 1 MiB keep the count within int32; 2.5 MiB takes three full
            // transfers. The copy is needed because XferByte takes a writable buffer.
            const int32 chunk = static_cast<int32>(std::min<std::size_t>(xml.size() - written, 1 << 20));
            std::vector<uchar> bytes(xml.begin() + static_cast<std::ptrdiff_t>(written),
                xml.begin() + static_cast<std::ptrdiff_t>(written) + chunk);
            // Advances by what was really transferred, so a short write continues at the next
            // unwritten byte.
            written += static_cast<std::size_t>(stream->XferByte(bytes.data(), chunk));
        }
        return written == xml.size() && stream->GetStreamState() == kStreamStateGood ? kSuccess : kFailure;
    }
};

class SnippetImport : public CPMUnknown<ISnippetImport> {
public:
    using CPMUnknown::CPMUnknown;

    // Clears the results of the previous call first, so the two getters describe the latest import
    // only. The two unnamed numbers are ignored.
    ErrorCode ImportToElement(IPMStream* stream, IDOMElement* target, ClassID itemClass, int32, int32) override
    {
        m_items = UIDList();
        m_error = PMString();
        std::string error;
        const ErrorCode result = Import(stream, target, itemClass, error);
        if (result != kSuccess)
            m_error = PMString(error);
        return result;
    }
    UIDList GetLastImportedItems() const override { return m_items; }
    PMString GetLastErrorMessage() const override { return m_error; }

private:
    // Checks the stream, then the target, before it spends time on parsing; the document is
    // changed only by the command. Every false path leaves a message in `error`.
    ErrorCode Import(IPMStream* stream, IDOMElement* target, ClassID itemClass, std::string& error)
    {
        if (stream == nullptr || !stream->IsReading() || stream->GetStreamState() != kStreamStateGood) {
            error = "the snippet stream cannot be read";
            return kFailure;
        }
        const UIDRef parent = target != nullptr ? target->GetImportParent() : UIDRef();
        if (parent.GetDataBase() == nullptr) {
            error = "the target cannot hold page items";
            return kFailure;
        }
        const std::shared_ptr<const Snippet> snippet = Parsed(stream, error);
        if (snippet == nullptr)
            return kFailure;
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSnippetImportCmdBoss));
        InterfacePtr<ISnippetImportCmdData> data(command, UseDefaultIID());
        if (data == nullptr) {
            error = "the snippet import command is not installed";
            return kFailure;
        }
        // The data object belongs to this command, so input must be set between creating and
        // processing it.
        data->Set(snippet, parent, itemClass);
        if (CmdUtils::ProcessCommand(command) != kSuccess) {
            // The command can fail without a text of its own, for instance when it is stopped
            // before PlaceSnippet runs; then the general message is used.
            error = data->GetError().empty() ? "the snippet could not be imported" : data->GetError();
            return kFailure;
        }
        m_items = *command->GetItemList();
        return kSuccess;
    }

    // The snippet of the stream's rest. A build imports the same item design once per record:
    // what the last import parsed is kept with its bytes, and, for a whole file, with the file's
    // identity; an unchanged file is neither read nor parsed again, the same bytes not parsed.
    static std::shared_ptr<const Snippet> Parsed(IPMStream* stream, std::string& error)
    {
        // Kept per thread, so no lock is needed. The three values describe the same import and
        // must change together.
        thread_local std::vector<uint8> lastBytes;
        thread_local std::optional<FileIdentity> lastFile;
        thread_local std::shared_ptr<const Snippet> lastSnippet;
        // An identity stands for a whole file, so it is used only when reading starts at position
        // 0. From position 100 the snippet would be just the file's rest.
        const std::optional<FileIdentity> file =
            stream->GetPosition() == 0 ? IdentityOfFileStream(stream) : std::nullopt;
        // `file` is tested by itself because two empty optionals compare equal, which would match
        // unrelated streams. On a hit the stream is left unread.
        if (lastSnippet != nullptr && file && file == lastFile)
            return lastSnippet;
        std::vector<uint8> bytes;
        if (!ReadSnippetStream(stream, bytes, error))
            return nullptr;
        if (lastSnippet == nullptr || bytes != lastBytes) {
            std::optional<Snippet> snippet = ReadSnippetXML(bytes, error);
            // A failed parse leaves the cache as it was, still consistent with its own bytes and
            // identity.
            if (!snippet)
                return nullptr;
            lastSnippet = std::make_shared<const Snippet>(std::move(*snippet));
            lastBytes = std::move(bytes);
        }
        // Updated even when the bytes matched, so the same content under another file identity is
        // recognised without reading next time. For a stream without identity it becomes empty.
        lastFile = file;
        return lastSnippet;
    }

    UIDList m_items;
    PMString m_error;
};

// The bytes from a read stream's position to its end (the position is kept); -1 when the
// stream cannot tell.
int64 BytesLeftInStream(IPMStream* stream)
{
    // The state is remembered with the position, because seeking to the end may change it.
    const int64 position = stream->GetPosition();
    const StreamState state = stream->GetStreamState();
    if (position < 0 || state != kStreamStateGood)
        return -1;
    const int64 end = stream->Seek(0, kSeekFromEnd);
    const bool back = stream->Seek(position, kSeekFromStart) == position;
    stream->SetStreamState(state);
    // Position 100 in a stream of 1000 bytes gives 900. If the position could not be restored, the
    // result is -1 too.
    return back && end >= position ? end - position : -1;
}

} // namespace

// Reads from the current position to the end, for both the import and the preview. On false,
// `error` is set and `bytes` may hold a partial read, so callers must not use it.
bool ReadSnippetStream(IPMStream* stream, std::vector<uint8>& bytes, std::string& error)
{
    bytes.clear();
    const int64 left = BytesLeftInStream(stream);
    // Refuses an oversized stream before reading it. An unknown length of -1 passes, and the limit
    // is then enforced in the loop.
    if (left > int64(kMaxSnippetBytes))
    {
        error = SnippetTooLarge();
        return false;
    }
    constexpr std::size_t kChunk = std::size_t(1) << 16;
    // Room for the last read too, which asks for a whole chunk past the end: the bytes are not
    // copied again into a buffer twice their size.
    if (left > 0)
        bytes.reserve(std::size_t(left) + kChunk);
    while (stream->GetStreamState() == kStreamStateGood)
    {
        const std::size_t before = bytes.size();
        // Asks for at most one byte beyond the limit: that byte is enough to prove the stream too
        // large. `before` never exceeds the limit here, so at least one byte is requested.
        const int32 want = int32(std::min(kChunk, kMaxSnippetBytes + 1 - before));
        bytes.resize(before + std::size_t(want));
        const int32 read = stream->XferByte(bytes.data() + before, want);
        // Trims the buffer to what arrived; a negative count is taken as nothing read.
        bytes.resize(before + static_cast<std::size_t>(std::max(read, 0)));
        if (bytes.size() > kMaxSnippetBytes)
        {
            error = SnippetTooLarge();
            return false;
        }
        // A short read is taken as the end. A stream of 100,000 bytes gives 65,536 and then
        // 34,464, and the loop stops.
        if (read < want)
            break;
        // A large file read for a script ends with the script's time, as its parse does.
        if (ScriptRunMustStop())
        {
            error = "the snippet was not read to its end: its reading was stopped";
            return false;
        }
    }
    // Tests for failure rather than for a good state, since reaching the end may also leave the
    // stream in a state other than good.
    if (stream->GetStreamState() == kStreamStateFailure)
    {
        error = "the snippet stream failed while reading";
        return false;
    }
    return true;
}

const std::vector<ImplementationFactory>& SnippetFactories()
{
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static const std::vector<ImplementationFactory> factories = {
        MakeFactory<SnippetExport>(kSnippetExportImpl),
        MakeFactory<SnippetImport>(kSnippetImportImpl),
        MakeFactory<DOMElement>(kDOMElementImpl),
        MakeFactory<SnippetImportCmd>(kSnippetImportCmdImpl),
        MakeFactory<SnippetImportCmdData>(kSnippetImportCmdDataImpl),
    };
    return factories;
}

} // namespace kx
