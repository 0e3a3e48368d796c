// A running host with the build's plug-ins, a new document, and the barcode engine reached as
// other plug-ins reach it: CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE).
#pragma once

#include "../PMStringPrinter.h"
#include "IKxBarsRemote.h"
#include "InterfacePtr.h"
#include "PMRect.h"
#include "objectmodel/Host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace BarsHost
{

// One host for every test of a suite (starting one loads every plug-in).
class BarsHostTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    InterfacePtr<IKxBarsRemote> Remote() const;
    UIDRef Document() const { return m_document; }
    IDataBase* DataBase() const { return m_document.GetDataBase(); }
    // The first spread's layer: where barcodes are made.
    UIDRef Layer() const;
    UIDRef Spread() const;

    // The document as it would be saved.
    std::vector<uint8> SavedBytes() const;
    int32 UndoSteps() const;

    // The item's pasteboard bounds.
    static PMRect Bounds(const UIDRef& item);
    // The item's paths in pasteboard coordinates.
    static std::vector<std::vector<PMPoint>> PasteboardPaths(const UIDRef& item);
    // zbarimg's reading of the spread area around the item, drawn at 600 dpi.
    std::string DecodeAround(const UIDRef& item) const;
    // zbarimg's reading of the spread area (pasteboard points), drawn at 600 dpi.
    std::string DecodeArea(const PMRect& area) const;

    static std::unique_ptr<kx::Host> s_host;
    UIDRef m_document;
    std::filesystem::path m_folder;
};

// Settings string with the font the tests have (DejaVu Sans, style Book).
std::string Settings(const std::string& symbology, bool placeText = false, bool left = false,
                     bool right = false, bool addOn = false, bool addOn2 = false, int percent = 100);

} // namespace BarsHost
