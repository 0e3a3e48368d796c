#include "KxUIBuiltRemote.h"

#include "CreateObject.h"
#include "DocumentInUse.h"
#include "DorvelBaseSettingSentence.h"
#include "DorvelDesignRefusal.h"
#include "DorvelFileHandlers.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelLayoutHandlers.h"
#include "DorvelTextHandlers.h"
#include "IApplication.h"
#include "IDocument.h"
#include "IKXSQLRemote.h"
#include "IKxIOInputOutput.h"
#include "IKxMainRemote.h"
#include "ILayoutControlData.h"
#include "ISession.h"
#include "KeyStates.h"
#include "KxIOID.h"
#include "KxMainTellLines.h"
#include "KxUIGlobals.h"
#include "KxUIGridFields.h"
#include "KxUIPalView.h"
#include "KxUIWidgetFunctions.h"
#include "Utils.h"

#include <filesystem>

namespace
{
InterfacePtr<IKxMainRemote> QueryBuildEngine()
{
    return InterfacePtr<IKxMainRemote>(CreateObject2<IKxMainRemote>(kKxMainRemoteBoss));
}

IDocument* FrontDocument()
{
    Utils<ILayoutUIUtils> layout;
    return layout ? layout->GetFrontDocument() : nullptr;
}

// The open document whose file is the one at path; nil when none is (a document opened from a
// template has no file).
IDocument* OpenDocumentOfFile(const PMString& path)
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session != nullptr ? session->QueryApplication()
                                                              : nullptr);
    InterfacePtr<IDocumentList> documents(application, UseDefaultIID());
    const std::filesystem::path file(path.GetUTF8String());
    for (int32 i = 0; documents != nullptr && i < documents->GetDocCount(); ++i)
    {
        IDocument* document = documents->GetNthDoc(i);
        const PMString own =
            document != nullptr ? document->GetDocumentDataBase()->GetFilePath() : PMString();
        std::error_code error;
        if (!own.empty() &&
            std::filesystem::equivalent(std::filesystem::path(own.GetUTF8String()), file, error))
            return document;
    }
    return nullptr;
}

// The template named in field 17 of the page file's first line, as a path; empty when none.
PMString TemplateOfPageFile(const PMString& pageFile)
{
    PMString text;
    DorvelReadFile(pageFile, text);
    const PMString firstLine = myGetLine(text, '\r', 1);
    const PMString name = myGetLine(firstLine, '\t', 17);
    if (name.empty() || !IsPlainTemplateName(name))
        return {};
    if (InDesignTemplatePath == DesignPath)
    {
        PMString path;
        GetFullItemName(path, DesignPath, name, "InDesign");
        return path;
    }
    PMString path(InDesignTemplatePath);
    path.Append(name);
    return path;
}
} // namespace

bool IsPlainTemplateName(const PMString& name)
{
    const std::string text = name.GetUTF8String();
    return !text.empty() && text.find('/') == std::string::npos &&
           text.find('\\') == std::string::npos && text != "." && text != ".." &&
           text.find('\0') == std::string::npos;
}

void DeletePreviewCmd()
{
    if (InterfacePtr<IKxMainRemote> engine = QueryBuildEngine())
        engine->DeletePreview();
    // The grid drawn with a preview in another document is that preview's.
    DeletePaletteGuidesOutsideFront();
}

// Whether a build or the refresh pass works on the document: a script of it chose a design. A
// preview placed now would join that call's cards (and its check of their size).
static bool TakesNoPreview(IDocument* document)
{
    return DocumentUpdating::IsUpdating(::GetDataBase(document));
}

PMString CreateItemPreviewCmd(PMString itemDesign)
{
    if (TakesNoPreview(FrontDocument()))
        return {};
    DeletePreviewCmd();
    PMString path;
    GetFullItemName(path, DesignPath, itemDesign, "Item");
    IDocument* document = FrontDocument();
    if (document == nullptr)
        return {};
    const int page = GetActivePageNumber(document);
    if (page == 0)
        return {};
    UIDRef parent;
    GetCurrentPageSpreadParent(parent, page, document);
    PMReal left = 0.0, top = 0.0;
    DorvelFindInfoInSnippet(path, left, top);
    InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
    if (remote == nullptr)
        return {};
    // A design the host will not place is told as a build tells it, before an import would say
    // "Import Failure".
    const std::string whose = OfBaseSetting(SelectedSettings);
    if (const std::string why = WhyDesignCannotBePlaced(document, path, whose); !why.empty())
    {
        kxmain::TellRefusal(PMString(why));
        return {};
    }
    UIDList placed(::GetDataBase(document));
    remote->RemoteImportToElement(parent, path, placed, left, top, 1);
    // After the linked-record plug-in's "Import Failure", the reason, as a build tells it.
    if (placed.IsEmpty())
        if (const std::string why = DesignRefusalSentence(path, whose); !why.empty())
            kxmain::TellRefusal(PMString(why));
    for (int32 i = 0; i < placed.Length(); ++i)
    {
        InterfacePtr<IKxMainRemote> engine = QueryBuildEngine();
        if (engine == nullptr)
            continue;
        PMString label;
        label.AppendNumber(i + 1);
        label.Append("-Preview");
        engine->InsertPersistentDataOneObjectCmd(placed.GetRef(i), label);
    }
    return {};
}

PMString CreatePagePreviewCmd(PMString pageFile)
{
    IDocument* document = FrontDocument();
    if (IsOptionAltKeyPressed())
    {
        const PMString templatePath = TemplateOfPageFile(pageFile);
        if (!templatePath.empty())
        {
            DoOpen(templatePath);
            // The preview goes into the template just opened, now the front document.
            if (IDocument* opened = FrontDocument())
                document = opened;
        }
    }
    if (document == nullptr || TakesNoPreview(document))
        return {};
    DeletePreviewCmd();
    const int page = GetActivePageNumber(document);
    if (page == 0)
        return {};
    InterfacePtr<IKxMainRemote> engine = QueryBuildEngine();
    return engine != nullptr ? engine->CreatePagePreview(page, document, 1, pageFile) : PMString();
}

PMString CreateNewPageCmd()
{
    const bool columnFirst = !IsOptionAltKeyPressed();
    IDocument* document = FrontDocument();
    if (document == nullptr || TakesNoPreview(document))
        return {};
    const int page = GetActivePageNumber(document);
    if (page == 0)
        return {};
    DeletePreviewCmd();
    int32 rows = 3, columns = 3;
    PMReal horizontalGap = 0.0, verticalGap = 0.0;
    GetBasicWidgetData(rows, columns, horizontalGap, verticalGap, PopItemSelection,
                       PopPageSelection, PopTemplateSelection);
    InterfacePtr<IKxMainRemote> engine = QueryBuildEngine();
    if (engine == nullptr)
        return PMString();
    // The preview boxes fill the palette's grid: one that cannot be made is told, not drawn.
    const PMString problem =
        PaletteGridProblem(document, rows, columns, horizontalGap, verticalGap);
    if (!problem.empty())
    {
        kxmain::TellRefusal(problem);
        return PMString();
    }
    return engine->CreateNewPage(page, document, rows, columns, horizontalGap, verticalGap,
                                 columnFirst);
}

void InsertSelectedFramesWithText(PMString text, UIDList frames)
{
    if (InterfacePtr<IKxMainRemote> engine = QueryBuildEngine())
        engine->InsertSelectedFramesWithTextCmd(text, frames);
}

bool DoOpen(PMString path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(path.GetUTF8String()), error))
        path.Append(".indd");
    // A document chosen again is shown, not opened a second time.
    if (IDocument* open = OpenDocumentOfFile(path))
    {
        if (Utils<ILayoutUIUtils> layout; layout)
            layout->OpenLayoutWindow(open);
        return true;
    }
    InterfacePtr<IKxIOInputOutput> io(
        CreateObject2<IKxIOInputOutput>(kKxIOInputOutputBoss, IID_IKXIOINPUTOUTPUT));
    if (io == nullptr)
        return true;
    UIDRef opened;
    // A refused file is told by the host (the command opens with its full interface).
    io->OpenDocWithWindow(opened, path);
    return opened.GetDataBase() != nullptr;
}
