// Pseudo-XML element access and the XML row table on the host's strings.
#include "DorvelXML.h"

#include "DorvelStringBridge.h"
#include "DorvelXMLEntities.h"

using namespace DorvelBridge;
namespace Core = DorvelCore;

int32 CountElementDepth(const WideString& text, const WideString& tag)
{
    return Core::CountElementDepth(ToCore(text), ToCore(tag));
}

WideString GetElementNumber(const WideString& text, const WideString& tag, int32 n)
{
    return ToWide(Core::GetElementNumber(ToCore(text), ToCore(tag), n));
}

std::vector<WideString> GetAllElements(const WideString& text, const WideString& tag)
{
    std::vector<WideString> elements;
    for (const Core::Text& element : Core::GetAllElements(ToCore(text), ToCore(tag)))
        elements.push_back(ToWide(element));
    return elements;
}

WideString GetField(const WideString& text, const WideString& tag)
{
    return ToWide(Core::GetField(ToCore(text), ToCore(tag)));
}

WideString GetAbsoluteField(const WideString& text, const WideString& tag)
{
    return ToWide(Core::GetAbsoluteField(ToCore(text), ToCore(tag)));
}

WideString GetAttributeField(const WideString& text, const WideString& name)
{
    return ToWide(Core::GetAttributeField(ToCore(text), ToCore(name)));
}

WideString EncodeXMLEntities(const WideString& value)
{
    return ToWide(DorvelXMLEntities::Encode<char32_t>(ToCore(value)));
}

WideString DecodeXMLEntities(const WideString& value)
{
    return ToWide(DorvelXMLEntities::Decode<char32_t>(ToCore(value)));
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
