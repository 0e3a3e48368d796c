/*
 * Turns one insertion into a single host command, owning its copy of the text; a story without
 * text commands is left unchanged.
 */
#include "KXSQLInsertTextAt.h"

#include "CmdUtils.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"

#include <memory>

void InsertTextAt(ITextModel* story, long position, WideString text)
{
    InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
    if (commands == nullptr)
        return;
    CmdUtils::ProcessCommandAndRelease(
        commands->InsertCmd(TextIndex(position), std::make_shared<WideString>(std::move(text))));
}
