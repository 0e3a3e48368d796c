// Text files read whole or line by line and written line by line, as bytes (no conversion).
#pragma once

#include "gui/FolderItem.h"

#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace gui
{

class TextInputStream
{
public:
    // Nothing when the file cannot be opened.
    static std::unique_ptr<TextInputStream> Open(const FolderItem& file);

    std::string ReadAll();
    // The next line without its end (CR, LF or CR LF); empty text past the end.
    std::string ReadLine();
    bool EndOfFile();
    void Close() { _in.close(); }

private:
    std::ifstream _in;
};

class TextOutputStream
{
public:
    // Creates (or replaces) the file; nothing when it cannot be created.
    static std::unique_ptr<TextOutputStream> Create(const FolderItem& file);

    void Write(const std::string& text) { _out << text; }
    void WriteLine(const std::string& line) { _out << line << _delimiter; }
    void SetDelimiter(std::string delimiter) { _delimiter = std::move(delimiter); }
    // Closes the file; false when anything could not be written.
    bool Close();

private:
    std::ofstream _out;
    std::string _delimiter = "\n";
};

// Reads line number (from 1) of a text file; empty text when the line is not there.
std::string ReadLineOf(const FolderItem& file, int number);

} // namespace gui
