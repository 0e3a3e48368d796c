#include "document/UndoRecorder.h"

#include <cassert>

namespace kx {

UndoRecorder& UndoRecorder::Instance()
{
    static UndoRecorder recorder;
    return recorder;
}

void UndoRecorder::Begin()
{
    m_levels.emplace_back();
}

void UndoRecorder::Commit(const PMString& stepName)
{
    assert(!m_levels.empty());
    Level level = std::move(m_levels.back());
    m_levels.pop_back();
    if (!m_levels.empty()) {
        Level& parent = m_levels.back();
        for (auto& [dataBase, images] : level.before)
            parent.before[dataBase].merge(images); // keeps the parent's earlier images
        parent.nextUID.merge(level.nextUID);
        return;
    }
    for (auto& [dataBase, images] : level.before) {
        if (images.empty())
            continue;
        History& history = m_histories[dataBase];
        history.redo.clear();
        history.undo.push_back(Step{stepName, std::move(images), level.nextUID.at(dataBase)});
    }
}

void UndoRecorder::Rollback()
{
    assert(!m_levels.empty());
    Level level = std::move(m_levels.back());
    m_levels.pop_back();
    Restore(level);
}

void UndoRecorder::Restore(const Level& level)
{
    m_replaying = true;
    for (const auto& [dataBase, images] : level.before) {
        for (const auto& [uid, image] : images)
            dataBase->Restore(uid, image);
        dataBase->SetNextUID(level.nextUID.at(dataBase));
    }
    m_replaying = false;
}

void UndoRecorder::WillChange(DocumentDataBase* dataBase, UID uid)
{
    if (m_replaying)
        return;
    if (m_levels.empty()) {
        // A change outside any command cannot be redone over.
        auto history = m_histories.find(dataBase);
        if (history != m_histories.end())
            history->second.redo.clear();
        return;
    }
    Level& level = m_levels.back();
    level.nextUID.try_emplace(dataBase, dataBase->NextUID());
    Images& images = level.before[dataBase];
    if (!images.contains(uid))
        images.emplace(uid, dataBase->Capture(uid));
}

void UndoRecorder::WillCreate(DocumentDataBase* dataBase, UID uid, uint32 nextUIDBefore)
{
    if (m_replaying || m_levels.empty())
        return;
    Level& level = m_levels.back();
    level.nextUID.try_emplace(dataBase, nextUIDBefore);
    level.before[dataBase].try_emplace(uid, std::nullopt);
}

void UndoRecorder::ForgetDataBase(DocumentDataBase* dataBase)
{
    m_histories.erase(dataBase);
    for (Level& level : m_levels) {
        level.before.erase(dataBase);
        level.nextUID.erase(dataBase);
    }
}

UndoRecorder::Step UndoRecorder::Replay(DocumentDataBase* dataBase, const Step& step)
{
    Step opposite{step.name, {}, dataBase->NextUID()};
    for (const auto& [uid, image] : step.images)
        opposite.images.emplace(uid, dataBase->Capture(uid));
    for (const auto& [uid, image] : step.images)
        dataBase->Restore(uid, image);
    dataBase->SetNextUID(step.nextUID);
    dataBase->SetModified(true);
    return opposite;
}

bool UndoRecorder::Undo(DocumentDataBase* dataBase)
{
    auto found = m_histories.find(dataBase);
    if (!m_levels.empty() || found == m_histories.end() || found->second.undo.empty())
        return false;
    History& history = found->second;
    m_replaying = true;
    Step redo = Replay(dataBase, history.undo.back());
    m_replaying = false;
    history.undo.pop_back();
    history.redo.push_back(std::move(redo));
    return true;
}

bool UndoRecorder::Redo(DocumentDataBase* dataBase)
{
    auto found = m_histories.find(dataBase);
    if (!m_levels.empty() || found == m_histories.end() || found->second.redo.empty())
        return false;
    History& history = found->second;
    m_replaying = true;
    Step undo = Replay(dataBase, history.redo.back());
    m_replaying = false;
    history.redo.pop_back();
    history.undo.push_back(std::move(undo));
    return true;
}

int UndoRecorder::UndoCount(DocumentDataBase* dataBase) const
{
    auto found = m_histories.find(dataBase);
    return found == m_histories.end() ? 0 : static_cast<int>(found->second.undo.size());
}

int UndoRecorder::RedoCount(DocumentDataBase* dataBase) const
{
    auto found = m_histories.find(dataBase);
    return found == m_histories.end() ? 0 : static_cast<int>(found->second.redo.size());
}

PMString UndoRecorder::UndoName(DocumentDataBase* dataBase) const
{
    auto found = m_histories.find(dataBase);
    return found == m_histories.end() || found->second.undo.empty() ? PMString() : found->second.undo.back().name;
}

PMString UndoRecorder::RedoName(DocumentDataBase* dataBase) const
{
    auto found = m_histories.find(dataBase);
    return found == m_histories.end() || found->second.redo.empty() ? PMString() : found->second.redo.back().name;
}

void UndoRecorder::ClearHistory(DocumentDataBase* dataBase)
{
    m_histories.erase(dataBase);
}

} // namespace kx
