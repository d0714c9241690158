/*
 * Check-list window that offers up to five friends who play the game and sends them a steps
 * request. open collects candidates under both locks and picks random rows without repeats. It
 * shows the window only when there are rows. sendStepsRequest joins the checked friends' ids and
 * sends one request.
 */
#include "social/help_random_friends_wnd.h"

#include <algorithm>
#include <vector>

#include "animationeditor/scene_node.h"
#include "mutex_lock.h"
#include "random15.h"
#include "singleton.h"
#include "social/facebook_integration.h"
#include "social/help_item.h"
#include "social/request_payload.h"
#include "ui/text_manager.h"
#include "ui/ui_scene_list.h"
#include "ui/wide_string.h"

namespace {
constexpr size_t kMaxOffered = 5;
// The request is sent with this token.
constexpr int32_t kNoToken = -1;
}

HelpRandomFriendsWnd::HelpRandomFriendsWnd(Build when)
    : CheckListWindow("help_random_friends_wnd_ui", "HelpRandomFriendsWnd", when) {
    if (when == Build::Now) build();
}

void HelpRandomFriendsWnd::onBuilt() {
    CheckListWindow::onBuilt();
    bindButton("btnOk", this, &HelpRandomFriendsWnd::sendStepsRequest);
}

void HelpRandomFriendsWnd::open() {
    std::vector<FacebookUser*> candidates;
    if (FacebookIntegration* fb = FacebookIntegration::instancePointer()) {
        QV::MutexLock userLock(&fb->user.mutex);
        QV::MutexLock listLock(&fb->friendsMutex);
        // Only pointers are copied out; once the locks are released, each HelpItem keeps just the
        // friend's id.
        for (FacebookUser* record : fb->friends)
            if (record->playsGame) candidates.push_back(record);
    }
    // Nobody to offer: no rows, and no window to hold them yet.
    if (!candidates.empty()) build();
    deleteItems();
    if (!list) return;
    const size_t count = std::min(candidates.size(), kMaxOffered);
    for (size_t i = 0; i < count; ++i) {
        // A picked candidate is erased, so no friend appears twice. For example, 7 candidates give
        // 5 distinct picks and 3 give 3.
        const size_t pick = size_t(QV::random15()) % candidates.size();
        list->addItem(new HelpItem(this, candidates[pick]));
        candidates.erase(candidates.begin() + long(pick));
    }
    // If there are no rows the window is not shown.
    if (itemCount() == 0) return;
    // The select-all mark starts enabled.
    if (selectAllNode) selectAllNode->setEnabled(true);
    show(true);
}

void HelpRandomFriendsWnd::sendStepsRequest() {
    recipients.clear();
    for (size_t i = 0; i < itemCount(); ++i) {
        auto* item = dynamic_cast<HelpItem*>(itemAt(i));
        // A checked row whose record has been deleted gives null and is skipped.
        const FacebookUser* user = item && item->isChecked() ? item->user() : nullptr;
        if (!user) continue;
        // Ids are comma-joined, for example "1,3".
        if (!recipients.empty()) recipients += ",";
        recipients += user->idText;
    }
    requestData = makeRequestData("takeSteps");
    const QV::TextManager* texts = QV::Singleton<QV::TextManager>::instancePointer();
    requestText = texts ? QV::toNarrow(texts->translate("SEND_STEPS_REQUEST_TEXT")) : std::string();
    // No friend's row waits for this answer: a token none of them holds.
    if (FacebookIntegration* fb = FacebookIntegration::instancePointer(); fb && !recipients.empty())
        fb->sendRequest(recipients, requestData, requestText, kNoToken);
    hide();
}

void HelpRandomFriendsWnd::refreshPhotos() {
    FacebookIntegration* fb = FacebookIntegration::instancePointer();
    // Once the session is closed the rows are dropped, since their records may be gone.
    if (!fb || !fb->sessionOpen) {
        deleteItems();
        return;
    }
    for (size_t i = 0; i < itemCount(); ++i)
        if (auto* item = dynamic_cast<HelpItem*>(itemAt(i))) item->refreshPhoto();
}
