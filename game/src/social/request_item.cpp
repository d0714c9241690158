/*
 * Turns one received request into a row of the requests list. The request's data is decoded into
 * type and value, and the type picks the icon and the description key. The sender's first name is
 * then put into the translated description, and the sender's photo is shown. accept applies the
 * gift to the running main mode and marks the row accepted.
 */
#include "social/request_item.h"

#include "animationeditor/scene_node.h"
#include "flow/main_mode.h"
#include "player/game_properties.h"
#include "player/main_mode_section.h"
#include "social/check_box_listener.h"
#include "social/facebook_integration.h"
#include "social/facebook_message.h"
#include "social/request_payload.h"
#include "social/social_photo.h"
#include "sprite.h"
#include "sprite_manager.h"

namespace {

// Null without properties, or when the mode found under "MainMode" is not a MainMode.
MainMode* mainMode() {
    GameProperties* properties = GameProperties::instancePointer();
    return properties ? dynamic_cast<MainMode*>(properties->findMode("MainMode")) : nullptr;
}

QV::Sprite* mapSprite(const char* name) {
    auto* sprites = QV::SpriteManager<QV::Sprite>::instancePointer();
    return sprites ? sprites->loadSprite("map_sprites_lua", name, "default") : nullptr;
}

}  // namespace

RequestItem::RequestItem(CheckBoxListener* owner, const FacebookRequest& request)
    : CheckListItem("request_item_xml", owner),
      senderId(request.senderId),
      senderName(request.senderName),
      requestId(request.requestId) {
    // The decoded payload is copied into the row's own fields, so accept later needs no request.
    const RequestPayload payload = readRequestData(request.data);
    type = payload.type;
    value = payload.value;
    refreshPhoto();
    setTextFlag("title", true);
    setText("title", u"HELP_FROM_FRIEND_TITLE");
    std::string description;
    if (type == "takeLife") {
        setIcon("icon", mapSprite("s_present_heart_window_pochta_psd"));
        description = "HELP_FROM_FRIEND_DESC_HEART";
    } else if (type == "takeSteps") {
        setIcon("icon", mapSprite("s_present_steps_window_pochta_psd"));
        description = "HELP_FROM_FRIEND_DESC_STEPS";
    } else if (type == "giveLife") {
        // A friend out of hearts asks the player for one.
        setText("title", u"HELP_FROM_FRIEND_TITLE_ASK");
        setIcon("icon", mapSprite("s_ask_heart_window_pochta_psd"));
        description = "HELP_FROM_FRIEND_DESC_ASK_HEART";
    } else {
        setIcon("icon", nullptr);  // the scene's placeholder goes too
    }
    FacebookIntegration* fb = FacebookIntegration::instancePointer();
    // Without an integration, firstNameOf gets a null user.
    const std::string name = firstNameOf(fb ? fb->findUser(senderId) : nullptr);
    setTextFlag("text", false);
    setText("text", description.empty() ? std::u16string() : translatedWithName(description, name));
}

// The sender is looked up on every call, so a photo that arrives after construction shows on a
// later call.
void RequestItem::refreshPhoto() {
    FacebookIntegration* fb = FacebookIntegration::instancePointer();
    putUserPhoto(fb ? fb->findUser(senderId) : nullptr, mScene ? mScene->findNode("#photo") : nullptr);
}

// takeLife adds a heart only below kMaxHearts; takeSteps sets the gifted extra moves; giveLife and
// unknown types change nothing. The row is marked accepted in every case, even with no main mode.
void RequestItem::accept() {
    if (MainMode* mode = mainMode()) {
        if (type == "takeLife" && mode->getHearts() < kMaxHearts) mode->addHeart();
        if (type == "takeSteps") mode->setExtraMoves(kGiftedMoves);
    }
    accepted = true;
}
