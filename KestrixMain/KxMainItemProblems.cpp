// The items of a build's cards that could not show what their record asks for: pictures missing,
// unreadable or refused, barcodes refused, left empty for an empty value or drawn with another
// check digit.
#include "KxMainDataProblems.h"

#include "CreateObject.h"
#include "DorvelFolderNames.h"
#include "DorvelPageBounds.h"
#include "DorvelTextHandlers.h"
#include "IDataBase.h"
#include "ITextModel.h"
#include "KXSQLSharedUtils.h"
#include "KxBarsCheckSumCore.h"
#include "KxMainProblemText.h"

#include <filesystem>
#include <utility>

namespace kxmain
{

namespace
{

// The symbology and the digits of a barcode: the first and the last value of the first field
// of its data string.
std::pair<std::string, std::string> BarcodeOf(IKxBarsRemote* bars, const UIDRef& item)
{
    PMString data;
    bars->GetPersistBarVarData(item, data);
    const std::string text = data.GetUTF8String();
    const std::string settings = text.substr(0, text.find("***DelPart***"));
    return {settings.substr(0, settings.find(';')), settings.substr(settings.rfind(';') + 1)};
}

// An image folder that does not exist (made absolute from the current folder), or empty when
// the folder setting exists or is a file-name prefix in an existing folder. A setting without
// its final "/" that starts the name of nothing in its folder names a folder too.
std::string MissingImageFolder(const PMString& setting)
{
    namespace fs = std::filesystem;
    const std::string text = setting.GetUTF8String();
    std::error_code failed;
    if (text.empty() || fs::is_directory(text, failed))
        return std::string();
    const fs::path folder = fs::absolute(text, failed);
    const std::string full = failed ? text : folder.string();
    if (text.back() == '/')
        return full;
    const fs::path parent = folder.parent_path();
    const std::string prefix = folder.filename().string();
    if (!fs::is_directory(parent, failed))
        return full;
    for (fs::directory_iterator entry(parent, failed), end; !failed && entry != end;
         entry.increment(failed))
        if (entry->path().filename().string().starts_with(prefix))
            return std::string();
    return full;
}

// " (K005)", or with the files of the folder named almost so: " (K005; near match: p5.png)".
std::string WithNearMatches(const PMString& file, const std::string& key)
{
    constexpr std::size_t kNamedMatches = 3;
    const std::vector<std::string> near = NearFileNames(file, kNamedMatches);
    std::string text = " (" + key;
    for (std::size_t i = 0; i < near.size(); ++i)
        text +=
            (i == 0 ? (near.size() == 1 ? "; near match: " : "; near matches: ") : ", ") + near[i];
    return text + ")";
}

} // namespace

std::string MergeFieldTexts(const UIDRef& item)
{
    PMString carried, key, settings, objectSettings, buildOrder, dateStamp;
    GetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, dateStamp);
    std::string texts = carried.GetUTF8String() + "\n";
    for (ITextModel* story : {GetTextModelFromFrame(item), GetTextModelFromTOP(item)})
    {
        if (story == nullptr)
            continue;
        WideString text;
        story->CopyRange(0, story->TotalLength(), text);
        texts += ProblemText(text) + "\n";
    }
    return texts;
}

void DataProblems::NoteItem(const UIDRef& item, const std::string& value, const std::string& key,
                            const PMString& settings)
{
    const std::string withKey = value + " (" + key + ")";
    if (m_named.contains(withKey))
        return;
    const bool barcode = Bars() != nullptr && IsBarCode(item);
    if (value.empty())
    {
        // No digits draw no barcode: the card shows an empty one, which must not pass for drawn.
        if (barcode && m_named.insert(withKey).second)
            m_empty.push_back(key);
        return;
    }
    if (barcode)
    {
        m_named.insert(withKey);
        const auto [symbology, digits] = BarcodeOf(m_bars.get(), item);
        const std::string reason = KxBars::CheckBarCodeInput(symbology, value, false, false);
        if (!reason.empty())
            m_refused.push_back(withKey + ": " + reason);
        else if (digits != value)
            m_refused.push_back(withKey);
        // The engine draws an EAN-13 with the check digit it computes.
        else if (const std::string drawn = KxBars::AppendCheckSumEAN13(value.substr(0, 12));
                 symbology == "EAN-13" && value.size() == 13 && drawn != value)
            m_corrected.push_back(value + " (" + key + ") drawn as " + drawn);
        return;
    }
    if (!IsEmptyGraphicFrame(item))
        return;
    m_named.insert(withKey);
    // Named by the file looked at, as the image updater joins it.
    PMString refusal;
    const PMString folder = myGetLine(settings, ';', 9);
    const PMString file =
        PictureFileOfName(folder, PMString(value), myGetLine(settings, ';', 8), &refusal);
    const std::string setting = folder.GetUTF8String();
    if (!m_missingFolders.contains(setting))
        m_missingFolders[setting] = MissingImageFolder(folder);
    if (value.find('\0') != std::string::npos)
        m_withNul.push_back(WithNulShown(withKey));
    else if (!refusal.empty())
        m_outside.push_back(withKey);
    else if (!m_missingFolders[setting].empty())
        ++m_missingInFolder[m_missingFolders[setting]];
    else if (std::error_code error; std::filesystem::exists(file.GetUTF8String(), error))
        m_notPictures.push_back(file.GetUTF8String() + " (" + key + ")"); // there, but unreadable
    else
        m_pictures.push_back(file.GetUTF8String() + WithNearMatches(file, key));
}

IKxBarsRemote* DataProblems::Bars()
{
    if (!m_barsAsked)
    {
        m_barsAsked = true;
        m_bars.reset(CreateObject2<IKxBarsRemote>(kKxBarsRemoteBoss));
    }
    return m_bars.get();
}

void DataProblems::NoteBarcodePlace(const UIDRef& item, const std::string& key)
{
    if (Bars() != nullptr && IsBarCode(item))
        m_barcodesPlaced.emplace_back(item, key);
}

void DataProblems::CheckBarcodePlaces()
{
    for (const auto& [item, key] : m_barcodesPlaced)
    {
        IDataBase* dataBase = item.GetDataBase();
        if (dataBase == nullptr || !dataBase->IsValidUID(item.GetUID()))
            continue;
        // An empty barcode (no digits it could draw) is told as such.
        const PMRect readable = m_bars->GetReadableBounds(item);
        if (!(readable.Width() > 0))
            continue;
        const PMRect page = PageBoundsOfItem(item);
        if (page.Width() > 0 && LiesInside(readable, page))
            continue;
        const std::string size =
            PointsText(readable.Width()) + " x " + PointsText(readable.Height());
        m_notWhole.push_back(
            BarcodeOf(m_bars.get(), item).second + " (" + key + ", " + size + " pt with them, " +
            (page.Width() > 0 ? "past the edge of its page of " + PointsText(page.Width()) + " x " +
                                    PointsText(page.Height()) + " pt)"
                              : std::string("outside the page)")));
    }
    m_barcodesPlaced.clear();
}

void DataProblems::ItemLines(std::vector<std::string>& lines) const
{
    for (const auto& [folder, count] : m_missingInFolder)
        lines.push_back("the image folder " + folder + " does not exist: " + std::to_string(count) +
                        (count == 1 ? " picture missing" : " pictures missing"));
    const std::pair<const std::vector<std::string>*, std::pair<const char*, const char*>> kinds[] =
        {
            {&m_pictures, {"picture missing", "pictures missing"}},
            {&m_notPictures,
             {"picture file that is no picture the host can read",
              "picture files that are no pictures the host can read"}},
            {&m_withNul,
             {"picture name refused for its NUL character",
              "picture names refused for their NUL character"}},
            {&m_outside,
             {"picture refused for leaving the image folder",
              "pictures refused for leaving the image folder"}},
            {&m_refused,
             {"barcode refused by the barcode engine, left empty",
              "barcodes refused by the barcode engine, left empty"}},
            {&m_empty,
             {"barcode left empty (no value in its record)",
              "barcodes left empty (no value in their records)"}},
            {&m_corrected,
             {"barcode with a wrong check digit", "barcodes with a wrong check digit"}},
            {&m_notWhole,
             {"barcode that its page does not show whole with the quiet zones a scanner needs",
              "barcodes that their page does not show whole with the quiet zones a scanner "
              "needs"}},
        };
    for (const auto& [cases, words] : kinds)
        if (!cases->empty())
            lines.push_back(ProblemLine(words.first, words.second, *cases));
}

} // namespace kxmain
