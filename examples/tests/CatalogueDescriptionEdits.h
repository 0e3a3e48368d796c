// Descriptions of the built catalogue edited as a user types (app.ui, write-back-steps.jsx) and
// written back through the palette menu's "Write Linked Text Back": each edit in the frame that
// shows its description, the rows before and after.
#pragma once

#include "CatalogueRecordBytes.h"

namespace catalogue::test
{

// An edit of a description through the page: the value as the base holds it, as the page shows
// it, [start, end) of the page's text replaced by typed, and the value the base then holds.
struct Edit
{
    std::string key;
    std::string base, shown;
    std::size_t start, end;
    std::string typed, after;
};
using Edits = std::vector<Edit>;

// The sample's rows with these descriptions, before or after the edits.
inline Rows RowsWith(const Edits& edits, bool edited)
{
    Rows rows = SampleRows();
    for (const Edit& e : edits)
        for (auto& row : rows)
            if (row[0] == e.key)
                row[2] = edited ? e.after : e.base;
    return rows;
}

// write-back-steps.jsx's steps: each edit typed into the frame that shows its description, then
// the write-back, then those of after.
inline std::string EditAndWriteBack(const Edits& edits, const std::string& after = "")
{
    std::string steps = "[";
    for (const Edit& e : edits)
        steps += "{\"text\": " + Json(e.shown) + ", \"start\": " + std::to_string(e.start) +
                 ", \"end\": " + std::to_string(e.end) + ", \"typed\": " + Json(e.typed) + "},\n";
    return steps + "{\"writeBack\": true}" + after + "]";
}

// Runs the edits' steps (and those of after) on the built catalogue; what the steps said.
inline std::string EditAndWriteBack(CatalogueBuild& build, const Edits& edits,
                                    const std::string& after = "")
{
    std::string said, errors;
    EXPECT_EQ(RunScript(build.folder,
                        std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/write-back-steps.jsx",
                        {build.Document(), EditAndWriteBack(edits, after)}, &said, &errors),
              0)
        << said << errors;
    return said;
}

// The edits of each kind of file base (TAB, comma, XML) and the file of rows in that kind.
struct FileBaseEdits
{
    const char* kind;
    Edits edits;
    std::function<std::string(const Rows&)> file;
};
inline std::vector<FileBaseEdits> EditsOfFileBases(Edits tab, Edits comma, Edits xml)
{
    return {{"TAB", std::move(tab), TabFileText},
            {"comma", std::move(comma), CommaFile},
            {"XML", std::move(xml), XMLFile}};
}

// The catalogue built from a file base of the sample's rows with the edits' values.
inline void BuildFromFileBase(CatalogueBuild& build, const FileBaseEdits& base)
{
    std::ofstream(build.FileBase(), std::ios::binary) << base.file(RowsWith(base.edits, false));
    kxco::test::DateBack(build.FileBase());
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
}

} // namespace catalogue::test
