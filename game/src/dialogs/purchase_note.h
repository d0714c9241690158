#pragma once

#include <string>

#include "vector2.h"

namespace QV {
class UIWidget;
}
class NoteMotion;

// The short note that answers a purchase: what it gave rising and fading
// over the offer after the window has closed, or why it could not be bought
// while the offer shakes. Its own widget tree on top of everything, not modal.
class PurchaseNote {
public:
    PurchaseNote();
    ~PurchaseNote();
    PurchaseNote(const PurchaseNote&) = delete;
    PurchaseNote& operator=(const PurchaseNote&) = delete;

    // "+5" (any text; "#" + id translates) centred over a screen point.
    void showGain(const std::string& text, const QV::Vector2<float>& point);
    // The reason ("#" + id) over the point; `shaken` (a window's root) shakes.
    void showRefusal(const std::string& text, const QV::Vector2<float>& point, QV::UIWidget* shaken);
    // The note is on screen.
    bool isShown() const;
    // Its text as shown, for tests.
    std::string text() const;
    // Its top left on the screen and its size (the backing's), for tests.
    QV::Vector2<float> corner() const;
    QV::Vector2<float> size() const;

private:
    void show(const std::string& text, const QV::Vector2<float>& point, QV::UIWidget* shaken, bool rises);

    QV::UIWidget* mRoot = nullptr;  // owned by the UI manager
    NoteMotion* mMotion = nullptr;  // owned by the root
};

// Says why a purchase in that currency (1 silver, 2 gold) could not be paid.
const char* notEnoughText(int currency);
// Says that the player has no room for more of that goods kind (1 silver, 2 gold, 3 stars).
const char* noRoomText(int goods);
// Says what a purchase of that goods kind (1 silver, 2 gold, 3 stars) gave: "+5 stars".
std::string gainText(int goods, int amount);
