/*
 * One help-window row for a friend. It shows the friend's photo, a title with the friend's name, a
 * translated text and a present icon. It keeps only the friend's id and looks the record up again
 * each time it needs it.
 */
#include "social/help_item.h"

#include "animationeditor/scene_node.h"
#include "singleton.h"
#include "social/check_box_listener.h"
#include "social/facebook_integration.h"
#include "social/social_photo.h"
#include "sprite.h"
#include "sprite_manager.h"
#include "ui/text_manager.h"

HelpItem::HelpItem(CheckBoxListener* owner, FacebookUser* user)
    : CheckListItem("request_item_xml", owner), userId(user ? user->id : 0) {
    refreshPhoto();
    setTextFlag("title", false);
    setText("title", translatedWithName("HELP_FOR_FRIEND_TITLE", firstNameOf(user)));
    const QV::TextManager* texts = QV::Singleton<QV::TextManager>::instancePointer();
    setTextFlag("text", false);
    // Without a text manager the text id is shown as it is.
    setText("text", texts ? texts->translate("HELP_FOR_FRIEND_TEXT") : u"HELP_FOR_FRIEND_TEXT");
    // The icon is set only if a sprite manager exists.
    if (auto* sprites = QV::SpriteManager<QV::Sprite>::instancePointer())
        setIcon("icon", sprites->loadSprite("map_sprites_lua", "s_present_steps_window_pochta_psd", "default"));
}

FacebookUser* HelpItem::user() const {
    FacebookIntegration* fb = FacebookIntegration::instancePointer();
    return fb ? fb->findUser(userId) : nullptr;
}

// When the record is gone, user() returns null, and null is what goes to putUserPhoto.
void HelpItem::refreshPhoto() { putUserPhoto(user(), mScene ? mScene->findNode("#photo") : nullptr); }
