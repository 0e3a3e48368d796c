/*
 * Learns whether the host accepts a design file by importing it for a trial and rolling that back,
 * and words the host's refusal. WhyDesignCannotBePlaced runs the trial and, when it fails, calls
 * DesignRefusalSentence, which reads the import interface's last error message, so no other import
 * may come between. An empty answer also stands for a trial that could not be started, for
 * instance in a document without spreads.
 */
#include "DorvelDesignRefusal.h"

#include "CmdUtils.h"
#include "DorvelFileVersion.h"
#include "FileUtils.h"
#include "IDocument.h"
#include "ISnippetExport.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "StreamUtil.h"
#include "TextExcerpt.h"
#include "Utils.h"

#include <optional>
#include <string_view>
#include <utility>

std::string DesignRefusalSentence(const PMString& design, std::string_view whose)
{
    Utils<ISnippetImport> import;
    const std::string why = import ? import->GetLastErrorMessage().GetUTF8String() : std::string();
    if (why.empty())
        return why;
    const std::string quoted =
        "\"" + kx::Excerpt(design.GetUTF8String()) + "\"" + std::string(whose);
    // The host's reasons for a file that is no snippet, and what the file is then.
    static constexpr std::pair<std::string_view, std::string_view> kNoDesign[] = {
        {"the snippet file is empty", "it is empty"},
        {"the file is a saved document", "it is a saved document"},
        {"the snippet is not well-formed XML", "it is not XML"},
    };
    // Matched by its beginning, so a reason that goes on with details after these words still
    // finds its row.
    for (const auto& [reason, kind] : kNoDesign)
        if (why.starts_with(reason))
            return "The file " + quoted + " is not an item design: " + std::string(kind) + ".";
    return "The item design " + quoted + " could not be placed: " + why + ".";
}

std::string WhyDesignCannotBePlaced(IDocument* document, const PMString& path,
                                    std::string_view whose)
{
    // The design last placed, by its file's version.
    static PMString placedPath;
    static std::optional<DorvelFileVersion> placedVersion;
    const std::optional<DorvelFileVersion> version = FileVersionOf(path);
    // One design is remembered, so going back and forth between two designs tries each again.
    if (version && placedVersion == version && placedPath == path)
        return std::string();
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    Utils<ISnippetImport> import;
    if (spreads == nullptr || spreads->GetSpreadCount() == 0 || import == nullptr)
        return std::string();
    IDFile file;
    FileUtils::PMStringToIDFile(path, file);
    InterfacePtr<IPMStream> in(StreamUtil::CreateFileStreamRead(file));
    InterfacePtr<IDOMElement> target(UIDRef(::GetDataBase(document), spreads->GetNthSpreadUID(0)),
                                     UseDefaultIID());
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (in == nullptr || target == nullptr || sequence == nullptr)
    {
        // A sequence that was begun must be closed on this way out too.
        if (sequence != nullptr)
            CmdUtils::AbortCommandSequence(sequence);
        return std::string();
    }
    const ErrorCode imported = import->ImportToElement(in, target, kInvalidClass, 0, 0);
    // Aborted whatever the import answered, since a successful trial must leave nothing behind
    // either.
    CmdUtils::AbortCommandSequence(sequence);
    if (imported != kSuccess)
        return DesignRefusalSentence(path, whose);
    // Reached only after a success: a refused design is imported again at each call, which also
    // renews the message its sentence is made from.
    placedPath = path;
    placedVersion = version;
    return std::string();
}
