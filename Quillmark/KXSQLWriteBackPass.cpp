#include "KXSQLWriteBackPass.h"

#include "CAlert.h"
#include "CreateObject.h"
#include "DorvelProjectPassword.h"
#include "DorvelTextHandlers.h"
#include "IKXCOBaseCheck.h"
#include "InterfacePtr.h"
#include "TextExcerpt.h"

namespace
{

const PMString kProduct("Quillmark write-back"); // not a product that keeps file-base tables

PMString WhyUnreadable(const PMString& settings)
{
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    return check != nullptr ? check->WhyUnreadable(settings) : PMString();
}

// A header of nothing but the pseudo-fields the gateway appends: the source gave no field names.
bool HoldsNoField(const WideString& header)
{
    const std::u16string& text = header.GetUTF16String();
    return text.empty() || text == u"LOOP\rLINECOUNTER\r" || text == u"\rLOOP\rLINECOUNTER\r";
}

// The alert each back end shows when its source cannot be reached.
void ShowBackEndAlert(const PMString& settings)
{
    const PMString type = myGetLine(settings, ';', 10);
    if (type == PMString("mySQL"))
        CAlert::InformationAlert("NOT CONNECTED TO BASE");
    else if (type == PMString("ODBC"))
        CAlert::InformationAlert("Unable to connect to the data source!");
}

} // namespace

KXSQLWriteBackPass*& KXSQLWriteBackPass::Innermost()
{
    static KXSQLWriteBackPass* innermost = nullptr;
    return innermost;
}

KXSQLWriteBackPass::KXSQLWriteBackPass() = default;
KXSQLWriteBackPass::~KXSQLWriteBackPass() = default;

KXSQLWriteBackPass::Source& KXSQLWriteBackPass::SourceOf(const PMString& settings)
{
    for (Source& source : m_sources)
        if (source.settings == settings)
            return source;
    Source& source = m_sources.emplace_back();
    source.settings = settings;
    if (const PMString why = WhyUnreadable(settings); !why.empty())
        NotReached(source, why, true);
    return source;
}

void KXSQLWriteBackPass::NotReached(Source& source, PMString cause, bool alert)
{
    if (!source.reachable)
        return;
    source.reachable = false;
    if (cause.empty())
        cause = WhyUnreadable(source.settings);
    if (cause.empty())
        cause = PMString("The base of these settings delivered no field names.");
    source.cause = cause;
    if (alert)
        ShowBackEndAlert(source.settings);
}

bool KXSQLWriteBackPass::Reachable(const PMString& settings)
{
    return SourceOf(settings).reachable;
}

void KXSQLWriteBackPass::NotWritten(const PMString& settings)
{
    ++SourceOf(settings).notWritten;
}

void KXSQLWriteBackPass::WriteRefused(const PMString& settings)
{
    Source& source = SourceOf(settings);
    if (!source.reachable)
        return;
    if (const PMString why = WhyUnreadable(settings); !why.empty())
    {
        NotReached(source, why, false);
        ++source.notWritten;
    }
}

bool KXSQLWriteBackPass::Fetch(const PMString& settings, const PMString& key, WideString& record,
                               WideString& header)
{
    Source& source = SourceOf(settings);
    if (!source.reachable)
        return false;
    if (!m_fetch)
        m_fetch.emplace();
    KXSQLSharedHeader shared;
    m_fetch->Fetch(record, shared, key, kProduct, settings, WideString());
    header = shared ? *shared : WideString();
    if (!HoldsNoField(header))
        return true;
    NotReached(source, PMString(), true);
    return false;
}

std::vector<std::string> KXSQLWriteBackPass::Sentences() const
{
    std::vector<std::string> sentences;
    for (const Source& source : m_sources)
    {
        if (source.reachable)
            continue;
        std::string sentence = source.notWritten == 0 ? std::string("No value was")
                               : source.notWritten == 1
                                   ? std::string("1 value was not")
                                   : std::to_string(source.notWritten) + " values were not";
        sentence += " written back";
        if (const PMString setting = ChooseProjectPassword(source.settings).setting;
            !setting.empty())
            sentence += " to the base setting \"" + kx::Excerpt(setting.GetUTF8String()) + "\"";
        sentence += ": " + source.cause.GetUTF8String();
        sentences.push_back(std::move(sentence));
    }
    return sentences;
}
