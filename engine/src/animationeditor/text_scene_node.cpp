/*
 * Implements the text scene node, which draws a UTF-16 string with a UI font inside a keyed text
 * area, with alignment, spacing coefficients, a character limit and clip corners. Text set on the
 * node goes through refreshText into mDisplayedText, which is translated by the TextManager when
 * mTranslate is set, and draw renders that string. The keyed layout fields are bound to the node
 * timeline unless a font preset is in use; in that case they are unbound and applyPreset writes
 * them once from a Lua preset. Each update copies the world matrix into mDrawMatrix and, with
 * auto-scale on, shrinks it so that one line fits the area.
 */
#include "animationeditor/text_scene_node.h"

#include "animationeditor/frame_data.h"
#include "animationeditor/scene_content.h"
#include "animationeditor/sprite_scene_node.h"
#include "file_system.h"
#include "lua_script2.h"
#include "render_system.h"
#include "ui/text_manager.h"
#include "ui/ui_font.h"
#include "ui/ui_font_manager.h"
#include "ui/wide_string.h"

namespace AE {

// Starts outside preset mode so that the layout fields are bound, then takes the font and builds
// the displayed text.
TextSceneNode::TextSceneNode(const std::string& fontName, const std::u16string& text) : mText(text) {
    setPresetMode(false);
    setFont(fontName);
    refreshText();
}

// Copies the layout fields and binds them to this node's own members. It then takes its own font
// reference through setFont instead of sharing the source's, and rebuilds the displayed text from
// mText.
TextSceneNode::TextSceneNode(const TextSceneNode& source, ISceneNode* parent)
    : ISceneNode(source, parent),
      mText(source.mText),
      mTextArea(source.mTextArea),
      mPresetName(source.mPresetName),
      mWordWrap(source.mWordWrap),
      mClipping(source.mClipping),
      mXCoeff(source.mXCoeff),
      mYCoeff(source.mYCoeff),
      mVAlign(source.mVAlign),
      mHAlign(source.mHAlign),
      mClipLT(source.mClipLT),
      mClipRB(source.mClipRB),
      mPixelPrecise(source.mPixelPrecise),
      mMaxChar(source.mMaxChar),
      mTranslate(source.mTranslate),
      mUsePreset(source.mUsePreset),
      mStencil(source.mStencil),
      mDistortion(source.mDistortion),
      mAutoScale(source.mAutoScale) {
    bindTextParameters();
    setFont(source.mFileName);
    refreshText();
}

TextSceneNode::~TextSceneNode() {
    // The font reference is given back only while the font manager still exists.
    if (mFont) {
        if (QV::UIFontManager* fonts = QV::Singleton<QV::UIFontManager>::instancePointer()) fonts->releaseFont(mFont);
    }
}

void TextSceneNode::bindTextParameters() {
    // These names must match writeTextKeys. maxChar interpolates between keys, while the
    // alignments do not.
    mTimeline->bindVector2("textArea", &mTextArea);
    mTimeline->bindInt("maxChar", &mMaxChar, true);
    mTimeline->bindFloat("xcoeff", &mXCoeff);
    mTimeline->bindFloat("ycoeff", &mYCoeff);
    mTimeline->bindInt("halign", &mHAlign, false);
    mTimeline->bindInt("valign", &mVAlign, false);
    mTimeline->bindVector2("clipLT", &mClipLT);
    mTimeline->bindVector2("clipRB", &mClipRB);
}

void TextSceneNode::unbindTextParameters() {
    mTimeline->unbindVector2("textArea", &mTextArea);
    mTimeline->unbindInt("maxChar", &mMaxChar);
    mTimeline->unbindFloat("xcoeff", &mXCoeff);
    mTimeline->unbindFloat("ycoeff", &mYCoeff);
    mTimeline->unbindInt("halign", &mHAlign);
    mTimeline->unbindInt("valign", &mVAlign);
    mTimeline->unbindVector2("clipLT", &mClipLT);
    mTimeline->unbindVector2("clipRB", &mClipRB);
}

void TextSceneNode::setText(const std::string& text) {
    std::u16string wide;
    wide.reserve(text.size());
    // Zero-extended: a byte above 127 stays in the Latin-1 range.
    for (char c : text) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    setText(wide);
}

void TextSceneNode::setText(const std::u16string& text) {
    mText = text;
    refreshText();
}

void TextSceneNode::refreshText() {
    // Untranslated text is shown as stored.
    if (!mTranslate) {
        mDisplayedText = mText;
        return;
    }
    QV::TextManager* texts = QV::Singleton<QV::TextManager>::instancePointer();
    // The translation key is the narrow form of mText. Without a TextManager, the fixed marker
    // string is shown instead.
    mDisplayedText = texts ? texts->translate(QV::toNarrow(mText)) : u"!ERROR!";
}

void TextSceneNode::setFont(const std::string& name) {
    QV::FileSystem* files = QV::Singleton<QV::FileSystem>::instancePointer();
    QV::UIFontManager* fonts = QV::Singleton<QV::UIFontManager>::instancePointer();
    // An empty name, a missing file system or font manager, or a file found in neither package
    // leaves the current font in place.
    if (!files || !fonts || name.empty()) return;
    // The current language's package is checked before "default"; getFont itself takes only the
    // name.
    if (!files->hasFile(currentLanguagePackage(), name) && !files->hasFile("default", name)) return;
    QV::UIFont* font = fonts->getFont(name);
    // The font held before is given back, so switching fonts leaks no reference.
    if (mFont) fonts->releaseFont(mFont);
    mFont = font;
    mFileName = name;
}

void TextSceneNode::setPresetMode(bool use) {
    mUsePreset = use;
    if (!use) {
        // Binding twice would write the field twice per evaluation, harmlessly,
        // but unbinding first keeps one target per field.
        unbindTextParameters();
        bindTextParameters();
        return;
    }
    // In preset mode the timeline no longer drives the layout fields. If the preset cannot be
    // applied, the node falls back to non-preset mode, which binds them again.
    unbindTextParameters();
    if (!applyPreset()) setPresetMode(false);
}

bool TextSceneNode::applyPreset() {
    QV::UIFontManager* fonts = QV::Singleton<QV::UIFontManager>::instancePointer();
    if (!fonts) return false;
    QV::LuaScript2 script(QV::createLuaState());
    // The preset table is left open on top of the Lua stack, and the fields below are read from
    // index -1.
    if (!fonts->openPreset(script, mPresetName, "font_presets_lua")) return false;
    lua_State* L = script.state();
    // Tests for a field without consuming it, so fields the preset lacks keep their current
    // values.
    auto present = [&](const char* field) {
        lua_getfield(L, -1, field);
        const bool found = !lua_isnil(L, -1);
        lua_pop(L, 1);
        return found;
    };
    float number = 0.0f;
    if (present("halign")) {
        script.pushField("halign");
        script.topToFloat(&number);
        lua_pop(L, 1);
        // Alignments are read as numbers and truncated toward zero: 1.9 becomes 1.
        mHAlign = static_cast<int32_t>(number);
    }
    if (present("valign")) {
        script.pushField("valign");
        script.topToFloat(&number);
        lua_pop(L, 1);
        mVAlign = static_cast<int32_t>(number);
    }
    if (present("xcoeff")) {
        script.pushField("xcoeff");
        script.topToFloat(&mXCoeff);
        lua_pop(L, 1);
    }
    if (present("ycoeff")) {
        script.pushField("ycoeff");
        script.topToFloat(&mYCoeff);
        lua_pop(L, 1);
    }
    bool wrap = false;
    // wordWrap, color and font are taken only when the preset has them.
    if (script.getBool("wordWrap", &wrap)) mWordWrap = wrap;
    QV::Color color;
    if (script.getColorBytes("color", &color)) mColor = color;
    std::string font;
    // The preset font goes through setFont, so a missing file keeps the old font.
    if (script.getString("font", &font)) setFont(font);
    script.closeTable();
    return true;
}

void TextSceneNode::updateDerived(float dt) {
    ISceneNode::updateDerived(dt);
    // By default the draw matrix is the world matrix and the fitted area is the text area; only
    // auto-scaling changes them.
    mDrawMatrix = mWorldMatrix;
    mFittedArea = mTextArea;
    // Scaling is skipped with word wrap on, with auto-scale off, or when the area width is zero or
    // below.
    if (!mFont || mWordWrap || !mAutoScale || mTextArea.x <= 0.0f) return;
    size_t n = mDisplayedText.size();
    // A limit of 0 or below draws every character, so all are measured.
    if (mMaxChar > 0 && static_cast<size_t>(mMaxChar) < n) n = static_cast<size_t>(mMaxChar);
    // Measures only the characters that will be drawn, spaced by the x coefficient.
    const float w = mFont->measureRun(mDisplayedText.data(), mDisplayedText.data() + n, mXCoeff);
    if (w > mTextArea.x) {
        // Example: an area 200 wide and a measured width of 250 give k = 0.8. The matrix scale is
        // multiplied by 0.8 and the fitted width becomes 250, so the line laid out at full size
        // fills the shrunk area.
        const float k = mTextArea.x / w;
        mDrawMatrix.m00 *= k;
        mDrawMatrix.m11 *= k;
        mFittedArea.x /= k;
    }
}

QV::Vector2<float> TextSceneNode::getSize() const {
    // A node with no area set reports a 64x64 size.
    if (mTextArea.x == 0.0f && mTextArea.y == 0.0f) return QV::Vector2<float>(64.0f, 64.0f);
    return mTextArea;
}

void TextSceneNode::draw() {
    // Nothing is drawn without a font, when the node is disabled, or when the displayed text is
    // empty.
    if (!mFont || !mEnabled || mDisplayedText.empty()) return;
    applyCameraView();
    mFont->setColor(mWorldColor);
    QV::RenderSystem* renderer = QV::RenderSystem::instance();
    // With the stencil flag set, the text draws through the stencil of the nearest mask ancestor.
    if (mStencil) beginMaskedDraw(this);
    if (mDistortion) renderer->beginDistortion();
    // The clip corners are offsets from the draw matrix's translation; they are neither rotated
    // nor scaled.
    const QV::Rect clip(mDrawMatrix.m20 + mClipLT.x, mDrawMatrix.m21 + mClipLT.y, mDrawMatrix.m20 + mClipRB.x,
                        mDrawMatrix.m21 + mClipRB.y);
    mFont->drawTransformed(mFittedArea, mDrawMatrix, mDisplayedText, mWordWrap, mHAlign, mVAlign, mXCoeff, mYCoeff,
                           mClipping, clip, mPixelPrecise, mMaxChar);
    if (mStencil) renderer->endStencil();
    if (mDistortion) renderer->endDistortion();
}

// Keys.

namespace {

// Writes all eight text keys at key slot k, for both addKeyFrame and storeKeyFrame.
void writeTextKeys(NodeTimeline& t, int k, const QV::Vector2<float>& area, int maxChar, float xcoeff, float ycoeff,
                   int halign, int valign, const QV::Vector2<float>& lt, const QV::Vector2<float>& rb) {
    t.getVector2Key("textArea", k).value = area;
    t.getIntKey("maxChar", k).value = maxChar;
    t.getFloatKey("xcoeff", k).value = xcoeff;
    t.getFloatKey("ycoeff", k).value = ycoeff;
    t.getIntKey("halign", k).value = halign;
    t.getIntKey("valign", k).value = valign;
    t.getVector2Key("clipLT", k).value = lt;
    t.getVector2Key("clipRB", k).value = rb;
}

}  // namespace

void TextSceneNode::addKeyFrame(int frame) {
    // The base keys come first, then the text keys at the same frame's slot.
    ISceneNode::addKeyFrame(frame);
    writeTextKeys(*mTimeline, mTimeline->keyFrameIndex(frame), mTextArea, mMaxChar, mXCoeff, mYCoeff, mHAlign,
                  mVAlign, mClipLT, mClipRB);
}

void TextSceneNode::storeKeyFrame(int frame, const IFrameData& data) {
    ISceneNode::storeKeyFrame(frame, data);
    const TextFrameData* text = dynamic_cast<const TextFrameData*>(&data);
    // Frame data that is not TextFrameData stores only the base keys; the text keys at that slot
    // are left as they were.
    if (!text) return;
    writeTextKeys(*mTimeline, mTimeline->keyFrameIndex(frame), text->textArea, text->maxChar, text->xcoeff,
                  text->ycoeff, text->halign, text->valign, text->clipLT, text->clipRB);
}

ISceneNode* TextSceneNode::clone(ISceneNode* parent) const { return new TextSceneNode(*this, parent); }

IFrameData* TextSceneNode::createFrameData(int frame, bool world) { return new TextFrameData(this, frame, world); }

}  // namespace AE
