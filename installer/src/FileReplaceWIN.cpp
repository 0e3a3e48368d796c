/*
 * Asks what to do about a file that already exists and leaves the answer in the flags of Globale,
 * where the caller finds it once the window has closed. Each button's handler sets its flags first
 * and then calls Close(). The check box counts for Replace and Keep, each with a flag of its own,
 * and is ignored by Stop.
 */
#include "FileReplaceWIN.h"

#include "Globale.h"

FileReplaceWIN::FileReplaceWIN()
    : gui::Window("File Already Exists", 499, 234, gui::WindowKind::MovableModal),
      Canvas1(*this, "Canvas1", {20, 14, 32, 32}, 0),
      MsgTXT(*this, "MsgTXT", {64, 14, 415, 20}, 0, ""),
      ExpTXT(*this, "ExpTXT", {64, 46, 415, 136}, 0),
      PushButton2(*this, "PushButton2", {20, 194, 80, 20}, 0, "Stop"),
      CheckBox1(*this, "CheckBox1", {194, 194, 101, 20}, 0, "Apply to All"),
      PushButton3(*this, "PushButton3", {307, 194, 80, 20}, 0, "Keep"),
      PushButton1(*this, "PushButton1", {399, 194, 80, 20}, 0, "Replace")
{
    Resizable(false);
    ExpTXT.OnWindowColor(true);
    PushButton2.Cancel(true);
    PushButton3.Cancel(true);
    PushButton1.Default(true);
    Canvas1.Paint = [this](gui::Graphics& graphics) { Canvas1_Paint(graphics); };
    PushButton1.Action = [this] { PushButton1_Action(); };
    PushButton2.Action = [this] { PushButton2_Action(); };
    PushButton3.Action = [this] { PushButton3_Action(); };
    FinishOpen();
}

void FileReplaceWIN::Canvas1_Paint(gui::Graphics& graphics)
{
    graphics.DrawCautionIcon(0, 0);
}

void FileReplaceWIN::PushButton1_Action()
{
    Globale::erstat = true;
    // Written on every Replace, so an unticked box sets the flag to false.
    Globale::ErstatAlle = CheckBox1.Value();
    Close();
}

void FileReplaceWIN::PushButton2_Action()
{
    // Stop leaves erstat, ErstatAlle and KeepAll as they were, so after a stop those flags say
    // nothing about this question.
    Globale::stop = true;
    Globale::StoppedByUser = true;
    Close();
}

void FileReplaceWIN::PushButton3_Action()
{
    Globale::erstat = false;
    Globale::KeepAll = CheckBox1.Value();
    Close();
}
