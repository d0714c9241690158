/*
 * Through the manager, a dying listener leaves every window's list, unless it already has or no
 * manager exists.
 */
#include "dialogs/dialog_window_listener.h"

#include "dialogs/dialog_window_manager.h"

DialogWindowListener::~DialogWindowListener() {
    if (mLeftEveryWindow) return;
    DialogWindowManager* manager = DialogWindowManager::instancePointer();
    if (!manager) return;
    manager->removeListenerEverywhere(this);
}
