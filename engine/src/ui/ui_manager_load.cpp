// Building widget trees from Lua descriptions.
#include <algorithm>
#include <memory>
#include <thread>

#include "animationeditor/scene_node.h"
#include "animationeditor/scene_registry.h"
#include "fast_sprite.h"
#include "file.h"
#include "file_system.h"
#include "format_string.h"
#include "lex_binded_function_manager.h"
#include "log_system.h"
#include "lua_script2.h"
#include "mutex_lock.h"
#include "particle_system.h"
#include "report_assert.h"
#include "sprite_manager.h"
#include "ui/ui_button.h"
#include "ui/ui_description_keys.h"
#include "ui/ui_font_manager.h"
#include "ui/ui_label.h"
#include "ui/ui_manager.h"
#include "ui/ui_progress_bar.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_sprite.h"
#include "ui/ui_state.h"

namespace QV {

namespace {

// Reports the message as an assertion under the "ui/ui_manager" name with the given line, then
// traps; it never returns, so each caller can treat anything after a call as unreachable.
[[noreturn]] void loadFatal(const std::string& message, int line) {
    reportAssert("QV", message, "ui/ui_manager", line);
    breakpointTrap();
}

// A read that raised or met its limit, rather than the missing value the
// caller would report.
std::string readFailure(const LuaScript2& script, const std::string& what, const std::string& otherwise) {
    // When the script is in its failed state, the message names the script's own read error, so a
    // raised error or a hit limit is never reported as the caller's plain "missing" text.
    return script.failed() ? "Failed to read UI description " + what + ": " + script.readError() : otherwise;
}

// Why a description that loaded has no such table: the file is empty, or it
// holds other tables only.
std::string missingTableReason(const std::string& scriptName, const std::string& package, const std::string& table) {
    // The file is opened again only to check its size; with no file system, or no file to open,
    // the reason falls back to naming the missing table.
    FileSystem* files = FileSystem::instancePointer();
    std::unique_ptr<File> file(files ? files->open(package, scriptName) : nullptr);
    if (file && file->size() == 0) return "the file is empty";
    return formatString("no table \"%s\"", table.c_str());
}

}  // namespace

UIWidget* UIManager::loadUI(const std::string& scriptName, const std::string& table, UIWidget* parent,
                            const std::string& package) {
    // The name "script:table" is used in messages and the loading chain, while the key also
    // carries the package, so the same table from two packages is not taken for a cycle. For
    // example, "menu.lua", "main" and "default" give name "menu.lua:main" and key
    // "default/menu.lua:main".
    const std::string name = scriptName + ":" + table;
    const std::string key = package + "/" + name;
    std::string cycle;
    {
        MutexLock lock(&mMutex);
        // Each thread keeps its own chain of descriptions being loaded, so loads on different
        // threads never mistake each other's keys for a cycle.
        LoadingChain& chain = mLoading[std::this_thread::get_id()];
        // The same description inside itself would load forever (and overflow the stack).
        if (std::find(chain.keys.begin(), chain.keys.end(), key) != chain.keys.end()) {
            // Builds the path for the message from the outermost name inward and ends with the
            // repeated one, e.g. "a.lua:x -> b.lua:y -> a.lua:x".
            for (const std::string& outer : chain.names) cycle += outer + " -> ";
            cycle += name;
        }
    }
    // The fatal report is raised only after the lock's scope has closed.
    if (!cycle.empty()) {
        loadFatal(formatString("UI description %s embeds or relates to itself (%s)", name.c_str(), cycle.c_str()),
                  __LINE__);
    }
    ContentFileScope content(scriptName, package);
    LuaScript2 script(createLuaState());
    if (!script.loadScript(scriptName, package)) {
        loadFatal(formatString("Failed to load ui script %s", scriptName.c_str()) + " " +
                      contentFileText(scriptName, package) + ": " +
                      (script.loadError().empty() ? std::string("missing") : script.loadError()),
                  118);
    }
    // The table stays open while the widget is built, and every read below is relative to it until
    // closeTable.
    if (!script.openTable(table.c_str())) {
        loadFatal(readFailure(script, name,
                              formatString("Failed to load UI table %s from %s", table.c_str(), scriptName.c_str()) +
                                  " " + contentFileText(scriptName, package) + ": " +
                                  missingTableReason(scriptName, package, table)),
                  120);
    }
    {
        // The entry is pushed only after both opens succeeded, and it is popped in the same order
        // further down.
        MutexLock lock(&mMutex);
        LoadingChain& chain = mLoading[std::this_thread::get_id()];
        chain.names.push_back(name);
        chain.keys.push_back(key);
    }
    // Nested "related" entries and "#" embeddings re-enter loadUI from inside this call, and there
    // they find this entry on the chain.
    UIWidget* widget = createWidget(script, parent);
    // A read that failed while building, even one that a helper let pass, still stops the load
    // here.
    if (script.failed()) loadFatal(readFailure(script, name, std::string()), __LINE__);
    script.closeTable();
    {
        MutexLock lock(&mMutex);
        auto it = mLoading.find(std::this_thread::get_id());
        it->second.names.pop_back();
        it->second.keys.pop_back();
        // The thread's entry is erased only when its chain is empty and no createWidget depth
        // remains, so the map does not keep threads that have finished loading.
        if (it->second.names.empty() && it->second.depth == 0) mLoading.erase(it);
    }
    // Only a top-level load becomes a root; with a parent, createByClass (directly or through an
    // embedding) has already added the widget as a child.
    if (!parent) addRootWidget(widget);
    return widget;
}

UIWidget* UIManager::createWidget(LuaScript2& script, UIWidget* parent) {
    bool tooDeep = false;
    {
        // A table that holds itself among its "childs" would nest without end.
        MutexLock lock(&mMutex);
        // The depth lives in the same per-thread entry as the chain, so it keeps counting through
        // embedded loads. The check fails on the call that raises the depth one past
        // kMaxUINesting.
        tooDeep = ++mLoading[std::this_thread::get_id()].depth > kMaxUINesting;
    }
    if (tooDeep) {
        loadFatal(formatString("UI description %s nests widgets more than %d deep", loadingName().c_str(),
                               int(kMaxUINesting)),
                  __LINE__);
    }
    UIWidget* widget = buildWidget(script, parent);
    {
        MutexLock lock(&mMutex);
        auto it = mLoading.find(std::this_thread::get_id());
        // This mirrors the erase in loadUI: whichever of the two finishes last removes the
        // thread's entry.
        if (--it->second.depth == 0 && it->second.names.empty()) mLoading.erase(it);
    }
    return widget;
}

UIWidget* UIManager::buildWidget(LuaScript2& script, UIWidget* parent) {
    // "related" descriptions load first, before this widget exists, each as a separate root from
    // the "default" package. An entry that lacks a filename or an id is skipped.
    forEachTable(script, "related", [&] {
        std::string filename, id;
        script.getString("filename", &filename);
        script.getString("id", &id);
        if (!filename.empty() && !id.empty()) loadUI(filename, id, nullptr, "default");
    });

    std::string id, className, instance;
    if (!script.getString("id", &id)) loadFatal(readFailure(script, loadingName(), "Failed to read UI identity"), 167);
    if (!script.getString("class", &className))
        loadFatal(readFailure(script, loadingName(), "Failed to read UI class name"), 168);
    // "instance" is optional; a value that begins with '#' makes this widget an embedding of
    // another description.
    script.getString("instance", &instance);

    UIWidget* widget = nullptr;
    if (!instance.empty() && instance[0] == '#') {
        // For example, "#dialog.lua:confirm" gives scriptName "dialog.lua" and tableName
        // "confirm". Without a colon, tableName stays empty and the load stops.
        const std::string url = instance.substr(1);
        const size_t colon = url.find(':');
        const std::string scriptName = url.substr(0, colon);
        const std::string tableName = colon == std::string::npos ? std::string() : url.substr(colon + 1);
        if (scriptName.empty()) loadFatal("Bad url specified in UI", 180);
        if (tableName.empty()) loadFatal("Bad url specified in UI", 181);
        // The embedded widget is built from the other description under this parent, and then it
        // takes this table's id as its name.
        widget = loadUI(scriptName, tableName, parent, "default");
        widget->mName = id;
        // This table's keys override the embedded ones, the hit rectangle
        // included: an embedding that gives no "customClientRect" clears it.
        widget->load(script);
    } else {
        widget = createByClass(className, id, parent, script);
    }

    // Children are built after the widget so that each one gets it as a parent, and createWidget
    // counts their nesting depth.
    forEachTable(script, "childs", [&] { createWidget(script, widget); });

    const int32_t type = widget->getType();
    // Only buttons, check boxes and text edits get a caption label.
    if (type == kUIButton || type == kUICheckBox || type == kUITextEdit) createCaption(widget, script);
    createClassParts(widget, script);

    // States, events and components come after the children because they find their targets by
    // child name.
    createStates(widget, script);
    createEvents(widget, script);
    createComponents(widget, script);
    widget->addDefaultHideState();

    // A widget that is disabled, hidden or marked for removal starts in "onDisable" and ignores
    // "initialState".
    if (widget->mEnabled && widget->mVisible && !widget->mMarkedForRemoval) {
        std::string initial;
        if (script.getString("initialState", &initial)) widget->setStateImmediately(initial);
    } else {
        widget->setStateImmediately("onDisable");
    }
    return widget;
}

// Gives the innermost description being loaded on this thread, or "?" when none is, for use in
// error messages.
std::string UIManager::loadingName() {
    MutexLock lock(&mMutex);
    auto it = mLoading.find(std::this_thread::get_id());
    return it == mLoading.end() || it->second.names.empty() ? std::string("?") : it->second.names.back();
}

UIWidget* UIManager::createByClass(const std::string& className, const std::string& id, UIWidget* parent,
                                   LuaScript2& script) {
    UIWidget* widget = nullptr;
    // Each class is constructed from its id and parent alone; its own keys are read through load
    // at the end of this method.
    if (className == "UIWidget") {
        widget = new UIWidget(id, parent);
    } else if (className == "UIButton") {
        widget = new UIButton(id, parent);
    } else if (className == "UICheckBox") {
        widget = new UICheckBox(id, parent);
    } else if (className == "UILabel") {
        widget = new UILabel(id, parent);
    } else if (className == "UIProgressBar") {
        widget = new UIProgressBar(id, parent);
    } else if (className == "UISprite") {
        // The package stays "default" when the key is absent.
        std::string image, table, package = "default";
        script.getString("imagename", &image);
        script.getString("tablename", &table);
        readString(script, "package", &package);
        if (image.empty() || table.empty()) {
            loadFatal(formatString("UISprite '%s' in %s needs both imagename and tablename", id.c_str(),
                                   loadingName().c_str()),
                      __LINE__);
        }
        FastSprite* sprite = Singleton<SpriteManager<FastSprite>>::instance()->createSprite(image, table, package);
        widget = new UISprite(id, parent, sprite, true);
    } else if (className == "UIParticleFX") {
        std::string filename;
        if (!script.getString("filename", &filename)) loadFatal("Failed to read filename for UIParticleFX", 398);
        widget = new UIParticleFX(id, parent, Singleton<ParticleSystem>::instance()->createParticleFX(filename));
    } else if (className == "UISceneNode") {
        std::string scene, package = "default";
        float scale[2] = {1.0f, 1.0f};
        script.getString("scene", &scene);
        readString(script, "package", &package);
        readPair(script, "scale", scale);
        // resolveSceneNode sets owns to true only for a scene it loaded itself; a node found in a
        // surrounding scene stays borrowed.
        bool owns = false;
        std::string why;
        AE::ISceneNode* node = resolveSceneNode(scene, parent, &owns, &why);
        UISceneNode* sceneWidget = new UISceneNode(id, parent, node, owns);
        // A failed resolution still makes the widget, with a null node and the reason stored on
        // it.
        sceneWidget->mSceneError = why;
        widget = sceneWidget;
        if (node) {
            node->setScaleX(scale[0]);
            node->setScaleY(scale[1]);
        }
    } else {
        // Class names outside the fixed list go to createExtraClass, and a null result there stops
        // the load.
        widget = createExtraClass(className, id, parent, script);
        if (!widget) {
            loadFatal(formatString("Unknown UI class '%s' of widget '%s' in %s", className.c_str(), id.c_str(),
                                   loadingName().c_str()),
                      __LINE__);
        }
    }
    // The widget reads its keys before the parent is given it, so the parent sees it fully loaded.
    widget->load(script);
    if (parent) parent->addChild(widget, -1);
    return widget;
}

AE::ISceneNode* UIManager::resolveSceneNode(const std::string& scene, UIWidget* parent, bool* owns,
                                            std::string* why) {
    *owns = false;
    AE::ISceneNode* node = nullptr;
    std::string failure = "no scene named";
    // With the "@parent" prefix, the rest is a path looked up by walking upward from the parent
    // through each scene-node widget until one of their nodes finds it. For example,
    // "@parent/menu/button" searches for "/menu/button".
    if (scene.compare(0, 7, "@parent") == 0) {
        const std::string path = scene.substr(7);
        for (UIWidget* w = parent; w && !node; w = w->mParent) {
            if (w->getType() != kUISceneNode) continue;
            if (AE::ISceneNode* host = static_cast<UISceneNode*>(w)->getNode()) node = host->findNodeByPath(path);
        }
        failure = "no node '" + path + "' in the scenes around it";
    } else if (!scene.empty()) {
        std::string reason;
        node = AE::loadScene(scene, &reason);
        *owns = node != nullptr;
        failure = "scene " + contentFileText(scene) + ": " + reason;
    }
    // An empty scene name keeps the initial "no scene named" failure text.
    if (!node) {
        // Once a run: a screen built again meets the same fault.
        Singleton<LogSystem>::instance()->writeOnce(
            formatString("ERROR: Can't load scene node from %s! %s", scene.c_str(), failure.c_str()));
        if (why) *why = failure;
    }
    return node;
}

void UIManager::loadWidgetProperties(UIWidget* widget, LuaScript2& script) {
    float pair[2];
    if (script.getVector2("position", pair)) widget->mPosition = Vector2<float>(pair[0], pair[1]);
    readFlag(script, "modal", &widget->mModal);
    // The duration is copied to the children that exist at this point, which for an embedding are
    // the children of the embedded description.
    if (readFloat(script, "hideStateDuration", &widget->mHideStateDuration)) {
        for (UIWidget* child : widget->mChildren) child->mHideStateDuration = widget->mHideStateDuration;
    }
    Rect box;
    // "enableCustomContentRect" and "customContentRect", read further down, can still override
    // both fields set here.
    if (readBox(script, "customClientRect", &box)) {
        widget->mCustomContentRect = box;
        widget->mEnableCustomContentRect = true;
    } else {
        widget->mCustomContentRect = Rect();
        widget->mEnableCustomContentRect = false;
    }
    bool enabled = true;
    // The widget is enabled or disabled only when the value changes its current state, so its
    // enable or disable handling runs once.
    if (readFlag(script, "enabled", &enabled)) {
        if (!enabled && widget->mEnabled) widget->disable();
        if (enabled && !widget->mEnabled) widget->enable();
    }
    readFlag(script, "notSelecting", &widget->mNotSelecting);
    readInt(script, "tabOrder", &widget->mTabOrder);
    readByte(script, "hotkey", &widget->mHotkey);
    readInt(script, "defaultChildTabOrder", &widget->mDefaultChildTabOrder);
    readInt(script, "tabNavigation", &widget->mTabNavigation);
    readInt(script, "processMessageReturnValue", &widget->mProcessMessageReturnValue);
    readFlag(script, "enableCustomContentRect", &widget->mEnableCustomContentRect);
    readBox(script, "customContentRect", &widget->mCustomContentRect);
    readFlag(script, "hideWidgetOnOutsideClick", &widget->mHideWidgetOnOutsideClick);
}

void UIManager::loadLabelKeys(UIWidget* widget, LuaScript2& script) {
    if (widget->getType() != kUILabel) return;
    UILabel* label = static_cast<UILabel*>(widget);
    std::string text;
    // The preset is given as "package:preset", e.g. "default:title" loads the preset "title" from
    // the package "default". A value without a colon is ignored, and a non-zero result from
    // loadPreset applies nothing.
    if (script.getString("fontPreset", &text)) {
        const size_t colon = text.find(':');
        UIFontManager* fonts = Singleton<UIFontManager>::instancePointer();
        if (colon != std::string::npos && fonts) {
            FontPreset preset;
            if (fonts->loadPreset(&preset, text.substr(colon + 1), text.substr(0, colon)) == 0) {
                label->applyPreset(preset);
                // The preset's own reference; the label took one of its own.
                if (preset.font) fonts->releaseFont(preset.font);
            }
        }
    }
    if (script.getString("text", &text)) label->setText(text);
    float pair[2];
    if (script.getVector2("size", pair)) label->mSize = Vector2<float>(pair[0], pair[1]);
    readInt(script, "halign", &label->mHalign);
    readInt(script, "valign", &label->mValign);
    // "sizeof" copies the content size of the sibling it names, found through the parent, and this
    // overrides any "size" read above.
    if (script.getString("sizeof", &text) && label->mParent) {
        if (UIWidget* other = label->mParent->findChild(text)) label->mSize = other->getContentSize();
    }
    readFlag(script, "wordWrap", &label->mWordWrap);
    // "system_font_fnt" is used only when no font was given and the label has none yet.
    if (script.getString("font", &text)) {
        label->setFont(text);
    } else if (!label->getFont()) {
        label->setFont("system_font_fnt");
    }
    readFloat(script, "xcoeff", &label->mXcoeff);
    readFloat(script, "ycoeff", &label->mYcoeff);
    readFlag(script, "pixelPrecision", &label->mPixelPrecision);
    Color color;
    if (script.getColorBytes("color", &color)) label->mTextColor = color;
}

void UIManager::loadSpriteKeys(UIWidget* widget, LuaScript2& script) {
    if (widget->getType() != kUISprite) return;
    UISprite* sprite = static_cast<UISprite*>(widget);
    float pair[2];
    // Size and scale are copied to the underlying sprite as well, so the widget and the sprite
    // agree.
    if (script.getVector2("size", pair)) {
        sprite->mSize = Vector2<float>(pair[0], pair[1]);
        if (sprite->mSprite) sprite->mSprite->mSize = sprite->mSize;
    }
    Color color;
    if (script.getColorBytes("color", &color)) sprite->setBaseColor(color);
    if (script.getVector2("scale", pair)) {
        sprite->mScale = Vector2<float>(pair[0], pair[1]);
        if (sprite->mSprite) sprite->mSprite->mScale = sprite->mScale;
    }
}

void UIManager::loadProgressBarKeys(UIWidget* widget, LuaScript2& script) {
    if (widget->getType() != kUIProgressBar) return;
    UIProgressBar* bar = static_cast<UIProgressBar*>(widget);
    readString(script, "bar", &bar->mBarName);
    readPair(script, "lrOffsets", bar->mLrOffsets);
    readString(script, "thumb", &bar->mThumbName);
    readInt(script, "orientation", &bar->mOrientation);
    readFlag(script, "kinetic", &bar->mKinetic);
    readFloat(script, "kineticSpeed", &bar->mKineticSpeed);
    readFloat(script, "step", &bar->mStep);
    readFlag(script, "locked", &bar->mLocked);
}

void UIManager::loadCheckBoxKeys(UIWidget* widget, LuaScript2& script) {
    if (widget->getType() != kUICheckBox) return;
    readString(script, "thumb", &static_cast<UICheckBox*>(widget)->mThumbName);
}

void UIManager::createCaption(UIWidget* widget, LuaScript2& script) {
    // The caption goes at the end of the current children by default; "captionOrder" can move it,
    // and a negative value keeps it out of the tree.
    int32_t index = int32_t(widget->mChildren.size());
    readInt(script, "captionOrder", &index);
    UIWidget* caption = widget->findChild("caption");
    // An existing "caption" child, such as one from an embedding, is reused: only its size and
    // keys are refreshed, and it is not added again.
    const bool created = caption == nullptr;
    if (created) caption = new UILabel("caption", widget);
    caption->mSize = widget->getContentSize();
    // These alignments and the no-wrap setting are defaults applied before loadLabelKeys, so the
    // description's keys can override them.
    if (caption->getType() == kUILabel) {
        UILabel* label = static_cast<UILabel*>(caption);
        label->mHalign = 1;
        label->mValign = 1;
        label->mWordWrap = false;
    }
    loadLabelKeys(caption, script);
    if (!created) return;
    if (index < 0) {
        // Never reachable from the tree: not kept.
        delete caption;
        return;
    }
    caption->addDefaultIdleState();
    widget->addChild(caption, index);
}

void UIManager::createStates(UIWidget* widget, LuaScript2& script) {
    // A state needs an "id" and a "propertyChanges" table, and one with no valid changes is
    // dropped. The unique_ptr deletes the state whenever addState returns false.
    forEachTable(script, "states", [&] {
        std::string id;
        if (!script.getString("id", &id)) return;
        if (!script.openTable("propertyChanges")) return;
        std::unique_ptr<UIState> state(new UIState(id));
        forEachEntry(script, [&] { createState(widget, script, state.get()); });
        script.closeTable();
        if (state->mChanges.empty()) return;
        if (widget->addState(id, state.get())) state.release();
    });
    // Finishing the current state's changes at once puts its end values in place at load time
    // instead of animating toward them.
    if (UIState* current = widget->mCurrentState) {
        for (UIState::IPropertyChange* change : current->mChanges) change->finish();
    }
}

// Reads one property change. An unknown target or property is logged and skipped; it never stops
// the load.
void UIManager::createState(UIWidget* owner, LuaScript2& script, UIState* state) {
    std::string targetName, property, transition;
    float duration = 0.0f;
    script.getString("target", &targetName);
    script.getString("property", &property);
    script.getString("transition", &transition);
    readFloat(script, "duration", &duration);
    UIWidget* target = owner->findChild(targetName);
    if (!target) {
        logFormat("ERROR: UIManager::createState bad target widget specified '%s', widget '%s'", targetName.c_str(),
                  owner->mName.c_str());
        return;
    }
    if (property == "transparency") {
        float value = 0.0f;
        readFloat(script, "value", &value);
        state->addChange(new UIState::PropertyChange<float>(target, duration, &target->mTransparency, value));
    } else if (property == "offset" || (property == "scale" && target->getType() == kUISprite)) {
        float pair[2] = {0.0f, 0.0f};
        script.getVector2("value", pair);
        Vector2<float>* field =
            property == "offset" ? &target->mOffset : &static_cast<UISprite*>(target)->mScale;
        state->addChange(
            new UIState::PropertyChange<Vector2<float>>(target, duration, field, Vector2<float>(pair[0], pair[1])));
    } else if (property == "color") {
        Color value;
        script.getColorBytes("value", &value);
        state->addChange(new UIState::PropertyChange<Color>(target, duration, &target->mColor, value));
    } else {
        logFormat("ERROR: UIManager::createState bad property change specified '%s', widget '%s'", property.c_str(),
                  owner->mName.c_str());
    }
}

void UIManager::createEvents(UIWidget* widget, LuaScript2& script) {
    forEachTable(script, "events", [&] {
        std::string element, slot, command;
        script.getString("element", &element);
        script.getString("slot", &slot);
        script.getString("command", &command);
        // An event whose element is not a child is skipped without a message.
        if (UIWidget* target = widget->findChild(element)) connectCommand(target, slot, command);
    });
}

void UIManager::connectCommand(UIWidget* element, const std::string& slot, const std::string& command) {
    // With no binding manager, or a command that fails to bind, the slot stays unconnected.
    LexBindedFunctionManager* lex = Singleton<LexBindedFunctionManager>::instancePointer();
    if (!lex) return;
    if (LexBindedFunction* function = lex->bindCommand(command)) element->connect(slot, function);
}

void UIManager::createComponents(UIWidget* widget, LuaScript2& script) {
    forEachTable(script, "components", [&] {
        std::string className;
        if (!script.getString("class", &className)) return;
        UIComponent* component = nullptr;
        {
            MutexLock lock(&mMutex);
            auto it = mComponentCreators.find(className);
            // Components are made by the creator registered under their class name, looked up
            // under the lock; a class with no creator is skipped.
            if (it != mComponentCreators.end()) component = it->second->create();
        }
        if (!component) return;
        widget->addComponent(component);
        // The component reads its keys after it is attached to the widget.
        component->load(script);
    });
}

}  // namespace QV
