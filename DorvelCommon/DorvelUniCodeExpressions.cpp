// Merge expressions and style codes on the host's strings.
#include "DorvelUniCode.h"

#include "DorvelDecimal.h"
#include "DorvelStringBridge.h"

using namespace DorvelBridge;
namespace Core = DorvelCore;

namespace
{
// Runs the core's text routines on host strings: each function converts its arguments to core
// text, calls the core routine of the same name and converts the results back. Functions that
// change a single WideString pass through InPlace, whose callable works on a converted copy, so
// the caller's text is assigned once, after the routine has returned.
template <typename F> void InPlace(WideString& text, F f)
{
    Core::Text t = ToCore(text);
    f(t);
    text = ToWide(t);
}
} // namespace

void CreateIfString(WideString& text)
{
    InPlace(text, [](Core::Text& t) { Core::CreateIfString(t); });
}

void HandleOneLevelIfString(WideString& text)
{
    InPlace(text, [](Core::Text& t) { Core::HandleOneLevelIfString(t); });
}

void CreateFormatString(WideString& text)
{
    InPlace(text, [](Core::Text& t) { Core::CreateFormatString(t); });
}

void HandleSpecialCodeInString(WideString& text, const PMString& code)
{
    // The lambda holds code by reference, which is sound because InPlace calls it before
    // returning.
    InPlace(text, [&](Core::Text& t) { Core::HandleSpecialCodeInString(t, ToCore(code)); });
}

void CreateKXIMString(WideString& block, WideString& headers, WideString& data)
{
    // h and d start empty and are assigned below, so earlier contents of headers and data are
    // replaced, not extended.
    Core::Text b = ToCore(block), h, d;
    Core::CreateKXIMString(b, h, d);
    block = ToWide(b);
    headers = ToWide(h);
    data = ToWide(d);
}

void ReadParagraphStylesUnicode(WideString& text, PMString& styles)
{
    Core::Text t = ToCore(text), s;
    Core::ReadParagraphStylesUnicode(t, s);
    text = ToWide(t);
    styles = ToPM(s);
}

void ReadCharacterStylesUnicode(WideString& text, PMString& starts, PMString& ends, PMString& names)
{
    Core::Text t = ToCore(text), s, e, n;
    Core::ReadCharacterStylesUnicode(t, s, e, n);
    text = ToWide(t);
    starts = ToPM(s);
    ends = ToPM(e);
    names = ToPM(n);
}

void StripUserDecimal(PMString* text)
{
    // A null pointer is accepted and does nothing.
    if (!text)
        return;
    Core::Text t = ToCore(*text);
    Core::StripUserDecimal(t, DorvelUserDecimalSeparators());
    *text = ToPM(t);
}
