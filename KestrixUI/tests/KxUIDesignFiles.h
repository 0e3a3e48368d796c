// Item design files for the browser and drag tests: page items of a document written as a
// snippet by the host's export, as the palette's design saves write them.
#pragma once

#include "IPMStream.h"
#include "ISnippetExport.h"
#include "InterfacePtr.h"
#include "StreamUtil.h"
#include "UIDRef.h"
#include "Utils.h"

#include <string>

namespace kxui::test
{

inline bool WriteDesignFile(const std::string& path, const UIDList& items)
{
    InterfacePtr<IPMStream> out(StreamUtil::CreateFileStreamWrite(IDFile(PMString(path))));
    if (out == nullptr)
        return false;
    const ErrorCode written = Utils<ISnippetExport>()->ExportPageItems(out, items);
    out->Close();
    return written == kSuccess;
}

} // namespace kxui::test
