// The built-in styles as a real application needs them: every standard
// control's lookup with the parts its control looks for by name, the common
// lookups where the platform has the control, made only of the classes the
// styles draw with.

#include "framework/style/StyleManager.h"
#include "framework/style/StyleTree.h"

#include <QSet>

#include <gtest/gtest.h>

#include <functional>

using namespace fmx;

namespace {

// A lookup's style name and the part names that must each occur somewhere beneath it.
struct LookupParts {
    std::string lookup;
    std::vector<const char*> parts;
};

// The standard set: lookups found in nearly every complete style, with the
// parts at least half of those styles name.
const std::vector<LookupParts> kStandard{
    {"aniindicatorstyle", {"ani"}},
    {"arcdialstyle", {"background", "tick", "text", "tracktext"}},
    {"backgroundstyle", {}},
    {"buttonstyle", {"text", "background"}},
    {"calendarlabelstyle", {"text"}},
    {"calloutpanelstyle", {}},
    {"checkboxstyle", {"background", "text"}},
    {"checkcellstyle", {"background", "text"}},
    {"clearingeditstyle", {"clearbutton", "foreground", "selection", "content", "background", "font", "caretcolor"}},
    {"colorbuttonstyle", {"background", "fill"}},
    {"colorlistboxitemstyle", {"check", "color", "text"}},
    {"comboboxstyle", {"background", "content", "foreground", "font"}},
    {"comboeditstyle", {"background", "content", "foreground", "selection", "font", "Arrow"}},
    {"cornerbuttonstyle", {"background", "text"}},
    {"droptargetstyle", {"text"}},
    {"editstyle", {"content", "foreground", "selection", "background", "buttons", "font", "prompt"}},
    {"expanderbuttonstyle", {"background"}},
    {"expanderstyle", {"checkbox", "button", "text"}},
    {"framedscrollboxstyle", {"background", "vsmallscrollbar", "sizegrip", "hsmallscrollbar", "hscrollbar", "vscrollbar", "content"}},
    {"gridstyle", {"linefill", "background", "vsmallscrollbar", "selection", "hsmallscrollbar", "header", "hscrollbar",
                   "vscrollbar", "content", "focus", "AlternatingRowBackground"}},
    {"groupboxstyle", {"text", "background"}},
    {"headeritemstyle", {"background", "text"}},
    {"imagecellstyle", {"image"}},
    {"imagecontrolstyle", {"image", "background"}},
    {"labelstyle", {"text"}},
    {"listboxitemstyle", {"text", "check", "accessorymore", "accessorycheckmark", "accessorydetail"}},
    {"listboxstyle", {"background", "hscrollbar", "vscrollbar", "content", "vsmallscrollbar", "hsmallscrollbar",
                      "AlternatingRowBackground", "header", "footer", "selection"}},
    {"memostyle", {"foreground", "selection", "hscrollbar", "vscrollbar", "content", "vsmallscrollbar", "hsmallscrollbar",
                   "background", "font"}},
    {"menubaritemstyle", {"background", "bitmap", "checkmark", "glyph", "shortcut", "submark", "text"}},
    {"menuitemstyle", {"background", "bitmap", "checkmark", "glyph", "shortcut", "submark", "text"}},
    {"menuseparatorstyle", {}},
    {"menuviewstyle", {"content"}},
    {"numberboxstyle", {"content", "foreground", "background", "selection", "font", "buttons"}},
    {"panelstyle", {}},
    {"popupboxstyle", {"text", "background"}},
    {"popupcellstyle", {"text"}},
    {"progressbarstyle", {"vindicator", "hindicator", "vtrack", "htrack"}},
    {"progresscellstyle", {"hindicator", "track", "vindicator"}},
    {"radiobuttonstyle", {"background", "text"}},
    {"scrollbarbottombutton", {}},
    {"scrollbarhtrackstyle", {"thumb"}},
    {"scrollbarleftbutton", {}},
    {"scrollbarrightbutton", {}},
    {"scrollbarstyle", {"vtrack", "htrack", "leftbutton", "rightbutton", "bottombutton", "topbutton"}},
    {"scrollbartopbutton", {}},
    {"scrollbarvtrackstyle", {"thumb"}},
    {"scrollboxstyle", {"background", "vsmallscrollbar", "sizegrip", "hsmallscrollbar", "hscrollbar", "vscrollbar", "content"}},
    {"smallscrollbarstyle", {"vtrack", "htrack"}},
    {"speedbuttonstyle", {"background", "text"}},
    {"spinboxstyle", {"foreground", "minusbutton", "plusbutton", "content", "selection", "background", "font"}},
    {"splitterstyle", {"grip"}},
    {"switchstyle", {}},
    {"tabcontrolstyle", {}},
    {"tabitemstyle", {"text", "top", "bottom"}},
    {"textcellstyle", {"selection", "content", "foreground", "font"}},
    {"trackbarstyle", {"vtrack", "htrack", "vthumb", "hthumb", "background", "ThumbSize", "highlight"}},
    {"transparentcirclebuttonstyle", {}},
    {"transparentlistboxstyle", {"background", "vsmallscrollbar", "hsmallscrollbar", "hscrollbar", "vscrollbar", "content",
                                 "AlternatingRowBackground", "header", "footer", "selection"}},
    {"treeviewexpanderbuttonstyle", {}},
    {"treeviewitemstyle", {"text", "button", "check"}},
    {"treeviewstyle", {"background", "vsmallscrollbar", "selection", "hsmallscrollbar", "hscrollbar", "vscrollbar", "content",
                       "AlternatingRowBackground"}},
};

// Common lookups every platform has a control for.
const std::vector<LookupParts> kCommon{
    {"calendarstyle", {"years", "next", "weeks", "prev", "days", "week", "months", "today"}},
    {"combopopupstyle", {}},
    {"dateeditstyle", {"clearbutton", "selection", "Text", "check", "background", "arrow"}},
    {"timeeditstyle", {"selection", "Text", "check", "background", "clearbutton", "upbutton", "downbutton"}},
    {"hthumbbarstyle", {}}, {"hthumbstyle", {}}, {"vthumbbarstyle", {}}, {"vthumbstyle", {}},
    {"spineditbutton", {}}, {"toolbarstyle", {}}, {"searchboxstyle", {}},
    {"searcheditbutton", {}}, {"cleareditbutton", {}}, {"passwordeditbutton", {}}, {"ellipseseditbutton", {}},
    {"dropdowneditbutton", {}}, {"listviewstyle", {}}, {"multiviewstyle", {}},
};

// Window chrome only desktops have.
const std::vector<LookupParts> kDesktopOnly{
    {"menubarstyle", {"content"}},
    {"sizegripstyle", {}},
    {"statusbarstyle", {"sizegrip"}},
};

// Each tool name yields two mobile lookups, the name followed by toolbutton and the name followed
// by toolbuttonbordered.
const char* const kTools[] = {"action", "add", "arrowdown", "arrowleft", "arrowright", "arrowup", "back", "bookmarks",
                              "camera", "compose", "delete", "details", "done", "forward", "info", "next", "organize",
                              "pagecurl", "pause", "play", "prior", "refresh", "reply", "rewind", "search", "stop", "trash"};

// Lists, buttons and tool bars of touch platforms.
std::vector<LookupParts> mobileOnly()
{
    // The 25 fixed touch lookups; only toolbutton must also hold named parts.
    std::vector<LookupParts> lookups{
        {"tabdotstyle", {}}, {"popoverstyle", {}}, {"magnifierglassstyle", {}}, {"magnifierglassrectanglestyle", {}},
        {"listboxfooter", {}}, {"listboxgroupheader", {}}, {"listboxheaderlabel", {}}, {"listboxitembottomdetail", {}},
        {"listboxitemdetaillabel", {}}, {"listboxitemlabel", {}}, {"listboxitemleftdetail", {}},
        {"listboxitemnodetail", {}}, {"listboxitemrightdetail", {}}, {"listboxplainheader", {}},
        {"listitembutton", {}}, {"listitemdeletebutton", {}}, {"additembutton", {}}, {"deleteitembutton", {}},
        {"segmentedbuttonleft", {}}, {"segmentedbuttonmiddle", {}}, {"segmentedbuttonright", {}},
        {"stepperbuttonleft", {}}, {"stepperbuttonright", {}},
        {"toolbutton", {"text", "background"}}, {"toollabel", {}},
    };
    // The 27 tools add 54 lookups, giving 79 in all.
    for (const char* tool : kTools) {
        lookups.push_back({std::string(tool) + "toolbutton", {}});
        lookups.push_back({std::string(tool) + "toolbuttonbordered", {}});
    }
    return lookups;
}

// name is the style resource to load, mobile chooses which of the two platform-only sets it must
// carry, and atlases is how many atlas images it holds at the top level.
struct Platform {
    const char* name;
    bool mobile;
    int atlases;
};

// Names the platform in test output instead of dumping its bytes.
void PrintTo(const Platform& platform, std::ostream* out) { *out << platform.name; }

// Each entry's atlas count is checked by DrawsWithTheStyleClassesAndAddsNoImages.
const Platform kPlatforms[] = {{"win7style", false, 1}, {"win8style", false, 2}, {"win10style", false, 2},
                               {"osxstyle", false, 2},  {"lionstyle", false, 1}, {"iosstyle", true, 4},
                               {"androidstyle", true, 2}};

// Searches the whole subtree depth first, comparing style names case-insensitively and returning
// at the first match; the object's own name is never compared.
bool hasPart(const StyleObject& object, const QString& name)
{
    for (const auto& child : object.children()) {
        if (child->styleName().compare(name, Qt::CaseInsensitive) == 0 || hasPart(*child, name))
            return true;
    }
    return false;
}

class StyleLookups : public testing::TestWithParam<Platform> {
protected:
    // Looks the style up by the platform's name on every call and dereferences the result.
    const StyleObject& style() const { return *TStyleManager::GetStyleResource(QLatin1String(GetParam().name)); }

    void expectPresent(const std::vector<LookupParts>& lookups) const
    {
        for (const LookupParts& l : lookups) {
            // An ASSERT in a void helper only returns from the helper: a missing lookup ends the
            // check of this list, and the test goes on to its next call.
            const StyleObject* lookup = style().findChild(QString::fromStdString(l.lookup));
            ASSERT_NE(lookup, nullptr) << l.lookup;
            // Lookups listed with no parts must still have at least one child, so an empty lookup
            // fails.
            EXPECT_GT(lookup->childCount(), 0) << l.lookup;
            for (const char* part : l.parts)
                EXPECT_TRUE(hasPart(*lookup, QLatin1String(part))) << l.lookup << " lacks " << part;
        }
    }

    void expectAbsent(const std::vector<LookupParts>& lookups) const
    {
        // Absence is judged by name alone, with the same findChild used for presence.
        for (const LookupParts& l : lookups)
            EXPECT_EQ(style().findChild(QString::fromStdString(l.lookup)), nullptr) << l.lookup;
    }
};

TEST_P(StyleLookups, HoldsEveryStandardLookupWithItsNamedParts)
{
    // Asserted first so a missing resource fails here before style() dereferences it.
    ASSERT_NE(TStyleManager::GetStyleResource(QLatin1String(GetParam().name)), nullptr);
    expectPresent(kStandard);
    expectPresent(kCommon);
}

TEST_P(StyleLookups, CarriesThePlatformsOwnControlsOnly)
{
    // Each platform-only list is checked both ways: a mobile style must carry every touch lookup
    // and no desktop chrome, a desktop style the reverse.
    if (GetParam().mobile) {
        expectPresent(mobileOnly());
        expectAbsent(kDesktopOnly);
    } else {
        expectPresent(kDesktopOnly);
        expectAbsent(mobileOnly());
    }
}

// The catalogue's images are the atlases and the busy indicator, nothing
// more; every control is drawn by the style's own classes.
TEST_P(StyleLookups, DrawsWithTheStyleClassesAndAddsNoImages)
{
    // Every object below a top-level object, at any depth, must have one of these classes;
    // top-level objects are only checked for TImage.
    static const QSet<QString> kDrawingClasses{
        "TLayout", "TStyleObject", "TButtonStyleObject", "TCheckStyleObject", "TActiveStyleObject",
        "TText", "TButtonStyleTextObject", "TActiveStyleTextObject", "TRectangle", "TBrushObject",
        "TFontObject", "TGlowEffect", "TShadowEffect", "TColorAnimation"};
    int images = 0;
    // Held in a std::function so the lambda can call itself through the capture and recurse.
    std::function<void(const StyleObject&)> visit = [&](const StyleObject& o) {
        for (const auto& child : o.children()) {
            EXPECT_TRUE(kDrawingClasses.contains(child->className))
                << child->className.toStdString() << " " << child->styleName().toStdString();
            visit(*child);
        }
    };
    for (const auto& top : style().children()) {
        if (top->className == QLatin1String("TImage")) {
            ++images;
            // A top-level image must be an atlas whose name contains .png, or the busy indicator
            // lookup aniindicatorstyle.
            EXPECT_TRUE(top->styleName().contains(QLatin1String(".png")) || top->styleName() == QLatin1String("aniindicatorstyle"))
                << top->styleName().toStdString();
        }
        visit(*top);
    }
    // One image beyond the atlases, the busy indicator: iosstyle lists 4 atlases, so 5 images are
    // expected.
    EXPECT_EQ(images, GetParam().atlases + 1);
}

// Each instance is named after its platform instead of its index.
INSTANTIATE_TEST_SUITE_P(Platforms, StyleLookups, testing::ValuesIn(kPlatforms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
