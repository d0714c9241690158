#pragma once

#include <cstdint>
#include <string>

#include "social/check_list_item.h"

namespace AE {
class ISceneNode;
}
class CheckBoxListener;
class FacebookUser;

// One friend offered in the help window; a click toggles its check.
class HelpItem : public CheckListItem {
public:
    HelpItem(CheckBoxListener* owner, FacebookUser* user);
    ~HelpItem() override = default;

    void refreshPhoto();
    // The friend's record now, looked up by id: null once a session close has
    // deleted the records (an item may outlive them).
    FacebookUser* user() const;

    uint64_t userId;
};
