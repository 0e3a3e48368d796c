// The program's pictures, loaded from the resources folder beside the program on first use
// and kept until the program ends; nothing when a file is missing or unreadable (the next use
// tries again).
#pragma once

#include "gui/FolderItem.h"
#include "gui/Picture.h"

#include <memory>
#include <optional>

namespace Pictures
{

// The folder "Dorvel Installer Resources" beside the program.
std::optional<gui::FolderItem> ResourcesFolder();

std::shared_ptr<gui::Picture> Dorvel_Logo();
std::shared_ptr<gui::Picture> About();
// Transparency mask of the three dots.
std::shared_ptr<gui::Picture> mask();
std::shared_ptr<gui::Picture> DotBlue();
std::shared_ptr<gui::Picture> DotGray();
std::shared_ptr<gui::Picture> DotGrayDisabled();

// Forgets every cached picture (tests).
void ClearCache();

} // namespace Pictures
