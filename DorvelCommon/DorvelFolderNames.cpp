#include "DorvelFolderNames.h"

#include "DorvelFieldNames.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <unordered_map>

namespace
{
namespace fs = std::filesystem;

// Folders kept listed at once; more empty the list (a pass names few image folders).
constexpr std::size_t kKeptFolders = 32;
// A listing made this soon after its folder changed may miss a file added in the same tick of
// the file system's clock: it is made again at the next request.
constexpr auto kSettledAfter = std::chrono::seconds(2);

std::string Lower(const std::string& name)
{
    PMString text(name);
    text.ToLower();
    return text.GetUTF8String();
}

// The name without its extension: the text before the last "." that is not the first character.
std::string Stem(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

struct Listing
{
    fs::file_time_type changed;
    bool settled = false;
    std::unordered_map<std::string, std::vector<std::string>> byName; // lower-case name
    std::unordered_map<std::string, std::vector<std::string>> byStem; // lower-case stem
};

std::mutex& ListingsLock()
{
    static std::mutex lock;
    return lock;
}

// The folder's listing, made or kept; null when the folder cannot be listed. Call with the
// lock held.
const Listing* ListingOf(const fs::path& folder)
{
    static std::map<std::string, Listing> listings;
    std::error_code error;
    const fs::file_time_type changed = fs::last_write_time(folder, error);
    if (error || !fs::is_directory(folder, error))
        return nullptr;
    const auto kept = listings.find(folder.string());
    if (kept != listings.end() && kept->second.settled && kept->second.changed == changed)
        return &kept->second;
    Listing listing;
    listing.changed = changed;
    listing.settled = fs::file_time_type::clock::now() - changed > kSettledAfter;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
    {
        std::error_code kind;
        if (entry->is_directory(kind))
            continue;
        const std::string name = entry->path().filename().string();
        const std::string lower = Lower(name);
        listing.byName[lower].push_back(name);
        listing.byStem[Stem(lower)].push_back(name);
    }
    if (error)
        return nullptr;
    if (listings.size() >= kKeptFolders)
        listings.clear();
    return &(listings[folder.string()] = std::move(listing));
}

const std::vector<std::string>*
Named(const std::unordered_map<std::string, std::vector<std::string>>& names,
      const std::string& key)
{
    const auto found = names.find(key);
    return found == names.end() ? nullptr : &found->second;
}

// Calls visit(listing, lower-case name of file) with the listing of file's folder, held under
// the lock; nothing when file has no name or its folder cannot be listed.
template <class Visit> void VisitListing(const fs::path& file, Visit visit)
{
    const std::string name = file.filename().string();
    if (name.empty())
        return;
    const std::lock_guard<std::mutex> hold(ListingsLock());
    if (const Listing* listing =
            ListingOf(file.has_parent_path() ? file.parent_path() : fs::path(".")))
        visit(*listing, Lower(name));
}

} // namespace

std::vector<PMString> FilesNamedIgnoringCase(const PMString& path)
{
    const fs::path file(path.GetUTF8String());
    std::vector<PMString> files;
    VisitListing(file,
                 [&](const Listing& listing, const std::string& lower)
                 {
                     if (const auto* named = Named(listing.byName, lower))
                         for (const std::string& match : *named)
                             files.emplace_back((file.parent_path() / match).string());
                 });
    return files;
}

std::vector<std::string> NearFileNames(const PMString& path, std::size_t limit)
{
    const fs::path file(path.GetUTF8String());
    std::vector<std::string> near;
    VisitListing(file,
                 [&](const Listing& listing, const std::string& lower)
                 {
                     for (const auto* named :
                          {Named(listing.byName, lower), Named(listing.byStem, Stem(lower))})
                         if (named != nullptr)
                             near.insert(near.end(), named->begin(), named->end());
                 });
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    std::erase(near, file.filename().string());
    if (near.size() > limit)
        near.resize(limit);
    return near;
}

std::string NearestFileName(const PMString& path, const std::vector<std::string>& extensions)
{
    const fs::path file(path.GetUTF8String());
    const auto extensionOf = [&](const std::string& lower)
    {
        const std::string extension = lower.substr(Stem(lower).size());
        return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
    };
    std::vector<std::string> names;
    std::string wanted;
    VisitListing(file,
                 [&](const Listing& listing, const std::string& lower)
                 {
                     wanted = lower;
                     for (const auto& [name, files] : listing.byName)
                         if (extensionOf(name))
                             names.insert(names.end(), files.begin(), files.end());
                 });
    std::sort(names.begin(), names.end());
    const bool withExtension = extensionOf(wanted);
    std::vector<std::u16string> compared;
    for (const std::string& name : names)
        compared.push_back(PMString(withExtension ? name : Stem(name)).GetUTF16String());
    const std::vector<std::u16string_view> views(compared.begin(), compared.end());
    const std::u16string_view nearest =
        DorvelFieldNames::NearestName(views, PMString(file.filename().string()).GetUTF16String());
    if (nearest.empty())
        return std::string();
    return names[std::size_t(std::find(views.begin(), views.end(), nearest) - views.begin())];
}

bool IsExistingFolder(const PMString& path)
{
    std::error_code error;
    return !path.empty() && fs::is_directory(path.GetUTF8String(), error);
}
