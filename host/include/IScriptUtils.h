#pragma once
// IScriptUtils: the host's script utilities, on the utilities object (Utils<IScriptUtils>,
// utilities interface 0x7715).
//
//   IDFile file;
//   FileUtils::PMStringToIDFile(path, file);
//   InterfacePtr<IScriptRunner> runner(Utils<IScriptUtils>()->QueryScriptRunner(file));
//   if (runner == nullptr || !runner->CanRunScript(file))
//       return;                                      // not a script this host can run
//   RunScriptParams params(runner);
//   params.SetShowErrorAlert(kFalse);
//   runner->RunFile(file, params);

#include "IDFile.h"
#include "IPMUnknown.h"
#include "IScriptRunner.h"

class IScriptUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISCRIPTUTILS;

    // The runner that handles file's kind of script (JavaScript: ".js" and ".jsx", any case),
    // with one reference for the caller; nullptr when no runner handles it. The file need not
    // exist.
    virtual IScriptRunner* QueryScriptRunner(const IDFile& file) const = 0;
};
