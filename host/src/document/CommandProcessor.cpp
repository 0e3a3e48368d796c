// Processing commands and command sequences; the undo stack of each document.

#include "CmdUtils.h"
#include "Command.h"
#include "CreateObject.h"
#include "DocumentInUse.h"
#include "IDocument.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "document/DocumentImpls.h"
#include "document/UndoRecorder.h"

#include <array>
#include <memory>
#include <vector>

namespace kx {

namespace {

// Commands whose Do or DoNotify runs now (a command may process others inside it).
int& RunningCommands()
{
    static int running = 0;
    return running;
}

} // namespace

bool CommandIsRunning()
{
    return RunningCommands() > 0;
}

namespace {

class CommandSequence : public CPMUnknown<ICommandSequence> {
public:
    using CPMUnknown::CPMUnknown;
    void SetName(const PMString& name) override { m_name = name; }
    PMString GetName() const override { return m_name; }

private:
    PMString m_name;
};

// Open sequences, innermost last; each holds its object alive.
std::vector<InterfacePtr<ICommandSequence>>& OpenSequences()
{
    static std::vector<InterfacePtr<ICommandSequence>> sequences;
    return sequences;
}

DocumentDataBase* DataBaseOf(IDocument* document)
{
    return document != nullptr ? DocumentDataBase::Of(document->GetDocumentDataBase()) : nullptr;
}

} // namespace

const std::vector<ImplementationFactory>& CommandProcessorFactories()
{
    static const std::vector<ImplementationFactory> factories = {MakeFactory<CommandSequence>(kCommandSequenceImpl)};
    return factories;
}

} // namespace kx

PMString Command::GetName() const
{
    if (!m_name.empty())
        return m_name;
    std::unique_ptr<PMString> name(const_cast<Command*>(this)->CreateName());
    return name != nullptr ? *name : PMString();
}

PMString Command::GetUndoName() const
{
    std::unique_ptr<PMString> name(const_cast<Command*>(this)->CreateUndoName());
    return name != nullptr ? *name : GetName();
}

PMString Command::GetRedoName() const
{
    std::unique_ptr<PMString> name(const_cast<Command*>(this)->CreateRedoName());
    return name != nullptr ? *name : GetName();
}

ErrorCode Command::DoCommand()
{
    try {
        Do();
    } catch (...) {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
    }
    const ErrorCode result = ErrorUtils::PMGetGlobalErrorCode();
    if (result != kSuccess) {
        m_state = kFailed;
        return result;
    }
    m_state = kDone;
    try {
        DoNotify();
    } catch (...) {
        // Observers' failures do not undo the command.
    }
    return kSuccess;
}

void Command::DoNotify()
{
    InterfacePtr<IDocument> document(kx::QueryDocument(m_items.GetDataBase()));
    InterfacePtr<ISubject> subject(document.get(), UseDefaultIID());
    if (subject != nullptr)
        subject->Change(GetClass(this), IID_IDOCUMENT, this);
}

ICommand* CmdUtils::CreateCommand(ClassID commandClass)
{
    return CreateObject2<ICommand>(commandClass);
}

ErrorCode CmdUtils::ProcessCommand(ICommand* command)
{
    if (command == nullptr)
        return kFailure;
    // A script's responder called back while the host works on a document: its command would
    // change objects under the call, and its failure must not roll the call's sequence back.
    if (DocumentInUse::IsResponding())
        return kFailure;
    kx::UndoRecorder& recorder = kx::UndoRecorder::Instance();
    if (recorder.Depth() == 0)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    else if (ErrorUtils::PMGetGlobalErrorCode() != kSuccess)
        return ErrorUtils::PMGetGlobalErrorCode();
    // The command stays alive while it runs, whatever its caller does.
    InterfacePtr<ICommand> hold(command, IID_ICOMMAND);
    recorder.Begin();
    ++kx::RunningCommands();
    const ErrorCode result = command->DoCommand();
    --kx::RunningCommands();
    if (result != kSuccess)
        recorder.Rollback();
    else
        recorder.Commit(command->GetUndoName(), command->GetRedoName());
    return result;
}

ErrorCode CmdUtils::ProcessCommandAndRelease(ICommand* command)
{
    InterfacePtr<ICommand> owned(command);
    return ProcessCommand(command);
}

ErrorCode CmdUtils::ExecuteCommand(ICommand* command)
{
    return ProcessCommand(command);
}

ICommandSequence* CmdUtils::BeginCommandSequence()
{
    InterfacePtr<ICommandSequence> sequence(CreateObject2<ICommandSequence>(kCommandSequenceBoss));
    if (sequence == nullptr)
        return nullptr;
    kx::UndoRecorder& recorder = kx::UndoRecorder::Instance();
    if (recorder.Depth() == 0)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    recorder.Begin();
    ICommandSequence* borrowed = sequence.get();
    kx::OpenSequences().push_back(std::move(sequence));
    return borrowed;
}

ErrorCode CmdUtils::EndCommandSequence(ICommandSequence* sequence)
{
    auto& open = kx::OpenSequences();
    if (open.empty() || open.back().get() != sequence)
        return kFailure;
    const ErrorCode result = ErrorUtils::PMGetGlobalErrorCode();
    if (result != kSuccess)
        kx::UndoRecorder::Instance().Rollback();
    else
        kx::UndoRecorder::Instance().Commit(sequence->GetName());
    open.pop_back();
    return result;
}

void CmdUtils::AbortCommandSequence(ICommandSequence* sequence)
{
    auto& open = kx::OpenSequences();
    if (open.empty() || open.back().get() != sequence)
        return;
    kx::UndoRecorder::Instance().Rollback();
    open.pop_back();
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

bool16 CmdUtils::IsProcessing()
{
    return kx::UndoRecorder::Instance().Depth() > 0 ? kTrue : kFalse;
}

namespace kx {
namespace {

// Whether the document's steps may be undone or redone now: not while a call of the host works on
// it (a build and its pre- and post-scripts, the refresh pass and the data scripts it runs),
// which would take away what it is working on, nor from a script's responder.
bool MayUndoOrRedo(const DocumentDataBase* dataBase)
{
    return dataBase != nullptr && !DocumentInUse::IsResponding() && !DocumentInUse::IsInUse(dataBase);
}

} // namespace
} // namespace kx

bool16 CmdUtils::UndoLastStep(IDocument* document)
{
    kx::DocumentDataBase* dataBase = kx::DataBaseOf(document);
    return kx::MayUndoOrRedo(dataBase) && kx::UndoRecorder::Instance().Undo(dataBase) ? kTrue : kFalse;
}

bool16 CmdUtils::RedoLastStep(IDocument* document)
{
    kx::DocumentDataBase* dataBase = kx::DataBaseOf(document);
    return kx::MayUndoOrRedo(dataBase) && kx::UndoRecorder::Instance().Redo(dataBase) ? kTrue : kFalse;
}

int32 CmdUtils::UndoStepCount(IDocument* document)
{
    kx::DocumentDataBase* dataBase = kx::DataBaseOf(document);
    return dataBase != nullptr ? kx::UndoRecorder::Instance().UndoCount(dataBase) : 0;
}

int32 CmdUtils::RedoStepCount(IDocument* document)
{
    kx::DocumentDataBase* dataBase = kx::DataBaseOf(document);
    return dataBase != nullptr ? kx::UndoRecorder::Instance().RedoCount(dataBase) : 0;
}

PMString CmdUtils::UndoStepName(IDocument* document)
{
    kx::DocumentDataBase* dataBase = kx::DataBaseOf(document);
    return dataBase != nullptr ? kx::UndoRecorder::Instance().UndoName(dataBase) : PMString();
}

PMString CmdUtils::RedoStepName(IDocument* document)
{
    kx::DocumentDataBase* dataBase = kx::DataBaseOf(document);
    return dataBase != nullptr ? kx::UndoRecorder::Instance().RedoName(dataBase) : PMString();
}
