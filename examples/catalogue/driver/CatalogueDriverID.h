// Identifiers of CatalogueDriver, the sample catalogue's script provider: build scripts reach the
// build engine and the document output through the methods it declares on documents.
#pragma once

#include "IDTypes.h"
#include "ScriptData.h"

inline constexpr uint32 kCatalogueDriverPrefix = 0xF1400;
inline constexpr PluginID kCatalogueDriverPluginID{kCatalogueDriverPrefix};

inline constexpr ClassID kCatalogueScriptProviderBoss{kCatalogueDriverPrefix + 1};
inline constexpr ImplementationID kCatalogueScriptProviderImpl{kCatalogueDriverPrefix + 1};

// doc.buildCatalogue(baseSetting, design, rows, columns[, fileBase]): the number of records.
inline constexpr ScriptID kBuildCatalogueMethod = ScriptIDFromCode("CDbc");
inline constexpr ScriptID kBaseSettingParameter = ScriptIDFromCode("CDbs");
inline constexpr ScriptID kDesignParameter = ScriptIDFromCode("CDds");
inline constexpr ScriptID kRowsParameter = ScriptIDFromCode("CDrw");
inline constexpr ScriptID kColumnsParameter = ScriptIDFromCode("CDcl");
inline constexpr ScriptID kFileBaseParameter = ScriptIDFromCode("CDfb");
inline constexpr ScriptID kPdfParameter = ScriptIDFromCode("CDpf");
// doc.checkCatalogue(baseSetting, design[, fileBase]): the data problems of the catalogue built
// from them, one line each ("" when none).
inline constexpr ScriptID kCheckCatalogueMethod = ScriptIDFromCode("CDck");
// doc.exportCatalogue(path): writes the document's pages to one PDF file.
inline constexpr ScriptID kExportCatalogueMethod = ScriptIDFromCode("CDex");
inline constexpr ScriptID kPathParameter = ScriptIDFromCode("CDpt");
// doc.setPageSize(width, height, top, left, bottom, right): the page size and the margins, in
// points, through the document output.
inline constexpr ScriptID kSetPageSizeMethod = ScriptIDFromCode("CDps");
inline constexpr ScriptID kWidthParameter = ScriptIDFromCode("CDwd");
inline constexpr ScriptID kHeightParameter = ScriptIDFromCode("CDht");
inline constexpr ScriptID kTopParameter = ScriptIDFromCode("CDtp");
inline constexpr ScriptID kLeftParameter = ScriptIDFromCode("CDlf");
inline constexpr ScriptID kBottomParameter = ScriptIDFromCode("CDbt");
inline constexpr ScriptID kRightParameter = ScriptIDFromCode("CDrt");
// doc.undoStepCount: the steps on the document's undo stack.
inline constexpr ScriptID kUndoStepCountProperty = ScriptIDFromCode("CDun");
