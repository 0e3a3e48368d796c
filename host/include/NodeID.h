#pragma once
// Node identifiers of tree views. A plug-in derives its node class from NodeIDClass; NodeID owns
// one node (copies clone it); TreeNodePtr<T> views a NodeID as the plug-in's node class.
//
//   class MyNodeID : public NodeIDClass { ... NodeType GetNodeType() const override { return
//   kMyNodeType; } ... }; NodeID node(new MyNodeID("Root")); TreeNodePtr<MyNodeID> mine(node); if
//   (mine) use(mine->GetName());

#include "BaseTypes.h"
#include "K2Vector.h"
#include "PMString.h"

#include <memory>

class IPMStream;

using NodeType = int32;
inline constexpr NodeType kInvalidNodeType = 0;

class NodeIDClass
{
public:
    virtual ~NodeIDClass() = default;
    virtual NodeType GetNodeType() const = 0;
    // 0 when equal; the other node may be of another type (compare the types first).
    virtual int32 Compare(const NodeIDClass* other) const = 0;
    virtual NodeIDClass* Clone() const = 0;
    virtual void Read(IPMStream*) {}
    virtual void Write(IPMStream*) const {}
    virtual PMString GetDescription() const { return PMString(); }
};

class NodeID
{
public:
    NodeID() = default;
    // Adopts `node` (may be nil: the invalid node).
    NodeID(NodeIDClass* node) : m_node(node) {}
    NodeID(const NodeID& other) : m_node(other.m_node != nullptr ? other.m_node->Clone() : nullptr)
    {
    }
    NodeID(NodeID&&) noexcept = default;
    NodeID& operator=(const NodeID& other)
    {
        if (this != &other)
            m_node.reset(other.m_node != nullptr ? other.m_node->Clone() : nullptr);
        return *this;
    }
    NodeID& operator=(NodeID&&) noexcept = default;

    bool IsValid() const { return m_node != nullptr; }
    const NodeIDClass* Get() const { return m_node.get(); }
    NodeType GetNodeType() const
    {
        return m_node != nullptr ? m_node->GetNodeType() : kInvalidNodeType;
    }

    // Equal when both are invalid, or both have the same type and compare as 0.
    friend bool operator==(const NodeID& a, const NodeID& b)
    {
        if (a.m_node == nullptr || b.m_node == nullptr)
            return a.m_node == b.m_node;
        return a.m_node->GetNodeType() == b.m_node->GetNodeType() &&
               a.m_node->Compare(b.m_node.get()) == 0;
    }

private:
    std::unique_ptr<NodeIDClass> m_node;
};

using NodeIDList = K2Vector<NodeID>;

inline const NodeID kInvalidNodeID{};

template <class T> class TreeNodePtr
{
public:
    explicit TreeNodePtr(const NodeID& node) : m_node(dynamic_cast<const T*>(node.Get())) {}
    const T* operator->() const { return m_node; }
    const T* get() const { return m_node; }
    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(std::nullptr_t) const { return m_node == nullptr; }

private:
    const T* m_node;
};
