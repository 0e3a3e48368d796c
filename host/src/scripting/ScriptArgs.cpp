// The script-argument store on the utilities object (IScriptArgs).

#include "CPMUnknown.h"
#include "IScriptArgs.h"
#include "ImplementationFactory.h"
#include "Utils.h"

#include "scripting/ScriptArgsRun.h"
#include "scripting/ScriptEngine.h"
#include "scripting/ScriptingClasses.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace kx {

namespace {

// Arguments in the order they were first set; a handful at a time, so a vector serves.
using ArgumentSet = std::vector<std::pair<PMString, PMString>>;
// A set is shared by the levels that hold it unchanged: a save keeps the current set aside
// without copying it, and a set is copied only when it changes while a saved level shares it.
using SharedSet = std::shared_ptr<ArgumentSet>;

// What a saved level costs beside its text.
constexpr std::size_t kLevelBytes = sizeof(SharedSet);

std::size_t TextBytes(const PMString& text)
{
    return text.GetUTF16String().size() * sizeof(char16_t);
}

std::size_t TextBytes(const ArgumentSet& arguments)
{
    std::size_t bytes = 0;
    for (const auto& [name, value] : arguments)
        bytes += TextBytes(name) + TextBytes(value);
    return bytes;
}

// Invariant: the levels that hold one set are next to each other in the order saved levels
// first, the current set last (a save pushes the current set, a change or a clear makes a new
// one, a restore takes the last saved): each set's text is counted once.
class ScriptArgs : public CPMUnknown<IScriptArgs> {
public:
    using CPMUnknown::CPMUnknown;

    void Set(const PMString& name, const PMString& value) override
    {
        auto found = Find(name);
        const std::size_t replaced = found != m_current->end() ? TextBytes(found->second) : 0;
        const std::size_t added =
            TextBytes(value) + (found != m_current->end() ? 0 : TextBytes(name));
        const std::size_t copied = SharedWithSaved() ? TextBytes(*m_current) : 0;
        if (copied + added > replaced && !ScriptRunMayKeep(Bytes() + copied + added - replaced))
            return;
        if (SharedWithSaved()) {
            const std::ptrdiff_t at = found - m_current->begin();
            m_current = std::make_shared<ArgumentSet>(*m_current);
            m_textBytes += copied;
            found = m_current->begin() + at;
        }
        if (found != m_current->end())
            found->second = value;
        else
            m_current->emplace_back(name, value);
        m_textBytes += added;
        m_textBytes -= replaced;
    }

    PMString Get(const PMString& name) const override
    {
        auto found = Find(name);
        return found != m_current->end() ? found->second : PMString();
    }

    bool16 IsDefined(const PMString& name) const override { return Find(name) != m_current->end(); }

    void Clear() override
    {
        if (SharedWithSaved()) {
            m_current = std::make_shared<ArgumentSet>();
            return;
        }
        m_textBytes -= TextBytes(*m_current);
        m_current->clear();
    }

    // The current set is kept aside as it is: nothing is copied.
    void Save() override
    {
        // A run out of memory is stopped; the level is kept all the same, so that each Restore
        // paired with a Save brings back its own set.
        ScriptRunMayKeep(Bytes() + kLevelBytes);
        m_saved.push_back(m_current);
    }

    // A restore that would reach below the levels of the script that runs changes nothing.
    void Restore() override
    {
        if (m_saved.size() <= m_floor)
            return;
        const SharedSet dropped = std::exchange(m_current, m_saved.back());
        m_saved.pop_back();
        if (dropped != m_current)
            m_textBytes -= TextBytes(*dropped);
    }

    std::size_t BeginRun()
    {
        return std::exchange(m_floor, m_saved.size());
    }

    void EndRun(std::size_t previousFloor)
    {
        while (m_saved.size() > m_floor) {
            const SharedSet dropped = m_saved.back();
            m_saved.pop_back();
            if (dropped != m_current && (m_saved.empty() || m_saved.back() != dropped))
                m_textBytes -= TextBytes(*dropped);
        }
        m_floor = std::min(previousFloor, m_saved.size());
    }

private:
    bool SharedWithSaved() const { return !m_saved.empty() && m_saved.back() == m_current; }

    // The text held, the sets kept aside included, and the saved levels.
    std::size_t Bytes() const { return m_textBytes + m_saved.size() * kLevelBytes; }

    ArgumentSet::iterator Find(const PMString& name)
    {
        return std::find_if(m_current->begin(), m_current->end(), [&](const auto& entry) { return entry.first == name; });
    }
    ArgumentSet::const_iterator Find(const PMString& name) const
    {
        return std::find_if(m_current->cbegin(), m_current->cend(), [&](const auto& entry) { return entry.first == name; });
    }

    SharedSet m_current = std::make_shared<ArgumentSet>();
    std::vector<SharedSet> m_saved;
    std::size_t m_textBytes = 0;
    // The saved levels below it belong to the callers of the script that runs.
    std::size_t m_floor = 0;
};

} // namespace

ScriptArgsRun::ScriptArgsRun()
    : m_store(static_cast<IScriptArgs*>(UtilsBoss::QueryUtils(IID_ISCRIPTARGS)))
{
    if (auto* own = dynamic_cast<ScriptArgs*>(m_store.get()))
        m_previousFloor = own->BeginRun();
}

ScriptArgsRun::~ScriptArgsRun()
{
    if (auto* own = dynamic_cast<ScriptArgs*>(m_store.get()))
        own->EndRun(m_previousFloor);
}

ImplementationFactory ScriptArgsFactory()
{
    return MakeFactory<ScriptArgs>(kScriptArgsImpl);
}

} // namespace kx
