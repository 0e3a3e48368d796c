/*
 * Edits a snippet as text to add the job data and the thumbnail, without building an XML tree.
 * EmbedServerInfoInSnippet reads the source, inserts the block, then the preview if there is one,
 * and parses the result once before writing the copy. The two insert functions leave a text alone
 * when their marker is not found, so they report nothing; only the final parse can stop the copy
 * from being written for its content.
 */
#include "KxULSnippetEdit.h"

#include "CyoEncode.h"
#include "FileUtils.h"
#include "StreamUtil.h"

#include "XMLDocumentRead.h"

#include <string>
#include <vector>

namespace
{

const std::u16string kDocumentEnd = u"</Document>";
const std::u16string kBlockStart = u"<DorvelServerInfo>";
const std::u16string kImageName = u"xmpGImg:image";

IDFile FileOf(const PMString& path)
{
    IDFile file;
    FileUtils::PMStringToIDFile(path, file);
    return file;
}

bool ReadBytes(const PMString& path, std::vector<uint8>& bytes)
{
    return StreamUtil::ReadWholeFile(FileOf(path), bytes) == kSuccess;
}

// Whether the bytes are read as XML by the rule of every XML reader; else the reason in `why`.
bool IsWellFormedXML(std::string_view bytes, PMString* why)
{
    // The parser's message is worded to follow "it ", which makes the reason a clause that a
    // caller can quote in its alert.
    std::string problem;
    if (kx::xml::ReadDocument(bytes, problem) != nullptr)
        return true;
    if (why != nullptr)
        *why = PMString("it " + problem);
    return false;
}

} // namespace

PMString ServerInfoBlock(const PMString& ticket, const PMString& pageInfo)
{
    PMString block("<DorvelServerInfo>\r");
    block += ticket;
    block += pageInfo;
    block += "\r</DorvelServerInfo>";
    return block;
}

void InsertServerDataToSnippet(WideString& snippet, const WideString& block)
{
    const std::u16string& text = snippet.GetUTF16String();
    // The last closing tag is the one that ends the document, even if the same characters occur
    // earlier.
    const std::size_t end = text.rfind(kDocumentEnd);
    if (end == std::u16string::npos || end == 0)
        return;
    std::size_t cut = end;
    const std::size_t oldBlock = text.find(kBlockStart, 1);
    // When an older block stands before the end, the text is cut where that block starts, so a
    // snippet uploaded twice carries one block, not two. Everything from the cut on is replaced,
    // including what stood between the old block and the closing tag.
    if (oldBlock != std::u16string::npos && oldBlock < end)
        cut = oldBlock;
    std::u16string result = text.substr(0, cut);
    result += block.GetUTF16String();
    result += u'\r';
    result += kDocumentEnd;
    // `text` refers to the snippet's own characters, so the snippet is assigned only once the
    // result is complete.
    snippet = WideString(std::move(result));
}

void InsertPreviewDataToSnippet(WideString& snippet, const WideString& base64)
{
    const std::u16string& text = snippet.GetUTF16String();
    // Searching from the end meets the name in the closing tag first and the one in the opening
    // tag second. The test for less than 2 keeps the later look at the two characters before it
    // within the text.
    const std::size_t closing = text.rfind(kImageName);
    if (closing == std::u16string::npos || closing < 2)
        return;
    const std::size_t opening = text.rfind(kImageName, closing - 1);
    // Both hits must really be the tags of one plain element: "<" directly before the first name
    // and "</" before the second. Otherwise nothing is replaced.
    if (opening == std::u16string::npos || opening < 1 || text[opening - 1] != u'<' ||
        text.compare(closing - 2, 2, u"</") != 0)
        return;
    const std::size_t closingEnd = text.find(u'>', closing);
    if (closingEnd == std::u16string::npos)
        return;
    std::size_t rest = closingEnd + 1;
    // Takes one line-end character only, as the new element brings its own CR; after a CR LF pair
    // the LF remains.
    if (rest < text.size() && (text[rest] == u'\r' || text[rest] == u'\n'))
        ++rest;
    std::u16string result = text.substr(0, opening - 1);
    // The opening tag is written anew, so attributes it may have had are not carried over.
    result += u"<" + kImageName + u">";
    result += base64.GetUTF16String();
    result += u"</" + kImageName + u">\r";
    result += text.substr(rest);
    snippet = WideString(std::move(result));
}

bool BinaryToBase64File(const PMString& path, PMString& out)
{
    out.clear();
    std::vector<uint8> bytes;
    if (!ReadBytes(path, bytes))
        return false;
    // Base64 turns each started group of 3 bytes into 4 characters: 5 bytes need 4 * ((5 + 2) / 3)
    // = 8. The text is then set to the length the encoder reports.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    if (!bytes.empty())
        text.resize(
            CyoEncode::Base64Encode(text.data(), bytes.data(), (unsigned long)bytes.size()));
    out = PMString(text);
    return true;
}

bool IsWellFormedXMLFile(const PMString& path, PMString* why)
{
    std::vector<uint8> bytes;
    if (!ReadBytes(path, bytes))
    {
        if (why != nullptr)
            *why = "it cannot be read";
        return false;
    }
    return IsWellFormedXML(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), why);
}

bool EmbedServerInfoInSnippet(const PMString& source, const PMString& copy, const PMString& block,
                              const PMString& previewJpeg, PMString* why)
{
    std::vector<uint8> bytes;
    if (!ReadBytes(source, bytes))
        return false;
    WideString snippet(std::string(bytes.begin(), bytes.end()));
    InsertServerDataToSnippet(snippet, WideString(block));
    if (!previewJpeg.empty())
    {
        PMString base64;
        // A preview that cannot be read does not stop the upload; the snippet then keeps the
        // thumbnail it had.
        if (BinaryToBase64File(previewJpeg, base64))
            InsertPreviewDataToSnippet(snippet, WideString(base64));
    }
    // Checked as it is written, not read back: a copy that is no XML is not written.
    const std::string text = snippet.GetUTF8String();
    return IsWellFormedXML(text, why) && StreamUtil::WriteWholeFile(FileOf(copy), text) == kSuccess;
}
