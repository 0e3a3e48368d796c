// A file chosen or named by path, with existence tests. File choosers derive from it.
#pragma once

#include "IDFile.h"

class SDKFileHelper
{
public:
    SDKFileHelper() = default;
    explicit SDKFileHelper(const IDFile& file) : _file(file), _chosen(!file.IsEmpty()) {}
    explicit SDKFileHelper(const PMString& path) : SDKFileHelper(IDFile(path)) {}
    virtual ~SDKFileHelper() = default;

    // kTrue when a file is set (given or chosen by the user).
    bool16 IsChosen() const { return _chosen; }
    const IDFile& GetIDFile() const { return _file; }
    PMString GetPath() const;
    // kTrue when the file or folder exists.
    bool16 IsExisting() const;
    bool16 IsReadable() const;
    // kTrue when the file can be written: it is writable, or it does not exist and its folder is.
    bool16 IsWritable() const;

protected:
    void SetIDFile(const IDFile& file)
    {
        _file = file;
        _chosen = !file.IsEmpty();
    }
    void SetChosen(bool16 chosen) { _chosen = chosen; }

private:
    IDFile _file;
    bool16 _chosen = kFalse;
};
