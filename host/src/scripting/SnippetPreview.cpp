// The snippet import provider: takes snippet files (.idms, .inds: XML whose root is "Document")
// and previews them by painting their thumbnail, the last "xmpGImg:image" in the file.

#include "CPMUnknown.h"
#include "IImportProvider.h"
#include "IK2ServiceRegistry.h"
#include "XMLEntityRule.h"
#include "document/ImagePreview.h"
#include "objectmodel/HostModules.h"
#include "scripting/Snippet.h"

#include <algorithm>
#include <string_view>

namespace kx {

namespace {

// The root element is named within the first bytes of any snippet (after the XML declaration and
// processing instructions).
constexpr int32 kHeadBytes = 4096;
constexpr std::string_view kRootStart = "<Document";
constexpr std::string_view kImageStart = "<xmpGImg:image>";
constexpr std::string_view kImageEnd = "</xmpGImg:image>";

// Up to `limit` bytes from the stream's position; false when the file is longer than the limit.
bool ReadUpTo(IPMStream* stream, std::size_t limit, std::string& bytes)
{
    bytes.clear();
    constexpr int32 kChunk = 64 * 1024;
    for (;;) {
        const std::size_t had = bytes.size();
        const int32 want = int32(std::min<std::size_t>(kChunk, limit + 1 - had));
        bytes.resize(had + std::size_t(want));
        const int32 got = stream->XferByte(reinterpret_cast<uchar*>(bytes.data() + had), want);
        bytes.resize(had + std::size_t(std::max(got, 0)));
        if (bytes.size() > limit)
            return false;
        if (got < want)
            return true;
    }
}

bool IsSnippetHead(std::string_view head)
{
    const std::size_t root = head.find(kRootStart);
    if (root == std::string_view::npos || root + kRootStart.size() >= head.size())
        return false;
    const char after = head[root + kRootStart.size()];
    return after == ' ' || after == '>' || after == '\t' || after == '\n' || after == '\r';
}

class SnippetImportProvider : public CPMUnknown<IImportProvider> {
public:
    using CPMUnknown::CPMUnknown;
    int32 CanImportThisStream(IPMStream* stream) override
    {
        if (stream == nullptr || !stream->IsReading())
            return kCannotImport;
        const int64 start = stream->GetPosition();
        std::string head;
        ReadUpTo(stream, kHeadBytes, head);
        stream->Seek(start, kSeekFromStart);
        return IsSnippetHead(head) ? kFullImport : kCannotImport;
    }
};

class SnippetImportPreview : public CPMUnknown<IImportPreview> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode Create24bitRGBPreview(uint8* buffer, int32 width, int32 height, IPMStream* stream,
        bool16 proportional) override
    {
        if (buffer == nullptr || stream == nullptr || !stream->IsReading())
            return kFailure;
        std::string text;
        if (BytesLeftInStream(stream) > int64(kMaxSnippetBytes) || !ReadUpTo(stream, kMaxSnippetBytes, text) ||
            !IsSnippetHead(std::string_view(text).substr(0, kHeadBytes)))
            return kFailure;
        // The same rule as the import's: a file that declares entities is not read.
        if (!xml::EntityDeclarationProblemInBytes(text).empty())
            return kFailure;
        const std::size_t open = text.rfind(kImageStart);
        if (open == std::string::npos)
            return kFailure;
        const std::size_t begin = open + kImageStart.size();
        const std::size_t end = text.find(kImageEnd, begin);
        if (end == std::string::npos)
            return kFailure;
        const std::optional<std::vector<uint8>> picture =
            DecodeBase64(std::string_view(text).substr(begin, end - begin));
        if (!picture)
            return kFailure;
        return PaintPicturePreview(*picture, buffer, width, height, proportional != kFalse);
    }
};

const ImplementationFactory kSnippetPreviewFactories[] = {
    MakeFactory<SnippetImportProvider>(kSnippetImportProviderImpl),
    MakeFactory<SnippetImportPreview>(kSnippetImportPreviewImpl),
};

// The service answer is the image providers' own (document/ImagePreview.cpp).
constexpr InterfaceEntry kSnippetProviderInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kImageImportServiceImpl},
    {IID_IIMPORTPROVIDER, kSnippetImportProviderImpl},
    {IID_IIMPORTPREVIEW, kSnippetImportPreviewImpl},
};
constexpr ClassDescription kSnippetPreviewClasses[] = {
    {kSnippetImportProviderBoss, kInvalidClass, kSnippetProviderInterfaces, "kSnippetImportProviderBoss"},
};

const HostModuleRegistration snippetPreviewRegistration{{kSnippetPreviewFactories, kSnippetPreviewClasses}};

} // namespace

} // namespace kx
