// The script-argument store on the utilities object (IScriptArgs).

#include "CPMUnknown.h"
#include "IScriptArgs.h"
#include "ImplementationFactory.h"

#include "scripting/ScriptingClasses.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kx {

namespace {

// Arguments in the order they were first set; a handful at a time, so a vector serves.
using ArgumentSet = std::vector<std::pair<PMString, PMString>>;

class ScriptArgs : public CPMUnknown<IScriptArgs> {
public:
    using CPMUnknown::CPMUnknown;

    void Set(const PMString& name, const PMString& value) override
    {
        if (auto found = Find(name); found != m_current.end())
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

    void Save() override { m_saved.push_back(m_current); }

    void Restore() override
    {
        if (m_saved.empty())
            return;
        m_current = std::move(m_saved.back());
        m_saved.pop_back();
    }

private:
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
