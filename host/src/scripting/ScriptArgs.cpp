// The script-argument store on the utilities object (IScriptArgs).

#include "CPMUnknown.h"
#include "IScriptArgs.h"
#include "ImplementationFactory.h"

#include "scripting/ScriptEngine.h"
#include "scripting/ScriptingClasses.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kx {

namespace {

// Arguments in the order they were first set; a handful at a time, so a vector serves.
using ArgumentSet = std::vector<std::pair<PMString, PMString>>;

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

class ScriptArgs : public CPMUnknown<IScriptArgs> {
public:
    using CPMUnknown::CPMUnknown;

    void Set(const PMString& name, const PMString& value) override
    {
        auto found = Find(name);
        const std::size_t replaced = found != m_current.end() ? TextBytes(found->second) : 0;
        const std::size_t added =
            TextBytes(value) + (found != m_current.end() ? 0 : TextBytes(name));
        if (added > replaced && !ScriptRunMayKeep(Bytes() - replaced + added))
            return;
        if (found != m_current.end())
            found->second = value;
        else
            m_current.emplace_back(name, value);
    }

    PMString Get(const PMString& name) const override
    {
        auto found = Find(name);
        return found != m_current.end() ? found->second : PMString();
    }

    bool16 IsDefined(const PMString& name) const override { return Find(name) != m_current.end(); }

    void Clear() override { m_current.clear(); }

    // Every save is put aside, so that each Restore the host pairs with it brings back its own
    // set: one the script may not keep a copy of (its run must stop) is put aside whole.
    void Save() override
    {
        if (ScriptRunMayKeep(Bytes() + TextBytes(m_current)))
        {
            m_saved.push_back(m_current);
            return;
        }
        m_saved.push_back(std::move(m_current));
        m_current.clear();
    }

    void Restore() override
    {
        if (m_saved.empty())
            return;
        m_current = std::move(m_saved.back());
        m_saved.pop_back();
    }

private:
    // The text held, the arguments kept aside included.
    std::size_t Bytes() const
    {
        std::size_t bytes = TextBytes(m_current);
        for (const ArgumentSet& saved : m_saved)
            bytes += TextBytes(saved);
        return bytes;
    }

    ArgumentSet::iterator Find(const PMString& name)
    {
        return std::find_if(m_current.begin(), m_current.end(), [&](const auto& entry) { return entry.first == name; });
    }
    ArgumentSet::const_iterator Find(const PMString& name) const
    {
        return std::find_if(m_current.begin(), m_current.end(), [&](const auto& entry) { return entry.first == name; });
    }

    ArgumentSet m_current;
    std::vector<ArgumentSet> m_saved;
};

} // namespace

ImplementationFactory ScriptArgsFactory()
{
    return MakeFactory<ScriptArgs>(kScriptArgsImpl);
}

} // namespace kx
