#pragma once
// IScriptUtils: the host's script utilities (utilities interface 0x7715).
//
//   IDFile file;
//   FileUtils::PMStringToIDFile(path, file);
//   InterfacePtr<IScriptRunner> runner(Utils<IScriptUtils>()->QueryScriptRunner(file));
//   if (runner == nullptr || !runner->CanHandleFile(file))
//       return;                                      // not a script this host can run
//   RunScriptParams params(runner);
//   params.SetShowErrorAlert(kFalse);
//   runner->RunFile(file, params);

#include "IDFile.h"
#include "IPMUnknown.h"

class IScriptRunner;

class IScriptUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISCRIPTUTILS;

    // The runner for scripts of the file's kind (by extension: ".js" and ".jsx", any case), with
    // a reference for the caller; nullptr for a file of any other kind. The file need not exist.
    virtual IScriptRunner* QueryScriptRunner(const IDFile& file) const = 0;
};
