// Fonts for the texts the window layer shows. FLTK draws a text in one font (its Xft fonts take
// no other for a character that font lacks, and draw a box instead), and its own sans-serif
// (DejaVu Sans) has no Chinese, Japanese or Korean: a Read Me or a folder name in those scripts
// needs another font for the whole text.
#pragma once

#include <FL/Enumerations.H>

#include <string>

namespace gui
{

// The FLTK font that draws every character of text (UTF-8; line ends and other control
// characters aside): FL_HELVETICA (bold: FL_HELVETICA_BOLD) when that font has them all, else
// the first font of fontconfig's list for sans-serif that has them all, or the most of them when
// none has all, registered with FLTK the first time it is needed.
Fl_Font FontFor(const std::string& text, bool bold = false);

} // namespace gui
