#pragma once

#include "ui/ui_widget.h"

namespace QV {
class Sprite;
}
class DialogWindow;

// Darkens what lies behind a window: drawn by the window's root before
// anything of the window, over the whole screen, as dark as the window
// manager says for it.
class WindowDim : public QV::UIComponent {
public:
    explicit WindowDim(const DialogWindow* window) : mWindow(window) {}
    ~WindowDim() override;
    WindowDim(const WindowDim&) = delete;
    WindowDim& operator=(const WindowDim&) = delete;

    void draw() override;

private:
    const DialogWindow* mWindow;
    QV::Sprite* mSprite = nullptr;  // made at the first draw; released through the sprite manager
};
