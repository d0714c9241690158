#pragma once

#include <string>

#include "dialogs/dialog_window.h"

// Tells the player, once, that their progress could not be saved and where it
// was to go; "btnOk" closes it.
class SaveFailedWindow : public DialogWindow {
public:
    SaveFailedWindow();
    // Opens the window naming the file that could not be written.
    void open(const std::string& path);
    // Names the file in the window's text.
    void setFailedPath(const std::string& path);
};
