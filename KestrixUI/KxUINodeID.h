// The node identifier of one row of the palette's list: the row's list entry (its text, a TAB
// and its number). Streams the string only.
#pragma once

#include "KxUIID.h"
#include "NodeID.h"

class KxUINodeID : public NodeIDClass
{
public:
    explicit KxUINodeID(PMString entry) : m_entry(std::move(entry)) {}

    NodeType GetNodeType() const override { return kKxUINodeType; }
    // Case-sensitive; 0 when equal. A node of another type compares as different.
    int32 Compare(const NodeIDClass* other) const override;
    NodeIDClass* Clone() const override { return new KxUINodeID(m_entry); }
    void Read(IPMStream* stream) override;
    void Write(IPMStream* stream) const override;

    const PMString& GetName() const { return m_entry; }

private:
    PMString m_entry;
};
