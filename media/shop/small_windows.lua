-- The small windows: blocker message, a save that failed, help, everyday bonus, holiday offer
-- and the passive booster offer.

-- Each embedded button gives the shape its picture draws as its hit
-- rectangle: embedding clears the shared button's own.
local function button(id, x, y, text)
    return { id = id, class = "UIButton", instance = "#pill_button_ui:PillButton", position = {x, y},
             customClientRect = {4, 4, 164, 52}, text = text }
end

-- The round close button of a panel's top right corner.
local function closeButton(x, y)
    return { id = "btnClose", class = "UIButton", instance = "#pill_button_ui:CloseButton", position = {x, y},
             customClientRect = {3, 3, 43, 43} }
end

-- A forced hide leaves every widget transparent, and a label has no idle
-- state of its own: the window's idle state brings back the panel and each
-- label named here. The panel's scene animation then fades them all.
local function fadeIn(name, labels)
    local changes = {
        { target = name, property = "transparency", duration = 0.1, value = 1 },
        { target = "gui", property = "transparency", duration = 0.1, value = 1 },
    }
    for _, label in ipairs(labels or {}) do
        changes[#changes + 1] = { target = label, property = "transparency", duration = 0.1, value = 1 }
    end
    return { { id = "onIdle", propertyChanges = changes } }
end

-- A message on the small panel with the given buttons.
local function message(name, title, text, buttons)
    local childs = {
        { id = "gui", class = "UISceneNode", scene = "small_panel_scene_xml" },
        { id = "title", class = "UILabel", position = {44, 4}, size = {272, 40},
          fontPreset = "ui_presets_lua:ui_title", text = title },
        { id = "message", class = "UILabel", position = {32, 60}, size = {296, 96},
          fontPreset = "ui_presets_lua:ui_body", text = text },
    }
    for _, b in ipairs(buttons) do childs[#childs + 1] = b end
    return { id = name, class = "UIWidget", position = {460, 240}, modal = 1, childs = childs, states = fadeIn(name, { "title", "message" }) }
end

-- Short of stars it offers the star shop; with enough, the button that opens the path.
BlockerMessageWindow = message("BlockerMessageWindow", "#BLOCKER_TITLE", "#BLOCKER_TEXT",
    { button("btnBuyStars", 92, 162, "#BTN_BUY_STARS"), button("btnOpenPath", 92, 162, "#BTN_OPEN_PATH"),
      closeButton(318, -6) })

SaveFailedWindow = message("SaveFailedWindow", "#SAVE_FAILED_TITLE", "", { button("btnOk", 92, 162, "#BTN_OK") })

HelpWindow = message("HelpWindow", "#HELP_TITLE", "#HELP_TEXT", { button("btnClose", 92, 162, "#BTN_CLOSE") })

EverydayBonusWindow = {
    id = "EverydayBonusWindow", class = "UIWidget", position = {420, 100}, modal = 1,
    childs = {
        { id = "gui", class = "UISceneNode", scene = "everyday_bonus_window_scene_xml" },
        button("btnOk", 132, 436, "#BTN_OK"),
    },
    states = fadeIn("EverydayBonusWindow"),
}

HolidayPurchaseWindow = {
    id = "HolidayPurchaseWindow", class = "UIWidget", position = {420, 100}, modal = 1,
    childs = {
        { id = "gui", class = "UISceneNode", scene = "holiday_purchase_window_scene_xml" },
        button("btnBuy", 132, 436, "#BTN_BUY"),
        closeButton(384, 10),
    },
    states = fadeIn("HolidayPurchaseWindow"),
}

-- The passive booster offer on the tall panel: the Buy pill under the price and the balance.
InfoPassiveBonusWindow = {
    id = "InfoPassiveBonusWindow", class = "UIWidget", position = {460, 215}, modal = 1,
    childs = {
        { id = "gui", class = "UISceneNode", scene = "info_passive_bonus_window_scene_xml" },
        button("btnBuy", 94, 216, "#BTN_BUY"),
        closeButton(318, -6),
    },
    states = fadeIn("InfoPassiveBonusWindow"),
}
