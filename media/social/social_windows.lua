-- The social windows: the requests and help lists, the connection window
-- and the friend-passed window. Buttons use the shared pill; the round close
-- button sits on the panel's top right corner.

-- Each embedded button gives the shape its picture draws as its hit
-- rectangle: embedding clears the shared button's own.
local function button(id, x, y, text)
    return { id = id, class = "UIButton", instance = "#pill_button_ui:PillButton", position = {x, y},
             customClientRect = {4, 4, 164, 52}, text = text }
end

-- A button without a face over a part of the scene that draws it.
local function area(id, x, y, w, h)
    return { id = id, class = "UIButton", position = {x, y}, size = {w, h}, fontPreset = "ui_presets_lua:ui_button", text = "" }
end

local function closeButton(x, y)
    return { id = "btnClose", class = "UIButton", instance = "#pill_button_ui:CloseButton", position = {x, y},
             customClientRect = {3, 3, 43, 43} }
end

local function fadeIn(name, extra)
    local changes = {
        { target = name, property = "transparency", duration = 0.1, value = 1 },
        { target = "gui", property = "transparency", duration = 0.1, value = 1 },
    }
    for _, id in ipairs(extra or {}) do
        changes[#changes + 1] = { target = id, property = "transparency", duration = 0.1, value = 1 }
    end
    return { { id = "onIdle", propertyChanges = changes } }
end

-- A list of checkable rows with its select-all box and the OK pill.
local function checkList(name, scene, ok)
    return {
        id = name, class = "UIWidget", position = {362, 111}, modal = 1,
        childs = {
            { id = "gui", class = "UISceneNode", scene = scene },
            { id = "requests_list", class = "UISceneList", position = {40, 84}, scene = "social_list_scene_xml", type = "strip" },
            area("btnSelectAll", 40, 418, 240, 52),
            button("btnOk", 340, 414, ok),
            closeButton(498, 4),
        },
        states = fadeIn(name, { "requests_list" }),
    }
end

RequestsWnd = checkList("RequestsWnd", "requests_wnd_scene_xml", "#BTN_ACCEPT")
HelpRandomFriendsWnd = checkList("HelpRandomFriendsWnd", "help_random_friends_wnd_scene_xml", "#BTN_ASK")

-- On the wide panel of the questions. Asked to log out, "Log out" (the blue
-- pill, shown only then) and the close button, which then says "Stay" and
-- moves to "stay_place", stand side by side (pill_button.lua's rule).
FacebookMessageWnd = {
    id = "FacebookMessageWnd", class = "UIWidget", position = {420, 240}, modal = 1,
    childs = {
        { id = "gui", class = "UISceneNode", scene = "facebook_message_wnd_scene_xml" },
        { id = "btnLogout", class = "UIButton", instance = "#pill_button_ui:SecondaryPillButton", position = {42, 160},
          customClientRect = {4, 4, 164, 52}, text = "#BTN_LOGOUT" },
        { id = "stay_place", class = "UIWidget", position = {226, 160} },
        { id = "btn_close", class = "UIWidget", position = {0, 0}, childs = { button("btnClose", 132, 162, "#BTN_OK") } },
    },
    states = fadeIn("FacebookMessageWnd"),
}

FriendPassedWnd = {
    id = "FriendPassedWnd", class = "UIWidget", position = {362, 111}, modal = 1,
    childs = {
        { id = "gui", class = "UISceneNode", scene = "friend_passed_wnd_scene_xml" },
        button("btnSend", 190, 400, "#BTN_TELL"),
        closeButton(498, 4),
    },
    states = fadeIn("FriendPassedWnd"),
}
