-- The heart window: the countdown to the next heart, one heart for 11 gold
-- (the buy button sits in its own group, shown only without a heart), asking
-- friends, and the round close button.

-- Each embedded button gives the shape its picture draws as its hit
-- rectangle: embedding clears the shared button's own.
local function button(id, x, y, text)
    return { id = id, class = "UIButton", instance = "#pill_button_ui:PillButton", position = {x, y},
             customClientRect = {4, 4, 164, 52}, text = text }
end

local function closeButton(x, y)
    return { id = "btnClose", class = "UIButton", instance = "#pill_button_ui:CloseButton", position = {x, y},
             customClientRect = {3, 3, 43, 43} }
end

BuyHeartWindow = {
    id = "BuyHeartWindow", class = "UIWidget", position = {388, 192}, modal = 1,
    childs = {
        { id = "gui", class = "UISceneNode", scene = "buy_heart_window_scene_xml" },
        { id = "buyGroup", class = "UIWidget", position = {292, 244},
          childs = { button("btnBuy", 0, 0, "#BTN_BUY") } },
        button("btnAskFriends", 36, 244, "#BTN_ASK_FRIENDS"),
        closeButton(462, -6),
    },
    states = { { id = "onIdle", propertyChanges = {
        { target = "BuyHeartWindow", property = "transparency", duration = 0.1, value = 1 },
        { target = "gui", property = "transparency", duration = 0.1, value = 1 },
    } } },
}
