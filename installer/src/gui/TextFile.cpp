/*
 * Wraps the standard file streams in binary mode, so line ends reach the caller's code as they are
 * on disk. The static functions hand out a stream only once its file is open, and ReadLineOf
 * builds on the reader.
 */
#include "gui/TextFile.h"

#include <iterator>

namespace gui
{

std::unique_ptr<TextInputStream> TextInputStream::Open(const FolderItem& file)
{
    auto stream = std::make_unique<TextInputStream>();
    stream->_in.open(file.Path(), std::ios::binary);
    // On Linux a directory may open for reading without an error, so it is refused explicitly.
    if (!stream->_in || file.Directory())
        return nullptr;
    return stream;
}

std::string TextInputStream::ReadAll()
{
    return std::string(std::istreambuf_iterator<char>(_in), std::istreambuf_iterator<char>());
}

std::string TextInputStream::ReadLine()
{
    std::string line;
    for (int c; (c = _in.get()) != std::char_traits<char>::eof();)
    {
        if (c == '\n')
            break;
        if (c == '\r')
        {
            if (_in.peek() == '\n')
                _in.get();
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    return line;
}

bool TextInputStream::EndOfFile()
{
    // Peeks because the stream's own end flag is set only after a read has hit the end.
    return _in.peek() == std::char_traits<char>::eof();
}

std::unique_ptr<TextOutputStream> TextOutputStream::Create(const FolderItem& file)
{
    auto stream = std::make_unique<TextOutputStream>();
    stream->_out.open(file.Path(), std::ios::binary | std::ios::trunc);
    if (!stream->_out)
        return nullptr;
    return stream;
}

bool TextOutputStream::Close()
{
    // Flushing first brings out errors of buffered writes, such as a full disk, before the state
    // is taken.
    _out.flush();
    const bool good = static_cast<bool>(_out);
    _out.close();
    return good && !_out.fail();
}

std::string ReadLineOf(const FolderItem& file, int number)
{
    auto in = TextInputStream::Open(file);
    if (!in)
        return {};
    std::string line;
    for (int i = 1; i <= number; ++i)
    {
        if (in->EndOfFile())
            return {};
        line = in->ReadLine();
    }
    return line;
}

} // namespace gui
