// The snippet import provider: takes snippet files (.idms, .inds: XML whose root is "Document")
// and previews them by painting their thumbnail, the last "xmpGImg:image" in the file.

#include "CPMUnknown.h"
#include "IImportProvider.h"
#include "IK2ServiceRegistry.h"
#include "XMLRule.h"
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

// Up to `count` bytes from the stream's position.
std::string ReadHead(IPMStream* stream, int32 count)
{
    std::string bytes(std::size_t(count), '\0');
    const int32 got = stream->XferByte(reinterpret_cast<uchar*>(bytes.data()), count);
    bytes.resize(std::size_t(std::max(got, 0)));
    return bytes;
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
        const std::string head = ReadHead(stream, kHeadBytes);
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
        std::vector<uint8> bytes;
        std::string unread;
        if (!ReadSnippetStream(stream, bytes, unread))
            return kFailure;
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (!IsSnippetHead(text.substr(0, kHeadBytes)))
            return kFailure;
        // The same rule as the import's: a file against the XML rule is not read.
        if (!xml::RuleProblemInBytes(text, kSnippetRuleLimits).empty())
            return kFailure;
        const std::size_t open = text.rfind(kImageStart);
        if (open == std::string_view::npos)
            return kFailure;
        const std::size_t begin = open + kImageStart.size();
        const std::size_t end = text.find(kImageEnd, begin);
        if (end == std::string_view::npos)
            return kFailure;
        const std::optional<std::vector<uint8>> picture =
            DecodeBase64(text.substr(begin, end - begin));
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
