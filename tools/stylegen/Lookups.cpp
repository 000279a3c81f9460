/*
 * Builds, once, the table of every lookup a built-in style may carry, written as data through
 * small maker functions. Each maker fixes the Make class and the fields that class reads. The
 * Recipe modifiers (at, sized, margin, hide, kids and so on) return altered copies, so one recipe
 * such as the shared frame can seed several lookups unchanged. Part lists that several controls
 * share come from helpers and are joined with operator+, keeping their order. lookupRecipes caches
 * the table, and reaches picks a palette's lookups by its mobile flag.
 */
#include "Lookups.h"

namespace stylegen {

namespace {

// ---- one maker per class

Recipe layout(const char* name, const char* align = "Contents") { return {.name = name, .make = Make::Layout, .align = align}; }

// An atlas piece with a single source link; align stays at the Recipe default, Contents, until
// at() changes it. The glyph picks which symbol a glyph-bearing piece such as Part::Glyph shows.
Recipe slice(const char* name, Part piece, Glyph glyph = Glyph::None)
{
    return {.name = name, .make = Make::Slice, .piece = piece, .glyph = glyph};
}

// Same fields as slice but Make::Button, which per the Make enum carries a Normal, Hot, Pressed
// and Focused link rather than slice's one source link.
Recipe button(const char* name, Part piece, Glyph glyph = Glyph::None)
{
    return {.name = name, .make = Make::Button, .piece = piece, .glyph = glyph};
}

// Fixes the trigger to "Checked", so the mark's ActiveLink applies while the control is checked;
// activeState stays State::Active.
Recipe check(const char* name, Part piece)
{
    return {.name = name, .make = Make::Check, .piece = piece, .trigger = "Checked"};
}

// The caller names the trigger and, through shows, which state ActiveLink points at. List items
// keep State::Active under "Selected", while fields pass State::Focused under "Focused", so focus
// rather than selection changes their look.
Recipe active(const char* name, Part piece, const char* trigger, State shows = State::Active)
{
    return {.name = name, .make = Make::Active, .piece = piece, .activeState = shows, .trigger = trigger};
}

// Fills its parent (Client) and aligns text to the leading edge, overriding Recipe's "Center"
// default; ink is the text colour.
Recipe text(const char* name, Ink ink = Ink::Text)
{
    return {.name = name, .make = Make::Text, .align = "Client", .ink = ink, .textAlign = "Leading"};
}

// Always named "text"; ink is the normal colour and ink2 the pressed one. Passing the same ink
// twice, as the mark and header parts do, keeps the text from changing on press.
Recipe buttonText(Ink normal = Ink::ButtonText, Ink pressed = Ink::ButtonTextPressed)
{
    return {.name = "text", .make = Make::ButtonText, .align = "Client", .ink = normal, .ink2 = pressed};
}

// Goes from ink Text to ink2 SelectionText while "Selected" holds, so list, tab and menu labels
// stay readable on the selection colour.
Recipe activeText(const char* name = "text")
{
    return {.name = name, .make = Make::ActiveText, .align = "Client", .trigger = "Selected", .ink = Ink::Text,
            .ink2 = Ink::SelectionText, .textAlign = "Leading"};
}

// ink fills and ink2 strokes (Ink::None unless given); radius rounds the corners, for example 4
// for the drop target.
Recipe rect(const char* name, Ink fill, Ink stroke = Ink::None, double radius = 0)
{
    return {.name = name, .make = Make::Rect, .ink = fill, .ink2 = stroke, .radius = radius};
}

Recipe brush(const char* name, Ink ink) { return {.name = name, .make = Make::Brush, .ink = ink}; }

Recipe font() { return {.name = "font", .make = Make::Font}; }

// ---- parts shared by several lookups

using Parts = std::vector<Recipe>;

// a is taken by value, so each + extends a fresh copy and leaves shared lists untouched. b's parts
// follow a's, so a sum keeps the written order of the lookup.
Parts operator+(Parts a, const Parts& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Text the control edits: its content area, brushes and font.
Parts textParts()
{
    // Margins run left, top, right, bottom, as Recipe::margin takes them: a 4 px inset at the
    // sides and 2 px at top and bottom.
    return {layout("content", "Client").margin(4, 2, 4, 2), brush("foreground", Ink::Text),
            brush("selection", Ink::SelectionHalf), font()};
}

Parts fieldParts()
{
    // The background switches to its Focused slot while "Focused" holds and carries a focus glow;
    // the text parts follow, then a Muted "prompt" brush.
    return Parts{active("background", Part::Field, "Focused", State::Focused).with(Extra::FocusGlow)} + textParts() +
           Parts{brush("prompt", Ink::Muted)};
}

// Bars a scrolling control shows when its content needs them.
Parts scrollBars()
{
    // All four bars start hidden. Horizontal bars use HScrollTrack and vertical ones the plain
    // ScrollTrack, which is the vertical form. The small pair is 8 px thick against 16; only the
    // thickness is given, and the other size stays 0.
    return {slice("hscrollbar", Part::HScrollTrack).at("Bottom").size(0, 16).hide(),
            slice("vscrollbar", Part::ScrollTrack).at("Right").size(16, 0).hide(),
            slice("hsmallscrollbar", Part::HScrollTrack).at("Bottom").size(0, 8).hide(),
            slice("vsmallscrollbar", Part::ScrollTrack).at("Right").size(8, 0).hide()};
}

Parts scrollArea(Recipe background)
{
    // Order: the given background first, then the four bars, then a content area inset 2 px on
    // each side.
    return Parts{std::move(background)} + scrollBars() + Parts{layout("content", "Client").margin(2, 2, 2, 2)};
}

Parts listParts(Recipe background)
{
    // Adds the row brushes and a hidden 24 px header and footer band to a scroll area, so list
    // box, transparent list box and list view differ only in the background they pass.
    return scrollArea(std::move(background)) +
           Parts{brush("AlternatingRowBackground", Ink::AltRow), brush("selection", Ink::Selection),
                 layout("header", "Top").size(0, 24).hide(), layout("footer", "Bottom").size(0, 24).hide()};
}

// Sits at None with its drawn size and starts hidden; only the two scroll box lookups use this
// helper.
Recipe sizeGrip() { return slice("sizegrip", Part::SizeGrip).at("None").sized().hide(); }

Parts labelled(Recipe background)
{
    return {std::move(background), buttonText()};
}

Parts markParts(Part mark)
{
    // Shared by check box, radio button and check cell: the mark sits on the left at its own size,
    // followed by leading text that keeps Ink::Text when pressed, 4 px from the mark.
    return {check("background", mark).at("Left").sized(), buttonText(Ink::Text, Ink::Text).leading().margin(4, 0, 0, 0)};
}

Recipe scrollArrow(const char* name, Glyph direction, const char* align)
{
    // A fixed 16 x 16, the same as the normal bar thickness in scrollBars, docked at the given
    // edge.
    return button(name, Part::ScrollArrow, direction).at(align).size(16, 16);
}

// A symbol button standing alone keeps its drawn size, centred in its control.
Recipe symbol(Part piece, Glyph glyph = Glyph::None)
{
    // Always named "background", so each standalone symbol lookup consists of this one part.
    return button("background", piece, glyph).at("Center").sized();
}

Recipe glyphButton(const char* name, Glyph glyph, const char* align = "Right")
{
    // Defaults to the right; spin boxes pass "Left" for the minus button, and the calendar passes
    // it for "prev".
    return button(name, Part::GlyphButton, glyph).at(align).sized();
}

// A track with its thumb inside, as scroll bars hold them.
Parts scrollTracks()
{
    // Each thumb is a kid of its track, aligned None. smallscrollbarstyle consists of these two
    // alone, and scrollbarstyle puts the four arrows ahead of them.
    return {slice("htrack", Part::HScrollTrack).at("Client").kids({button("thumb", Part::HScrollThumb).at("None")}),
            slice("vtrack", Part::ScrollTrack).at("Client").kids({button("thumb", Part::ScrollThumb).at("None")})};
}

Parts listItemParts()
{
    // The background is a clear rectangle with a hover animation, and the selection slice shows
    // the ListItem Active slot while "Selected". A check on the left and three right-hand
    // accessories (chevron, tick, info) start hidden. The text gets 6 px on the left and 4 px on
    // the right. The mobile item lookups extend this list with a detail text.
    return {rect("background", Ink::Clear).with(Extra::HoverAnimation), active("selection", Part::ListItem, "Selected"),
            check("check", Part::Check).at("Left").sized().hide(),
            activeText().margin(6, 0, 4, 0),
            slice("accessorymore", Part::Glyph, Glyph::ChevronRight).at("Right").sized().hide(),
            slice("accessorycheckmark", Part::Glyph, Glyph::Tick).at("Right").sized().hide(),
            slice("accessorydetail", Part::Glyph, Glyph::Info).at("Right").sized().hide()};
}

Parts menuItemParts()
{
    // Shared by menu bar items and menu items. The left side holds a 20 px bitmap column, a hidden
    // checkmark and a zero-size glyph layout. The right side holds a hidden chevron submark and a
    // 60 px trailing shortcut in Muted ink. The label comes last, inset 4 px on each side.
    return {active("background", Part::ListItem, "Selected"), layout("bitmap", "Left").size(20, 0),
            slice("checkmark", Part::Glyph, Glyph::Tick).at("Left").sized().hide(), layout("glyph", "Left").size(0, 0),
            slice("submark", Part::Glyph, Glyph::ChevronRight).at("Right").sized().hide(),
            text("shortcut", Ink::Muted).at("Right").size(60, 0).trailing(), activeText().margin(4, 0, 4, 0)};
}

// One lookup per tool bar symbol, plain and bordered.
void addToolButtons(std::vector<LookupRecipe>& lookups)
{
    // Pairs a tool name with its symbol; "back" and "prior" share ChevronLeft, "forward" uses
    // FastForward and "delete" uses Cross.
    const std::pair<const char*, Glyph> tools[] = {
        {"action", Glyph::Action},       {"add", Glyph::Plus},          {"arrowdown", Glyph::ArrowDown},
        {"arrowleft", Glyph::ArrowLeft}, {"arrowright", Glyph::ArrowRight}, {"arrowup", Glyph::ArrowUp},
        {"back", Glyph::ChevronLeft},    {"bookmarks", Glyph::Bookmarks}, {"camera", Glyph::Camera},
        {"compose", Glyph::Compose},     {"delete", Glyph::Cross},      {"details", Glyph::Ellipsis},
        {"done", Glyph::Tick},           {"forward", Glyph::FastForward}, {"info", Glyph::Info},
        {"next", Glyph::ChevronRight},   {"organize", Glyph::Organize}, {"pagecurl", Glyph::PageCurl},
        {"pause", Glyph::Pause},         {"play", Glyph::Play},         {"prior", Glyph::ChevronLeft},
        {"refresh", Glyph::Refresh},     {"reply", Glyph::Reply},       {"rewind", Glyph::Rewind},
        {"search", Glyph::Search},       {"stop", Glyph::Stop},         {"trash", Glyph::Trash},
    };
    // Each of the 27 tools gives two mobile lookups with the same icon recipe. For example, "add"
    // yields "addtoolbutton" on a ToolFace and "addtoolbuttonbordered" on a raised-shadow Button,
    // 54 lookups in all.
    for (const auto& [tool, glyph] : tools) {
        const Recipe icon = slice("icon", Part::ToolGlyph, glyph).at("Center").sized();
        lookups.push_back({QString::fromLatin1(tool) + QStringLiteral("toolbutton"), Reach::Mobile,
                           {button("background", Part::ToolFace), icon}});
        lookups.push_back({QString::fromLatin1(tool) + QStringLiteral("toolbuttonbordered"), Reach::Mobile,
                           {button("background", Part::Button).with(Extra::RaisedShadow), icon}});
    }
}

std::vector<LookupRecipe> makeLookups()
{
    // Reused whole in several lookups; Recipe is a value type, so each use below holds its own
    // copy.
    const Recipe frame = slice("background", Part::ListFrame);
    const Recipe window = rect("background", Ink::Window);
    // The order written here is the table's order. Most entries reach every style; only
    // menubarstyle, sizegripstyle and statusbarstyle are Desktop, and the last group is Mobile.
    std::vector<LookupRecipe> l{
        // The window's own controls.
        {"backgroundstyle", Reach::All, {window}},
        {"buttonstyle", Reach::All, labelled(button("background", Part::Button).with(Extra::RaisedShadow))},
        {"checkboxstyle", Reach::All, markParts(Part::Check)},
        {"radiobuttonstyle", Reach::All, markParts(Part::Radio)},
        {"editstyle", Reach::All, fieldParts() + Parts{layout("buttons", "Right")}},
        {"comboboxstyle", Reach::All,
         {button("background", Part::Combo), layout("content", "Client").margin(6, 0, 24, 0),
          brush("foreground", Ink::ComboText), font()}},
        {"colorcomboboxstyle", Reach::All,
         {button("background", Part::Combo), rect("color", Ink::White, Ink::FieldEdge, 1).at("Client").margin(6, 6, 26, 6)}},
        {"listboxstyle", Reach::All, listParts(frame)},
        {"listboxitemstyle", Reach::All, listItemParts()},
        {"trackbarstyle", Reach::All,
         {layout("background"),
          slice("htrack", Part::Groove).at("VertCenter").size(0, 6).kids({slice("highlight", Part::TrackFill)}),
          slice("vtrack", Part::VGroove).at("HorzCenter").size(6, 0).kids({slice("highlight", Part::VTrackFill)}),
          button("hthumb", Part::Thumb).at("None").sized(), button("vthumb", Part::VThumb).at("None").sized(),
          layout("ThumbSize", "None").sizedAs(Part::Thumb)}},
        {"scrollbarstyle", Reach::All,
         Parts{scrollArrow("leftbutton", Glyph::ChevronLeft, "Left"), scrollArrow("rightbutton", Glyph::ChevronRight, "Right"),
               scrollArrow("topbutton", Glyph::ChevronUp, "Top"), scrollArrow("bottombutton", Glyph::ChevronDown, "Bottom")} +
             scrollTracks()},
        {"scrollboxstyle", Reach::All, scrollArea(window) + Parts{sizeGrip()}},
        {"panelstyle", Reach::All, {slice("background", Part::Panel)}},
        {"toolbarstyle", Reach::All, {slice("background", Part::Toolbar).with(Extra::BarShadow)}},
        {"labelstyle", Reach::All, {text("text")}},
        {"memostyle", Reach::All, fieldParts() + scrollBars()},
        {"splitterstyle", Reach::All, {slice("grip", Part::Splitter)}},
        {"colorpanelstyle", Reach::All,
         {frame, slice("marker", Part::Ring).at("None").sized(),
          rect("huetrack", Ink::Clear, Ink::FieldEdge).at("Right").size(20, 0),
          button("huethumb", Part::VThumb).at("None").sized()}},

        // The rest of the standard controls.
        {"arcdialstyle", Reach::All,
         {slice("background", Part::Dial).at("Center").sized().kids(
              {rect("tick", Ink::Accent).at("HorzCenter").size(2, 0).margin(0, 4, 0, 20)}),
          text("text").at("Client").centred(), text("tracktext", Ink::Muted).at("Bottom").size(0, 16).hide()}},
        {"calendarlabelstyle", Reach::All, {text("text")}},
        {"calloutpanelstyle", Reach::All, {slice("background", Part::Popup)}},
        {"checkcellstyle", Reach::All, markParts(Part::Check)},
        {"clearingeditstyle", Reach::All,
         fieldParts() + Parts{glyphButton("clearbutton", Glyph::Cross), brush("caretcolor", Ink::Accent)}},
        {"colorbuttonstyle", Reach::All,
         {button("background", Part::Button), rect("fill", Ink::White, Ink::FieldEdge).at("Client").margin(5, 5, 5, 5)}},
        {"colorlistboxitemstyle", Reach::All,
         {active("background", Part::ListItem, "Selected"), check("check", Part::Check).at("Left").sized().hide(),
          rect("color", Ink::White, Ink::FieldEdge).at("Left").size(24, 0).margin(4, 3, 4, 3), activeText()}},
        {"comboeditstyle", Reach::All,
         Parts{active("background", Part::Field, "Focused", State::Focused).with(Extra::FocusGlow),
          button("Arrow", Part::GlyphButton, Glyph::ChevronDown).at("Right").sized()} +
             textParts()},
        {"cornerbuttonstyle", Reach::All, labelled(button("background", Part::Button))},
        {"droptargetstyle", Reach::All, {rect("background", Ink::Surface, Ink::FieldEdge, 4), text("text", Ink::Muted)}},
        {"expanderbuttonstyle", Reach::All, {check("background", Part::Expander).at("Center").sized()}},
        {"expanderstyle", Reach::All,
         {layout("header", "Top").size(0, 24).kids({check("button", Part::Expander).at("Left").sized(),
                                                    check("checkbox", Part::Check).at("Left").sized().hide(),
                                                    buttonText(Ink::Text, Ink::Text).leading().margin(4, 0, 0, 0)}),
          layout("content", "Client")}},
        {"framedscrollboxstyle", Reach::All, scrollArea(frame) + Parts{sizeGrip()}},
        {"gridstyle", Reach::All,
         scrollArea(frame) + Parts{brush("linefill", Ink::Line), brush("selection", Ink::Selection),
                                   brush("focus", Ink::Focus), brush("AlternatingRowBackground", Ink::AltRow),
                                   slice("header", Part::Header).at("Top").size(0, 24)}},
        {"groupboxstyle", Reach::All,
         {slice("background", Part::Panel).margin(0, 10, 0, 0), text("text").at("Top").size(0, 20).margin(8, 0, 0, 0)}},
        {"headeritemstyle", Reach::All,
         {button("background", Part::Header), buttonText(Ink::Text, Ink::Text).leading().margin(6, 0, 4, 0)}},
        {"imagecellstyle", Reach::All, {layout("image")}},
        {"imagecontrolstyle", Reach::All, {frame, layout("image", "Client").margin(4, 4, 4, 4)}},
        {"menubaritemstyle", Reach::All, menuItemParts()},
        {"menuitemstyle", Reach::All, menuItemParts()},
        {"menuseparatorstyle", Reach::All, {rect("line", Ink::Line).at("VertCenter").size(0, 1).margin(4, 0, 4, 0)}},
        {"menuviewstyle", Reach::All, {slice("background", Part::Popup), layout("content", "Client").margin(4, 4, 4, 6)}},
        {"numberboxstyle", Reach::All, fieldParts() + Parts{layout("buttons", "Right")}},
        {"popupboxstyle", Reach::All, {button("background", Part::Combo), buttonText().leading().margin(6, 0, 24, 0)}},
        {"popupcellstyle", Reach::All, {button("background", Part::Combo), buttonText().leading().margin(6, 0, 24, 0)}},
        {"progressbarstyle", Reach::All,
         {slice("htrack", Part::Groove).kids({slice("hindicator", Part::TrackFill).at("Left")}),
          slice("vtrack", Part::VGroove).kids({slice("vindicator", Part::VTrackFill).at("Bottom")})}},
        {"progresscellstyle", Reach::All,
         {slice("track", Part::Groove), slice("hindicator", Part::TrackFill).at("Left"),
          slice("vindicator", Part::VTrackFill).at("Bottom").hide()}},
        {"scrollbarbottombutton", Reach::All, {symbol(Part::ScrollArrow, Glyph::ChevronDown)}},
        {"scrollbarleftbutton", Reach::All, {symbol(Part::ScrollArrow, Glyph::ChevronLeft)}},
        {"scrollbarrightbutton", Reach::All, {symbol(Part::ScrollArrow, Glyph::ChevronRight)}},
        {"scrollbartopbutton", Reach::All, {symbol(Part::ScrollArrow, Glyph::ChevronUp)}},
        {"scrollbarhtrackstyle", Reach::All, {slice("background", Part::HScrollTrack), button("thumb", Part::HScrollThumb).at("None")}},
        {"scrollbarvtrackstyle", Reach::All, {slice("background", Part::ScrollTrack), button("thumb", Part::ScrollThumb).at("None")}},
        {"smallscrollbarstyle", Reach::All, scrollTracks()},
        {"speedbuttonstyle", Reach::All, labelled(button("background", Part::Button))},
        {"spinboxstyle", Reach::All,
         fieldParts() + Parts{glyphButton("minusbutton", Glyph::Minus, "Left"), glyphButton("plusbutton", Glyph::Plus)}},
        {"switchstyle", Reach::All, {check("background", Part::Switch).at("Center").sized()}},
        {"tabcontrolstyle", Reach::All, {slice("background", Part::Panel)}},
        {"tabitemstyle", Reach::All,
         {active("top", Part::TabTop, "Selected"), active("bottom", Part::TabBottom, "Selected").hide(), activeText()}},
        {"textcellstyle", Reach::All, Parts{active("background", Part::Field, "Focused", State::Focused)} + textParts()},
        {"transparentcirclebuttonstyle", Reach::All, {symbol(Part::CircleButton)}},
        {"transparentlistboxstyle", Reach::All, listParts(rect("background", Ink::Clear))},
        {"treeviewexpanderbuttonstyle", Reach::All, {check("background", Part::Expander).at("Center").sized()}},
        {"treeviewitemstyle", Reach::All,
         {active("background", Part::ListItem, "Selected"), check("button", Part::Expander).at("Left").sized(),
          check("check", Part::Check).at("Left").sized().hide(), activeText().margin(4, 0, 4, 0)}},
        {"treeviewstyle", Reach::All,
         scrollArea(frame) + Parts{brush("selection", Ink::Selection), brush("AlternatingRowBackground", Ink::AltRow)}},

        // Common in complete styles.
        {"calendarstyle", Reach::All,
         {slice("background", Part::Panel),
          layout("header", "Top").size(0, 28).kids({glyphButton("prev", Glyph::ChevronLeft, "Left"),
                                                    glyphButton("next", Glyph::ChevronRight, "Right"),
                                                    text("months").at("Client"), text("years").at("Right").size(48, 0)}),
          layout("week", "Top").size(0, 20), layout("weeks", "Left").size(24, 0).hide(),
          button("today", Part::Button).at("Bottom").size(0, 24).kids({buttonText()}),
          layout("days", "Client")}},
        {"combopopupstyle", Reach::All, {slice("background", Part::Popup)}},
        {"dateeditstyle", Reach::All,
         {active("background", Part::Field, "Focused", State::Focused), glyphButton("arrow", Glyph::ChevronDown),
          glyphButton("clearbutton", Glyph::Cross).hide(), check("check", Part::Check).at("Left").sized().hide(),
          brush("selection", Ink::SelectionHalf), text("Text").margin(4, 0, 0, 0)}},
        {"timeeditstyle", Reach::All,
         {active("background", Part::Field, "Focused", State::Focused),
          layout("spin", "Right").size(20, 0).kids({glyphButton("upbutton", Glyph::ChevronUp, "Top").size(0, 13),
                                                    glyphButton("downbutton", Glyph::ChevronDown, "Client")}),
          glyphButton("clearbutton", Glyph::Cross).hide(), check("check", Part::Check).at("Left").sized().hide(),
          brush("selection", Ink::SelectionHalf), text("Text").margin(4, 0, 0, 0)}},
        {"hthumbbarstyle", Reach::All, {slice("background", Part::HScrollTrack)}},
        {"hthumbstyle", Reach::All, {button("background", Part::HScrollThumb)}},
        {"vthumbbarstyle", Reach::All, {slice("background", Part::ScrollTrack)}},
        {"vthumbstyle", Reach::All, {button("background", Part::ScrollThumb)}},
        {"spineditbutton", Reach::All, {symbol(Part::GlyphButton, Glyph::Plus)}},
        {"searchboxstyle", Reach::All,
         fieldParts() + Parts{slice("magnifier", Part::Glyph, Glyph::Search).at("Left").sized()}},
        {"searcheditbutton", Reach::All, {symbol(Part::GlyphButton, Glyph::Search)}},
        {"cleareditbutton", Reach::All, {symbol(Part::GlyphButton, Glyph::Cross)}},
        {"passwordeditbutton", Reach::All, {symbol(Part::GlyphButton, Glyph::Eye)}},
        {"ellipseseditbutton", Reach::All, {symbol(Part::GlyphButton, Glyph::Ellipsis)}},
        {"dropdowneditbutton", Reach::All, {symbol(Part::GlyphButton, Glyph::ChevronDown)}},
        {"listviewstyle", Reach::All, listParts(rect("background", Ink::Field))},
        {"multiviewstyle", Reach::All, {rect("background", Ink::Surface).with(Extra::RaisedShadow)}},
        {"menubarstyle", Reach::Desktop, {slice("background", Part::Toolbar), layout("content", "Client")}},
        {"sizegripstyle", Reach::Desktop, {slice("background", Part::SizeGrip).at("Center").sized()}},
        {"statusbarstyle", Reach::Desktop,
         {slice("background", Part::Toolbar), slice("sizegrip", Part::SizeGrip).at("Right").size(16, 0)}},

        // Mobile lists, buttons and tool bars.
        {"tabdotstyle", Reach::Mobile, {check("background", Part::Dot).at("Center").sized()}},
        {"popoverstyle", Reach::Mobile, {slice("background", Part::Popup), layout("content", "Client").margin(6, 6, 6, 8)}},
        {"magnifierglassstyle", Reach::Mobile, {slice("background", Part::Loupe).at("Center").sized()}},
        {"magnifierglassrectanglestyle", Reach::Mobile, {slice("background", Part::Popup)}},
        {"listboxgroupheader", Reach::Mobile, {rect("background", Ink::Bar), text("text", Ink::Muted).margin(12, 0, 4, 0)}},
        {"listboxplainheader", Reach::Mobile, {rect("background", Ink::Window), text("text", Ink::Muted).margin(12, 0, 4, 0)}},
        {"listboxheaderlabel", Reach::Mobile, {text("text").margin(12, 0, 4, 0)}},
        {"listboxfooter", Reach::Mobile, {rect("background", Ink::Window), text("text", Ink::Muted).margin(12, 0, 4, 0)}},
        {"listboxitemlabel", Reach::Mobile, {text("text").margin(12, 0, 4, 0)}},
        {"listboxitemdetaillabel", Reach::Mobile, {text("text", Ink::Muted).margin(12, 0, 4, 0)}},
        {"listboxitemnodetail", Reach::Mobile, listItemParts()},
        {"listboxitemrightdetail", Reach::Mobile, listItemParts() + Parts{text("detail", Ink::Muted).at("Right").size(96, 0).trailing()}},
        {"listboxitemleftdetail", Reach::Mobile,
         listItemParts() + Parts{text("detail", Ink::Accent).at("Left").size(72, 0).trailing().margin(0, 0, 8, 0)}},
        {"listboxitembottomdetail", Reach::Mobile,
         listItemParts() + Parts{text("detail", Ink::Muted).at("Bottom").size(0, 16).margin(6, 0, 4, 2)}},
        {"listitembutton", Reach::Mobile, labelled(button("background", Part::Button))},
        {"listitemdeletebutton", Reach::Mobile, {button("background", Part::DeleteButton), buttonText(Ink::White, Ink::White)}},
        {"additembutton", Reach::Mobile, {symbol(Part::GlyphButton, Glyph::Plus)}},
        {"deleteitembutton", Reach::Mobile, {symbol(Part::GlyphButton, Glyph::Minus)}},
        {"segmentedbuttonleft", Reach::Mobile, labelled(button("background", Part::SegmentLeft))},
        {"segmentedbuttonmiddle", Reach::Mobile, labelled(button("background", Part::SegmentMiddle))},
        {"segmentedbuttonright", Reach::Mobile, labelled(button("background", Part::SegmentRight))},
        {"stepperbuttonleft", Reach::Mobile,
         {button("background", Part::SegmentLeft), slice("glyph", Part::Glyph, Glyph::Minus).at("Center").sized()}},
        {"stepperbuttonright", Reach::Mobile,
         {button("background", Part::SegmentRight), slice("glyph", Part::Glyph, Glyph::Plus).at("Center").sized()}},
        {"toolbutton", Reach::Mobile, {button("background", Part::ToolFace), buttonText(Ink::ButtonText, Ink::ButtonText)}},
        {"toollabel", Reach::Mobile, {text("text").at("Client")}},
    };
    // Appended after the written entries, so the tool button lookups come last in lookupRecipes().
    addToolButtons(l);
    return l;
}

}  // namespace

const std::vector<LookupRecipe>& lookupRecipes()
{
    // Built on the first call and kept for the program's life. C++ runs this initialisation once
    // even with concurrent callers, and every caller gets the same vector.
    static const std::vector<LookupRecipe> table = makeLookups();
    return table;
}

bool reaches(const LookupRecipe& lookup, const Palette& palette)
{
    // Reach::All always passes; otherwise a Mobile lookup needs palette.mobile true and a Desktop
    // lookup needs it false. For example, Desktop on a mobile palette gives false == true, which
    // is false, so the lookup is left out.
    return lookup.reach == Reach::All || (lookup.reach == Reach::Mobile) == palette.mobile;
}

}  // namespace stylegen
