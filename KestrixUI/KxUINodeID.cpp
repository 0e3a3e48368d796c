/*
 * Compares and streams list nodes by their entry text alone, so rows with equal text count as the
 * same node.
 */
#include "KxUINodeID.h"

#include "IPMStream.h"

int32 KxUINodeID::Compare(const NodeIDClass* other) const
{
    const auto* node = dynamic_cast<const KxUINodeID*>(other);
    return node != nullptr ? m_entry.Compare(kTrue, node->m_entry) : 1;
}

void KxUINodeID::Read(IPMStream* stream)
{
    if (stream != nullptr)
        m_entry.ReadWrite(stream);
}

void KxUINodeID::Write(IPMStream* stream) const
{
    // ReadWrite is not const, so a copy is streamed.
    if (stream != nullptr)
        PMString(m_entry).ReadWrite(stream);
}
