#pragma once
// Creating and processing commands; command sequences.
//
//   InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteCmdBoss));
//   if (cmd == nullptr) return;
//   cmd->SetItemList(UIDList(itemRef));
//   ErrorCode result = CmdUtils::ProcessCommand(cmd);
//
//   ICommandSequence* seq = CmdUtils::BeginCommandSequence();
//   seq->SetName("Apply style");
//   ... ProcessCommand ...                         // a failing command sets the error code
//   CmdUtils::EndCommandSequence(seq);             // undone as a whole when the error code is set
//
// Each outermost command or sequence is one undo step of each document it changed; a document
// keeps its latest kMaxUndoSteps steps (the oldest goes when another comes), so a document open
// for days while the idle refresh changes it stays in bounded memory. While the
// global error code is set inside a sequence, further commands are not run (they answer the
// error), and EndCommandSequence rolls the whole sequence back, leaving the code set for the
// caller; the next outermost command starts with the code cleared.

#include "ErrorUtils.h"
#include "ICommand.h"

class IDocument;

class ICommandSequence : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOMMANDSEQUENCE;
    virtual void SetName(const PMString& name) = 0;
    virtual PMString GetName() const = 0;
};

class CmdUtils {
public:
    // A new command of `commandClass`, with one reference for the caller; nil when the class is
    // not installed or is no command.
    static ICommand* CreateCommand(ClassID commandClass);
    // Runs the command (see above); kSuccess or the error code that the command set. A nil
    // command answers kFailure; so does every command while a script's responder answers the
    // host (DocumentInUse::Responding), which leaves the error code as it was.
    static ErrorCode ProcessCommand(ICommand* command);
    // ProcessCommand, then releases the caller's reference.
    static ErrorCode ProcessCommandAndRelease(ICommand* command);
    // Runs a command that leaves the documents as they are (output: print, export) the way
    // ProcessCommand does; its result.
    static ErrorCode ExecuteCommand(ICommand* command);

    // A new sequence, owned by the command processor until EndCommandSequence or
    // AbortCommandSequence; sequences nest.
    static ICommandSequence* BeginCommandSequence();
    // Ends the innermost sequence: kept when the error code is kSuccess, else rolled back.
    static ErrorCode EndCommandSequence(ICommandSequence* sequence);
    // Rolls the innermost sequence back and clears the error code.
    static void AbortCommandSequence(ICommandSequence* sequence);

    // Whether a command or sequence is running.
    static bool16 IsProcessing();

    // The undo steps a document keeps.
    static constexpr int32 kMaxUndoSteps = 100;

    // The undo stack of a document: undo (redo) the last step; kFalse when there is none, a
    // command is running, a call holds the document (DocumentInUse: a build, the refresh pass, and
    // the scripts they run) or a script's responder answers the host (DocumentInUse::Responding).
    static bool16 UndoLastStep(IDocument* document);
    static bool16 RedoLastStep(IDocument* document);
    static int32 UndoStepCount(IDocument* document);
    static int32 RedoStepCount(IDocument* document);
    static PMString UndoStepName(IDocument* document);
    static PMString RedoStepName(IDocument* document);
};
