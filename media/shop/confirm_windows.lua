-- The two yes/no questions: "btnAccept" answers 0, "btnReject" 1.

-- Each answer gives its drawn pill as its hit rectangle (embedding clears the
-- shared pill's own), so a click between the two answers presses neither.
local function button(id, x, y, text)
    return { id = id, class = "UIButton", instance = "#pill_button_ui:PillButton", position = {x, y},
             customClientRect = {4, 4, 164, 52}, text = text }
end

-- The blue secondary pill: the answer that acts (pill_button.lua's rule).
local function secondary(id, x, y, text)
    return { id = id, class = "UIButton", instance = "#pill_button_ui:SecondaryPillButton", position = {x, y},
             customClientRect = {4, 4, 164, 52}, text = text }
end

-- Yes leaves or quits: the blue pill on the left; the safe No the green one on the right.
local function question(name, title, message)
    return {
        id = name, class = "UIWidget", position = {422, 240}, modal = 1,
        childs = {
            { id = "gui", class = "UISceneNode", scene = "question_panel_scene_xml" },
            { id = "title", class = "UILabel", position = {84, 4}, size = {272, 40},
              fontPreset = "ui_presets_lua:ui_title", text = title },
            { id = "message", class = "UILabel", position = {32, 64}, size = {376, 80},
              fontPreset = "ui_presets_lua:ui_body_centred", text = message },
            secondary("btnAccept", 42, 160, "#BTN_YES"),
            button("btnReject", 226, 160, "#BTN_NO"),
        },
        states = {
            { id = "onIdle", propertyChanges = {
                { target = name, property = "transparency", duration = 0.1, value = 1 },
                { target = "gui", property = "transparency", duration = 0.1, value = 1 },
                { target = "title", property = "transparency", duration = 0.1, value = 1 },
                { target = "message", property = "transparency", duration = 0.1, value = 1 },
            } },
        },
    }
end

ExitQuestionWindow = question("ExitQuestionWindow", "#EXIT_QUESTION_TITLE", "#EXIT_QUESTION_TEXT")
-- Leaving loses the level's progress.
ConfirmExitLevelWindow = question("ConfirmExitLevelWindow", "#CONFIRM_EXIT_LEVEL_TITLE", "#CONFIRM_EXIT_LEVEL_TEXT")
