// Word styling on the host's strings, and the host script of the "Script" process.
#include "DorvelUniCode.h"

#include "DorvelDecimal.h"
#include "DorvelStringBridge.h"
#include "DorvelWordStylingScript.h"

using namespace DorvelBridge;
namespace Core = DorvelCore;

// Applies word styling to records through Core::WordStyling, which gets the user's decimal
// separators, a stop question and a script callback from Context. A DorvelWordStyling keeps the
// styling and the converted header for many records, while HandleWordStyling builds one for a
// single record. The assertion ties the core's growth limit to the merge limit: changing one alone
// does not compile.
static_assert(Core::WordStyling::kMaxGrowth == std::size_t(kMaxMergedValueLength),
              "a record grows by its word styling at most by the longest value a merge takes");

namespace
{
// The core calls this through context.runScript; the value crosses to a host string and back
// because the script runner takes a WideString.
void RunScriptProcess(const Core::Text& path, Core::Text& value)
{
    WideString text = ToWide(value);
    UseScriptToManipulate(ToPM(path), text);
    value = ToCore(text);
}

Core::WordStylingContext Context(std::function<bool()> mustStop)
{
    Core::WordStylingContext context;
    context.separators = DorvelUserDecimalSeparators();
    context.runScript = &RunScriptProcess;
    context.mustStop = std::move(mustStop);
    return context;
}
} // namespace

void HandleWordStyling(const WideString& wordStyling, const WideString& header, WideString& record)
{
    DorvelWordStyling(wordStyling, header).Apply(record);
}

void AppendHeaderFromWordStyling(const WideString& wordStyling, WideString& header)
{
    // A replacement table names no field: not read at all. An XML text is read in place
    // (UTF-16): only the names are widened.
    const std::u16string& text = wordStyling.GetUTF16String();
    // The mark counts anywhere in the text, not just at its start.
    if (text.find(u"<?xml") == std::u16string::npos)
        return;
    const Core::WordStyling styling{Core::Text16View(text), Core::WordStylingContext()};
    Core::Text names;
    styling.AppendHeader(names);
    if (!names.empty())
        header.Append(ToWide(names));
}

// m_header's initializer asks m_styling.Empty(), so m_styling must stay declared before m_header
// in the class. With no styling the header is not converted.
DorvelWordStyling::DorvelWordStyling(const WideString& wordStyling, const WideString& header,
                                     std::function<bool()> mustStop)
    : m_styling(Core::Text16View(wordStyling.GetUTF16String()), Context(std::move(mustStop))),
      m_header(m_styling.Empty() ? Core::Text() : ToCore(header))
{
}

void DorvelWordStyling::Apply(WideString& record)
{
    if (Empty())
        return;
    Core::Text r = ToCore(record);
    m_styling.Apply(m_header, r);
    record = ToWide(r);
}

void DorvelWordStyling::Apply(std::u16string& record)
{
    if (Empty())
        return;
    // The move gives up record's contents; the assignment below fills it again.
    Core::Text r = ToCore(WideString(std::move(record)));
    m_styling.Apply(m_header, r);
    record = ToUTF16(r);
}

void UseScriptToManipulate(const PMString& scriptPath, WideString& value)
{
    RunWordStylingScript(scriptPath, value);
}
