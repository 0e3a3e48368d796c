#pragma once
// The document file: a versioned binary image of every object of a database.
//
//   "PGHDOC" 0x00 0x01 | version u32 | next UID u32 | root UID u32 | object count u32 |
//   objects: UID u32, class u32, blob count u32, blobs: implementation u32, length u32, bytes |
//   CRC-32 of everything before it, u32. All numbers little-endian.

#include "document/DocumentDataBase.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {

// The checksum that ends a document image (CRC-32 of everything before it).
uint32 Crc32(const uint8* data, std::size_t size);

std::vector<uint8> WriteDocumentImage(const DocumentDataBase& dataBase);
// Writes to a temporary file beside `path`, then renames it; false (and `error`) on failure,
// leaving an existing file untouched.
bool SaveDocumentFile(const DocumentDataBase& dataBase, const std::string& path, std::string& error);
// A database read from the bytes; nullptr and `error` for a foreign or damaged image.
std::unique_ptr<DocumentDataBase> ReadDocumentImage(const std::vector<uint8>& bytes, std::string& error);
// Whether the file begins like a document file (its contents are not checked).
bool HasDocumentHeader(const std::string& path);

} // namespace kx
