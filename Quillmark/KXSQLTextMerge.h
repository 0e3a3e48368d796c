// The text merge: one record into one story. Merge fields "[Name]" become the record's values,
// each tagged with its merge field so that the story can be put back (IKXSQLFacade::GetBoxTags);
// then the special-code blocks ("<KXIF>", "<KXFM>", "<KXIM>", "<KXTB ...>", "<KXBC>") and the
// inline character codes ("<i>", "<b>", "<bi>", "<sup>", "<sub>", "<u>") are carried out. Every
// change is a host command.
#pragma once

#include "PMString.h"
#include "WideString.h"

class IDocument;
class ITextModel;

void handleTextToModel(ITextModel* story, const WideString& header, const WideString& record,
                       PMString key, PMString settings, IDocument* document);

// The value's paragraph styles: entry i of the CR-ended list styles paragraph i of the value,
// which starts at position in the story.
void HandleParagraphStyling(IDocument* document, ITextModel* story, WideString value,
                            PMString styles, long position);
// Applies an existing paragraph style to the paragraphs of [start, start + length).
void ApplyParaStyle(IDocument* document, ITextModel* story, PMString name, int start,
                    int length);
// start, end: the first offset and the offset of the CR of paragraph n (from 1) of the text.
void FindStartEndCharacterUnicode(WideString text, int n, int& start, int& end);
void HandleCharacterStyling(IDocument* document, ITextModel* story, PMString names,
                            PMString starts, PMString ends, long position);
// Applies the character style, creating an empty one of that name when it is missing.
void ApplyCharaStyle(IDocument* document, ITextModel* story, PMString name, int start,
                     int length);
void CreateCharStyle(const PMString& name, IDocument* document);

// Which special-code blocks occur in the story.
void AnalyseSpecialCodeInTextModel(ITextModel* story, bool& kxif, bool& kxfm, bool& kxim,
                                   bool& kxtb, bool& kxbc);
// One pass over the story for the code "KXIF", "KXFM", "KXIM", "KXTB" or "KXBC".
void HandleSpecialCodeInTextModel(ITextModel* story, PMString code, const WideString& header,
                                  const WideString& record, PMString settings);

// Which inline character codes start in [start, end).
void AnalyseCharacterCodingInTextModel(ITextModel* story, long start, long end, bool& italic,
                                       bool& bold, bool& boldItalic, bool& superOrSub,
                                       bool& underline);
// One pass for the code "i", "b", "bi", "sup", "sub" or "u" over [start, end).
void HandleCharacterCodingInTextModel(ITextModel* story, long start, long end, PMString code);
