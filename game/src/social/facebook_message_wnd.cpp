/*
 * Dialog that shows the state of the social-network connection. Five scene nodes, one per state,
 * are found and disabled in the constructor. setMode enables one node at a time and also sets the
 * close button's visibility, caption and position and whether the logout button shows. Session
 * messages from the dispatcher choose the mode. The logout path shows the waiting node, closes the
 * session and saves the social data.
 */
#include "social/facebook_message_wnd.h"

#include "animationeditor/scene_node.h"
#include "format_string.h"
#include "log_system.h"
#include "social/facebook_data_saver.h"
#include "social/facebook_integration.h"
#include "social/facebook_message.h"
#include "social/facebook_message_dispatcher.h"
#include "ui/ui_label.h"
#include "ui/ui_widget.h"

FacebookMessageWnd::FacebookMessageWnd() : DialogWindow("facebook_message_wnd_ui", "FacebookMessageWnd", "gui") {
    FacebookMessageDispatcher::instance()->addListener(this);
    bindButton("btnClose", this, &FacebookMessageWnd::onCloseClicked);
    bindButton("btnLogout", this, &FacebookMessageWnd::onLogout);
    // The two arrays are paired by index: each node pointer is filled from the name at the same
    // position.
    AE::ISceneNode** nodes[] = {&waitNode, &failedNode, &successNode, &questionNode, &closedNode};
    const char* names[] = {"wait_mode", "failed_mode", "success_mode", "close_connection_question",
                           "connection_closed"};
    for (int i = 0; i < 5; ++i) {
        *nodes[i] = mScene ? mScene->findNode(names[i]) : nullptr;
        if (*nodes[i]) (*nodes[i])->setEnabled(false);
    }
    closeButton = mRoot ? mRoot->findChild("btn_close") : nullptr;
    logoutButton = mRoot ? mRoot->findChild("btnLogout") : nullptr;
    // The logout button starts hidden; setMode shows it only together with the question node.
    if (logoutButton) logoutButton->setVisible(false);
}

FacebookMessageWnd::~FacebookMessageWnd() {
    if (FacebookMessageDispatcher* dispatcher = FacebookMessageDispatcher::instancePointer())
        dispatcher->removeListener(this);
}

void FacebookMessageWnd::setMode(AE::ISceneNode* node, int32_t newMode, bool closeVisible) {
    if (currentNode) {
        // The previous node's animation is stopped and the node disabled, so only one mode node is
        // ever active.
        currentNode->stop(true);
        currentNode->setEnabled(false);
    }
    currentNode = node;
    mode = newMode;
    QV::logLine(QV::formatString("FacebookMessageWnd: mode %d", int(newMode)));
    if (closeButton) closeButton->setVisible(closeVisible);
    // Logout shows only for the question node; a null node counts as no question.
    if (logoutButton) logoutButton->setVisible(node && node == questionNode);
    placeCloseButton(node && node == questionNode);
    // Beside "Log out" the button keeps the session: it says so, where elsewhere it only closes.
    QV::UIWidget* caption = closeButton ? closeButton->findChild("caption") : nullptr;
    if (caption && caption->getType() == QV::kUILabel)
        static_cast<QV::UILabel*>(caption)->setText(node && node == questionNode ? "#BTN_STAY" : "#BTN_OK");
    if (currentNode) {
        currentNode->setEnabled(true);
        currentNode->play(true);
    }
}

// Asked to log out, the close button stands beside "Log out"; otherwise in
// the middle, where the description puts it.
void FacebookMessageWnd::placeCloseButton(bool besideLogout) {
    QV::UIWidget* place = mRoot ? mRoot->findChild("stay_place") : nullptr;
    QV::UIWidget* button = closeButton ? closeButton->findChild("btnClose") : nullptr;
    if (!place || !button) return;
    // The offset puts the inner button exactly on the placeholder; a zero vector puts the
    // container back where the layout had it.
    closeButton->setPosition(besideLogout ? place->getPosition() - button->getPosition() : QV::Vector2<float>());
}

void FacebookMessageWnd::askLogout() {
    // The current mode value is passed back in, so showing the question does not change mode.
    setMode(questionNode, mode, true);
    show(false);
}

void FacebookMessageWnd::onMessage(const FacebookMessage& message) {
    switch (message.mKind) {
        case FacebookMessage::SessionOpened: setMode(successNode, FacebookWndSuccess, true); break;
        case FacebookMessage::SessionFailed: setMode(failedNode, FacebookWndFailed, true); break;
        case FacebookMessage::SessionClosed: setMode(closedNode, FacebookWndClosed, true); break;
        default: break;
    }
}

void FacebookMessageWnd::onCloseClicked() {
    // While the wait node is enabled the close click is ignored, so only a session message ends
    // the wait.
    if (waitNode && waitNode->mEnabled) return;  // waiting: only a result closes it
    hide();
}

void FacebookMessageWnd::onLogout() {
    // Logout works only while the question is on screen.
    if (!questionNode || !questionNode->mEnabled) return;
    setMode(waitNode, FacebookWndWaiting, false);
    if (FacebookIntegration* fb = FacebookIntegration::instancePointer()) fb->closeSession();
    // The social data is saved right after the close request, with the window left on the waiting
    // node.
    if (FacebookDataSaver* saver = FacebookDataSaver::instancePointer()) saver->save();
}
