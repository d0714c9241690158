/*
 * Check-list window that lists friends' requests and accepts the checked ones. setRequests
 * rebuilds the rows, keeping only senders the integration knows. acceptSelected accepts, records
 * and removes the rows, then hides the window. refreshPhotos drops every row once the session is
 * closed.
 */
#include "social/facebook_request_wnd.h"

#include "social/facebook_integration.h"
#include "social/facebook_message.h"
#include "social/request_item.h"
#include "ui/ui_scene_list.h"

FacebookRequestWnd::FacebookRequestWnd(Build when) : CheckListWindow("requests_wnd_ui", "RequestsWnd", when) {
    // The base always defers building; with Now, this class builds right away so that its own
    // onBuilt runs.
    if (when == Build::Now) build();
}

void FacebookRequestWnd::onBuilt() {
    CheckListWindow::onBuilt();
    bindButton("btnOk", this, &FacebookRequestWnd::acceptSelected);
}

void FacebookRequestWnd::setRequests(const std::vector<FacebookRequest>& requests) {
    // An empty list needs no rows, and no window to hold them yet.
    if (!requests.empty()) build();
    deleteItems();
    FacebookIntegration* fb = FacebookIntegration::instancePointer();
    if (!list || !fb) return;
    for (const FacebookRequest& request : requests)
        if (fb->findUser(request.senderId)) list->addItem(new RequestItem(this, request));
}

void FacebookRequestWnd::acceptSelected() {
    for (size_t i = 0; i < itemCount();) {
        auto* item = dynamic_cast<RequestItem*>(itemAt(i));
        if (item && item->isChecked()) {
            item->accept();
            // Every checked request is reported as deleted, whether or not its accept succeeded.
            if (FacebookIntegration* fb = FacebookIntegration::instancePointer()) fb->deleteRequest(item->requestId);
            if (item->accepted) {
                list->removeItem(item);
                delete item;
                // After a removal the next row moves down into index i, so i is not advanced.
                continue;
            }
        }
        ++i;
    }
    hide();
}

void FacebookRequestWnd::refreshPhotos() {
    FacebookIntegration* fb = FacebookIntegration::instancePointer();
    // Rows are dropped once the session is closed, since the sender records they show may be gone.
    if (!fb || !fb->sessionOpen) {
        deleteItems();
        return;
    }
    for (size_t i = 0; i < itemCount(); ++i)
        if (auto* item = dynamic_cast<RequestItem*>(itemAt(i))) item->refreshPhoto();
}
