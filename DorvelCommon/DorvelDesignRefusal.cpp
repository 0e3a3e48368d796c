#include "DorvelDesignRefusal.h"

#include "ISnippetExport.h"
#include "TextExcerpt.h"
#include "Utils.h"

#include <string_view>
#include <utility>

std::string DesignRefusalSentence(const PMString& design)
{
    Utils<ISnippetImport> import;
    const std::string why = import ? import->GetLastErrorMessage().GetUTF8String() : std::string();
    if (why.empty())
        return why;
    const std::string quoted = "\"" + kx::Excerpt(design.GetUTF8String()) + "\"";
    // The host's reasons for a file that is no snippet, and what the file is then.
    static constexpr std::pair<std::string_view, std::string_view> kNoDesign[] = {
        {"the snippet file is empty", "it is empty"},
        {"the file is a saved document", "it is a saved document"},
        {"the snippet is not well-formed XML", "it is not XML"},
    };
    for (const auto& [reason, kind] : kNoDesign)
        if (why.starts_with(reason))
            return "The file " + quoted + " is not an item design: " + std::string(kind) + ".";
    return "The item design " + quoted + " could not be placed: " + why + ".";
}
