-- The level windows: the start window, the win window and the fail window,
-- each a panel 520 wide in the middle of a 520 x 520 box with its scene, a
-- green pill button under its content and a round close button on its corner.
-- A panel shorter than the box (the win window's; the start window's without
-- boosters, which its scene places) leaves `inset` above and below it.

-- Each embedded button gives the shape its picture draws as its hit
-- rectangle: embedding clears the shared button's own.
local function pill(id, text, inset)
    return { id = id, class = "UIButton", instance = "#pill_button_ui:PillButton", position = {172, 430 - (inset or 0)},
             customClientRect = {4, 4, 164, 52}, text = text }
end

local function closeButton(inset)
    return { id = "btnClose", class = "UIButton", instance = "#pill_button_ui:CloseButton", position = {458, 12 + (inset or 0)},
             customClientRect = {3, 3, 43, 43} }
end

-- An invisible button over a passive booster slot of the scene, taking clicks on its drawn well.
local function slotButton(id, x)
    return { id = id, class = "UIButton", position = {x, 322}, size = {88, 88}, customClientRect = {3, 3, 85, 85},
             fontPreset = "ui_presets_lua:ui_button", text = "" }
end

-- The friends' panels: a column of rows left of the window (landscape) and a
-- row of cards under it (portrait), each holding its connect button while no
-- session is open (the code places the buttons, and over a level the panels).
local function friends(inset)
    local connect = function(id)
        return { id = id, class = "UIButton", instance = "#pill_button_ui:PillButton", position = {64, 80},
                 customClientRect = {4, 4, 164, 52}, text = "#FACEBOOK_BTN_TEXT_CONNECT" }
    end
    return {
        { id = "leftListFriends", class = "UISceneList", position = {-308, 20 + inset}, scene = "friends_list_left_scene_xml", type = "strip" },
        { id = "bottomListFriends", class = "UISceneList", position = {-64, 530 - inset}, scene = "friends_list_bottom_scene_xml", type = "strip", orient = "hor" },
        connect("facebook_btn_left"),
        connect("facebook_btn_bottom"),
    }
end

-- The level windows list friends; the out-of-moves window (noFriends) does not.
local function window(name, scene, childs, noFriends, inset)
    local all = { { id = "gui", class = "UISceneNode", scene = scene } }
    for _, c in ipairs(childs) do all[#all + 1] = c end
    local changes = {
        { target = name, property = "transparency", duration = 0.1, value = 1 },
        { target = "gui", property = "transparency", duration = 0.1, value = 1 },
    }
    if not noFriends then
        for _, c in ipairs(friends(inset or 0)) do all[#all + 1] = c end
        changes[#changes + 1] = { target = "leftListFriends", property = "transparency", duration = 0.1, value = 1 }
        changes[#changes + 1] = { target = "bottomListFriends", property = "transparency", duration = 0.1, value = 1 }
    end
    return {
        id = name, class = "UIWidget", position = {380, 100}, modal = 1, childs = all,
        states = { { id = "onIdle", propertyChanges = changes } },
    }
end

PlayLevelWindow = window("PlayLevelWindow", "play_level_window_scene_xml", {
    slotButton("btnBonusBuy1", 86), slotButton("btnBonusBuy2", 216), slotButton("btnBonusBuy3", 346),
    pill("btnPlay", "#BTN_PLAY"), closeButton(),
})

-- The win window's panel is 466 high.
WinLevelWindow = window("WinLevelWindow", "win_level_window_scene_xml", { pill("btnNext", "#BTN_NEXT", 27), closeButton(27) }, false, 27)

FailLevelWindow = window("FailLevelWindow", "fail_level_window_scene_xml", { pill("btnReplay", "#BTN_REPLAY"), closeButton() })

-- Out of moves (or time): the offer to go on for silver, or to give up (the secondary choice).
local function pillAt(id, text, x, face)
    return { id = id, class = "UIButton", instance = "#pill_button_ui:" .. face, position = {x, 430},
             customClientRect = {4, 4, 164, 52}, text = text }
end
NomovesLevelWindow = window("NomovesLevelWindow", "nomoves_level_window_scene_xml", {
    pillAt("btnEndLevel", "#BTN_END_LEVEL", 62, "SecondaryPillButton"),
    pillAt("btnContinue", "#BTN_CONTINUE", 282, "PillButton"),
}, true)
