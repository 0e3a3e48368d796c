// SetKXSQLData and GetKXSQLData: the six fields of the page-item data string.
#include "DorvelTextHandlers.h"
#include "IKXSQLData.h"
#include "InterfacePtr.h"
#include "KXSQLSharedUtils.h"

namespace
{

// "a" followed by the combining reversed comma above (U+0314) is stored as "å" (U+00E5).
PMString CombineMarks(const PMString& settings)
{
    const std::u16string& text = settings.GetUTF16String();
    std::u16string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == u'a' && i + 1 < text.size() && text[i + 1] == u'\u0314')
        {
            result += u'\u00E5';
            ++i;
        }
        else
            result += text[i];
    }
    return PMString(std::move(result));
}

} // namespace

void SetKXSQLData(UIDRef item, PMString carried, PMString key, PMString settings,
                  PMString objectSettings, PMString buildOrder, PMString dateStamp)
{
    InterfacePtr<IKXSQLData> data(item, UseDefaultIID());
    if (data == nullptr)
        return;
    const PMString separator(kKXSQLFieldSeparator);
    PMString text;
    for (const PMString* field : {&carried, &key, &objectSettings, &settings, &buildOrder,
                                  &dateStamp})
    {
        // Documents never hold a connection's password: connections take it from the user's
        // project settings.
        text.Append(field == &settings ? CombineMarks(WithoutStoredPassword(settings)) : *field);
        text.Append(separator);
    }
    text.SetTranslatable(kFalse);
    data->Set(text);
}

void GetKXSQLData(UIDRef item, PMString& carried, PMString& key, PMString& settings,
                  PMString& objectSettings, PMString& buildOrder, PMString& dateStamp)
{
    InterfacePtr<IKXSQLData> data(item, UseDefaultIID());
    if (data == nullptr)
        return;
    // One walk over the text: fields end at a separator or at a TAB (as when the separators
    // were replaced by TABs and the text read as TAB-separated lines); missing ones are empty.
    const std::u16string& text = data->Get().GetUTF16String(); // kept by the item
    static const std::u16string separator = PMString(kKXSQLFieldSeparator).GetUTF16String();
    PMString* const fields[] = {&carried, &key, &objectSettings, &settings, &buildOrder, &dateStamp};
    std::size_t from = 0;
    for (PMString* field : fields)
    {
        if (from > text.size())
        {
            *field = PMString();
            continue;
        }
        std::size_t end = from, next = std::u16string::npos;
        for (; end < text.size(); ++end)
        {
            if (text[end] == u'\t')
            {
                next = end + 1;
                break;
            }
            if (text[end] == u'*' && text.compare(end, separator.size(), separator) == 0)
            {
                next = end + separator.size();
                break;
            }
        }
        *field = PMString(text.substr(from, end - from));
        from = next == std::u16string::npos ? text.size() + 1 : next;
    }
}
