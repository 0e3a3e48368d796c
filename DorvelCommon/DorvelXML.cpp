// Pseudo-XML element access and the XML row table on the host's strings.
#include "DorvelXML.h"

#include "DorvelStringBridge.h"
#include "DorvelXMLEntities.h"

using namespace DorvelBridge;
namespace Core = DorvelCore;

// The element access searches the wide strings' UTF-16 in place: a settings file is read
// field by field, and converting the whole text for each field made that quadratic in effect.
namespace
{
Core::Text16View Units(const WideString& text)
{
    return text.GetUTF16String();
}
} // namespace

int32 CountElementDepth(const WideString& text, const WideString& tag)
{
    return Core::CountElementDepth(Units(text), Units(tag));
}

WideString GetElementNumber(const WideString& text, const WideString& tag, int32 n)
{
    return WideString(Core::GetElementNumber(Units(text), Units(tag), n));
}

std::vector<WideString> GetAllElements(const WideString& text, const WideString& tag)
{
    std::vector<WideString> elements;
    for (Core::Text16& element : Core::GetAllElements(Units(text), Units(tag)))
        elements.emplace_back(std::move(element));
    return elements;
}

WideString GetField(const WideString& text, const WideString& tag)
{
    return WideString(Core::GetField(Units(text), Units(tag)));
}

WideString GetAbsoluteField(const WideString& text, const WideString& tag)
{
    return WideString(Core::GetAbsoluteField(Units(text), Units(tag)));
}

WideString GetAttributeField(const WideString& text, const WideString& name)
{
    return ToWide(Core::GetAttributeField(ToCore(text), ToCore(name)));
}

// The five entities are ASCII: UTF-16 is encoded and decoded in place, like UTF-32.
WideString EncodeXMLEntities(const WideString& value)
{
    return WideString(DorvelXMLEntities::Encode<char16_t>(Units(value)));
}

WideString DecodeXMLEntities(const WideString& value)
{
    return WideString(DorvelXMLEntities::Decode<char16_t>(Units(value), true));
}

void ParseXMLOrderfile(const PMString& text, const PMString& tag, PMString& value)
{
    value = ToPM(Core::ParseXMLOrderfile(ToCore16(text), ToCore16(tag)));
}

bool isXMLFile(const WideString& text)
{
    return Core::IsXMLFile(ToCore(text));
}

int32 CountRowDepth(const WideString& text)
{
    return Core::CountRowDepth(ToCore(text));
}

WideString GetRowNumber(const WideString& text, int32 n)
{
    return ToWide(Core::GetRowNumber(ToCore(text), n));
}

WideString GetHeader(const WideString& record)
{
    return ToWide(Core::GetHeader(ToCore(record)));
}

void ParseXML(WideString& text)
{
    Core::Text t = ToCore(text);
    Core::ParseXML(t);
    text = ToWide(t);
}

void ExportXML(WideString& text)
{
    Core::Text t = ToCore(text);
    Core::ExportXML(t);
    text = ToWide(t);
}

void CorrectMarkersInXML(WideString& text)
{
    Core::Text t = ToCore(text);
    Core::CorrectMarkersInXML(t);
    text = ToWide(t);
}
