/*
 * Keeps a text and a number on each page item and stores them with it. Set changes them in memory,
 * ReadWrite transfers them to or from a stream, and the tables at the end add the interface to
 * kPageItemBoss.
 */
#include "TestDocData.h"

#include "CPMUnknown.h"
#include "IPMStream.h"
#include "ImplementationFactory.h"
#include "PlugIn.h"

class TestDocData : public CPMUnknown<ITestDocData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const PMString& text, int32 number) override
    {
        // On a new object, "no data" with 0 changes nothing, while "no data" with 1 goes on to
        // PreDirty.
        if (text == m_text && number == m_number)
            return;
        PreDirty();
        m_text = text;
        m_number = number;
    }
    PMString GetText() const override { return m_text; }
    int32 GetNumber() const override { return m_number; }

    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        // The order is the stored layout: swapping the two calls would misread data already saved.
        stream->XferString(m_text);
        stream->XferInt32(m_number);
    }

private:
    PMString m_text = "no data";
    int32 m_number = 0;
};

CREATE_PERSIST_PMINTERFACE(TestDocData, kTestDocDataImpl)

namespace {

constexpr InterfaceEntry kPageItemAddIns[] = {{IID_ITESTDOCDATA, kTestDocDataImpl}};
constexpr AddInDescription kAddIns[] = {{kPageItemBoss, kPageItemAddIns}};

} // namespace

extern const PlugInResources kTestDocDataResources = {
    .pluginID = kTestDocDataPluginID,
    .name = "TestDocData",
    .version = "1.0",
    .addIns = kAddIns,
};
