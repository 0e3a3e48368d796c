// Image items: a graphic frame whose data string names its image file through a template
// (merge fields, "KXIF" blocks, an optional placement group); the update replaces the frame's
// graphic when the record names another file.
#pragma once

#include "BaseTypes.h"
#include "KXSQLInnermostScope.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

#include <string>
#include <vector>

class IDataBase;
class IDocument;

// While one lives (on the main thread), the image updater and its checks note each picture name
// they refuse because it would leave the image folder: one line per name and record,
// "\"../x.png\" leaves the image folder \"/pictures/\" (record K1)", each once. Scopes nest;
// the innermost takes the lines. The idle refresh keeps one over its pass and names each line
// once while the document is open.
class KXSQLRefusedPictures : public KXSQLInnermostScope<KXSQLRefusedPictures>
{
public:
    const std::vector<std::string>& Lines() const { return m_lines; }
    static void Note(const PMString& refusal, const PMString& key);

private:
    friend KXSQLInnermostScope<KXSQLRefusedPictures>;
    static KXSQLRefusedPictures*& Innermost();

    std::vector<std::string> m_lines;
};

// Fills the frame from the record (mode "ContactSheet"/"ContactSheetRotate" or normal). The
// new image is imported first and swapped in with one undoable step: a failed import changes
// nothing. A frame linked to another record than the given key is left alone. A picture name
// that would leave its folder (PictureFileOfName) is refused, as a file that cannot be read,
// and noted (KXSQLRefusedPictures). Always 0.
int32 UpdateImageItem(UIDRef item, const WideString& header, const WideString& record,
                      IDataBase* db, IDocument* document, PMString key, PMString settings,
                      bool relink, PMString mode, bool, PMString);
// True when the frame's link is stored and it shows the very file the record names, or the
// record's name is refused and the frame keeps what it shows: an update from the record would
// change nothing. A frame without the file named (it may come) is never vouched for.
bool ImageItemShowsRecord(const UIDRef& item, const WideString& header, const WideString& record,
                          const PMString& key, const PMString& settings);
// The picture name the record gives a frame of the template carried (merge fields filled,
// "KXIF" blocks evaluated, the placement settings after it taken off into the outputs given).
WideString MergedPictureName(const PMString& carried, const WideString& header,
                             const WideString& record, PMReal* scale = nullptr,
                             PMReal* xOffset = nullptr, PMReal* yOffset = nullptr,
                             PMReal* angle = nullptr, bool* keep = nullptr);
// Whether two paths name the same file (".", ".." and links resolved).
bool SamePictureFile(const PMString& a, const PMString& b);
// Places the file into the frame, replacing its graphic, as one undoable step; graphic = the
// new image, unchanged when the file cannot be placed (then nothing changed).
void ImportIntoPageItemInFrame(IDocument* document, UIDRef const& frame, UIDRef& graphic,
                               PMString path);
// Turns the frame's graphic by 90 degrees when one is landscape and the other portrait.
void HandleIntelligentRotate(UIDRef frame);
// path = the file the frame's graphic is linked to; unchanged when none.
void GetFirstImageName(UIDRef frame, PMString& path);
// True when an update from the record (not relinking) would leave the frame as it is: its link
// is stored and it shows the record's file, is linked to another record, or names a file that
// cannot be read while the frame keeps its graphic.
bool ImageUpdateChangesNothing(const UIDRef& item, const WideString& header,
                               const WideString& record, const PMString& key,
                               const PMString& settings);
