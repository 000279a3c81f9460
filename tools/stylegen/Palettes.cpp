/*
 * Builds the table of seven platform palettes once, on first use, and hands it out by reference. A
 * small helper turns four atlas indices, given in Group order, into an array indexed by Group, so
 * each entry can say which of its atlases holds controls, marks, sliders and chrome. Entries use
 * designated initializers, which C++20 requires to follow Palette's member order. Any field an
 * entry leaves out keeps its default; ringRadio, for example, is set only by the last entry.
 */
#include "Palettes.h"

namespace stylegen {

namespace {

// Short aliases for each Group's slot in the groupAtlas array. The casts rely on an enum class
// without explicit values numbering its members 0 to 3 in declaration order, which matches
// kGroupCount of 4.
constexpr int C = int(Group::Controls);
constexpr int M = int(Group::Marks);
constexpr int S = int(Group::Sliders);
constexpr int H = int(Group::Chrome);

// Each argument is an index into the palette's atlases vector and is not checked here. For
// example, groups(0, 1, 2, 3) gives every group its own atlas, while groups(0, 1, 0, 0) sends only
// the marks to the second atlas.
std::array<int, kGroupCount> groups(int controls, int marks, int sliders, int chrome)
{
    // Value-initialised, so a slot that is not written would stay 0, meaning the first atlas.
    std::array<int, kGroupCount> g{};
    g[C] = controls;
    g[M] = marks;
    g[S] = sliders;
    g[H] = chrome;
    return g;
}

// Every entry's groupAtlas indices must stay below its own atlas count. win7style and lionstyle
// list one atlas and map every group to 0. osxstyle puts only its chrome in its second atlas, and
// iosstyle lists four atlases, one per group. platformTarget is stored as written and later copied
// into the style description, and fontSize goes out through the builder's num().
std::vector<Palette> makePalettes()
{
    // One scale list shared by both atlases of the two flat desktop entries. The list order is the
    // order in which items are stored in each image and its links, so {2, 1.5, 1} stores the 2x
    // item first. The other entries spell out their own lists, such as {1.5, 2, 1} for win7style.
    // buildStyle also reuses the first atlas's list for the busy indicator image.
    const std::vector<double> desktop{2, 1.5, 1};
    // Colours are QRgb values in 0xAARRGGBB order. An alpha byte of 0, as in androidstyle's three
    // button edges or the thumbEdge of win10style and androidstyle, marks a part with no visible
    // outline, as the header notes. Partial alphas such as osxstyle's scrollThumb 0x80000000 are
    // kept as given. Each thumb size is a pair of even logical-pixel values, from 8x24 up to
    // 28x28.
    return {
        // Aero: glossy two-tone faces, light blue hover, pale blue chrome.
        {.name = "win7style", .title = "Windows 7", .platformTarget = "[MSWINDOWS]", .mobile = false,
         .fontFamily = "Segoe UI", .fontSize = 12,
         .atlases = {{"style.png", {1.5, 2, 1}}}, .groupAtlas = groups(0, 0, 0, 0),
         .finish = Finish::Glossy, .radius = 3, .border = 1, .fieldLook = FieldLook::Box,
         .check = MarkShape::Square, .filledMarks = false, .shadow = false, .spinner = Spinner::Dots,
         .thumb = {12, 22},
         .window = 0xFFEAF0F8, .bar = 0xFFDCE6F4, .surface = 0xFFF5F8FC,
         .text = 0xFF000000, .mutedText = 0xFF6D6D6D,
         .face = 0xFFE3E3E3, .faceHot = 0xFFCFEBFC, .facePressed = 0xFFB0D9F1,
         .edge = 0xFF707070, .edgeHot = 0xFF3C7FB1, .edgePressed = 0xFF2C628B,
         .fieldEdge = 0xFFABADB3, .markEdge = 0xFF8E8F8F, .focus = 0xFF3399FF,
         .buttonText = 0xFF000000, .buttonTextPressed = 0xFF000000,
         .accent = 0xFF3C7FB1, .field = 0xFFFFFFFF,
         .selection = 0xFFCCE4F9, .selectionText = 0xFF000000,
         .groove = 0xFFE7EAEA, .scrollTrack = 0xFFEAEAEA, .scrollThumb = 0xFFD5D5D5,
         .thumbFace = 0xFFE3E3E3, .thumbHot = 0xFFCFEBFC, .thumbPressed = 0xFFB0D9F1, .thumbEdge = 0xFF707070},

        // Windows 8: flat, square, thin outlines, blue hover.
        {.name = "win8style", .title = "Windows 8 Desktop", .platformTarget = "[MSWINDOWS]", .mobile = false,
         .fontFamily = "Segoe UI", .fontSize = 12,
         .atlases = {{"style.png", desktop}, {"rings_black.png", desktop}}, .groupAtlas = groups(0, 1, 0, 0),
         .finish = Finish::Flat, .radius = 0, .border = 1, .fieldLook = FieldLook::Box,
         .check = MarkShape::Square, .filledMarks = false, .shadow = false, .spinner = Spinner::Dots,
         .thumb = {10, 20},
         .window = 0xFFF0F0F0, .bar = 0xFFF5F6F7, .surface = 0xFFF7F7F7,
         .text = 0xFF000000, .mutedText = 0xFF838383,
         .face = 0xFFE1E1E1, .faceHot = 0xFFE5F1FB, .facePressed = 0xFFCCE4F7,
         .edge = 0xFFADADAD, .edgeHot = 0xFF7EB4EA, .edgePressed = 0xFF569DE5,
         .fieldEdge = 0xFFABADB3, .markEdge = 0xFF333333, .focus = 0xFF3399FF,
         .buttonText = 0xFF000000, .buttonTextPressed = 0xFF000000,
         .accent = 0xFF3399FF, .field = 0xFFFFFFFF,
         .selection = 0xFFCCE8FF, .selectionText = 0xFF000000,
         .groove = 0xFFD6D6D6, .scrollTrack = 0xFFF0F0F0, .scrollThumb = 0xFFCDCDCD,
         .thumbFace = 0xFFE1E1E1, .thumbHot = 0xFFE5F1FB, .thumbPressed = 0xFFCCE4F7, .thumbEdge = 0xFFADADAD},

        // Windows 10: flat, white window, 2 px outlines, strong blue accent.
        {.name = "win10style", .title = "Windows 10 Desktop", .platformTarget = "[MSWINDOWS]", .mobile = false,
         .fontFamily = "Segoe UI", .fontSize = 12,
         .atlases = {{"style.png", desktop}, {"rings_black.png", desktop}}, .groupAtlas = groups(0, 1, 0, 0),
         .finish = Finish::Flat, .radius = 0, .border = 2, .fieldLook = FieldLook::Box,
         .check = MarkShape::Square, .filledMarks = true, .shadow = false, .spinner = Spinner::Dots,
         .thumb = {8, 24},
         .window = 0xFFFFFFFF, .bar = 0xFFF2F2F2, .surface = 0xFFF9F9F9,
         .text = 0xFF000000, .mutedText = 0xFF6D6D6D,
         .face = 0xFFCCCCCC, .faceHot = 0xFFCCCCCC, .facePressed = 0xFF999999,
         .edge = 0xFFCCCCCC, .edgeHot = 0xFF7A7A7A, .edgePressed = 0xFF999999,
         .fieldEdge = 0xFF7A7A7A, .markEdge = 0xFF333333, .focus = 0xFF0078D7,
         .buttonText = 0xFF000000, .buttonTextPressed = 0xFF000000,
         .accent = 0xFF0078D7, .field = 0xFFFFFFFF,
         .selection = 0xFFCCE8FF, .selectionText = 0xFF000000,
         .groove = 0xFFA8A8A8, .scrollTrack = 0xFFF0F0F0, .scrollThumb = 0xFFC2C2C2,
         .thumbFace = 0xFF0078D7, .thumbHot = 0xFF171717, .thumbPressed = 0xFFCCCCCC, .thumbEdge = 0x00000000},

        // Yosemite: light, soft gradients and shadows, blue accents and focus rings.
        {.name = "osxstyle", .title = "OSX Yosemite", .platformTarget = "[MACOS]", .mobile = false,
         .fontFamily = "Helvetica Neue", .fontSize = 13,
         .atlases = {{"style.png", {2, 1}}, {"window.png", {2, 1}}}, .groupAtlas = groups(0, 0, 0, 1),
         .finish = Finish::Gradient, .radius = 4, .border = 1, .fieldLook = FieldLook::Box,
         .check = MarkShape::Square, .filledMarks = true, .shadow = true, .spinner = Spinner::Spokes,
         .thumb = {20, 20},
         .window = 0xFFECECEC, .bar = 0xFFDCDADC, .surface = 0xFFF5F5F5,
         .text = 0xFF262626, .mutedText = 0xFFA0A0A0,
         .face = 0xFFFFFFFF, .faceHot = 0xFFF8F8F8, .facePressed = 0xFF3B99FC,
         .edge = 0xFFC3C3C3, .edgeHot = 0xFFB5B5B5, .edgePressed = 0xFF2F7FE0,
         .fieldEdge = 0xFFBFBFBF, .markEdge = 0xFFB2B2B2, .focus = 0xFF6AAEFB,
         .buttonText = 0xFF262626, .buttonTextPressed = 0xFFFFFFFF,
         .accent = 0xFF3B99FC, .field = 0xFFFFFFFF,
         .selection = 0xFF3D8EEB, .selectionText = 0xFFFFFFFF,
         .groove = 0xFFB5B5B5, .scrollTrack = 0x00000000, .scrollThumb = 0x80000000,
         .thumbFace = 0xFFFFFFFF, .thumbHot = 0xFFF6F6F6, .thumbPressed = 0xFFE4E4E4, .thumbEdge = 0xFFC3C3C3},

        // Lion: aqua gel pills, grey metal chrome.
        {.name = "lionstyle", .title = "OSX Lion", .platformTarget = "[MACOS]", .mobile = false,
         .fontFamily = "Lucida Grande", .fontSize = 13,
         .atlases = {{"style.png", {2, 1}}}, .groupAtlas = groups(0, 0, 0, 0),
         .finish = Finish::Aqua, .radius = 10, .border = 1, .fieldLook = FieldLook::Box,
         .check = MarkShape::Square, .filledMarks = true, .shadow = true, .spinner = Spinner::Spokes,
         .thumb = {20, 20},
         .window = 0xFFE2E2E2, .bar = 0xFFB9B9B9, .surface = 0xFFEDEDED,
         .text = 0xFF000000, .mutedText = 0xFF8C8C8C,
         .face = 0xFFF4F4F4, .faceHot = 0xFFE8EEF7, .facePressed = 0xFF6DA8F0,
         .edge = 0xFF8E8E8E, .edgeHot = 0xFF7D7D7D, .edgePressed = 0xFF3D6EB5,
         .fieldEdge = 0xFF9A9A9A, .markEdge = 0xFF8E8E8E, .focus = 0xFF78A7E0,
         .buttonText = 0xFF000000, .buttonTextPressed = 0xFF000000,
         .accent = 0xFF3875D7, .field = 0xFFFFFFFF,
         .selection = 0xFF3875D7, .selectionText = 0xFFFFFFFF,
         .groove = 0xFF9E9E9E, .scrollTrack = 0xFFF0F0F0, .scrollThumb = 0xFFA8A8A8,
         .thumbFace = 0xFFF4F4F4, .thumbHot = 0xFFE8EEF7, .thumbPressed = 0xFF9DC3F2, .thumbEdge = 0xFF8E8E8E},

        // iOS 7: flat white, hairlines, blue tint, round marks.
        {.name = "iosstyle", .title = "iOS", .platformTarget = "[IOS][IOS7][DEFINEFONTSTYLES]", .mobile = true,
         .fontFamily = "Helvetica Neue", .fontSize = 14,
         .atlases = {{"style.png", {2, 3, 1}}, {"checkmarks.png", {2, 3, 1}}, {"sliders.png", {2, 3, 1}},
                     {"bars.png", {2, 3, 1}}},
         .groupAtlas = groups(0, 1, 2, 3),
         .finish = Finish::Flat, .radius = 6, .border = 1, .fieldLook = FieldLook::Box,
         .check = MarkShape::Circle, .filledMarks = true, .shadow = false, .spinner = Spinner::Spokes,
         .thumb = {28, 28},
         .window = 0xFFEFEFF4, .bar = 0xFFF7F7F7, .surface = 0xFFFFFFFF,
         .text = 0xFF000000, .mutedText = 0xFFC7C7CD,
         .face = 0xFFFFFFFF, .faceHot = 0xFFF2F8FF, .facePressed = 0xFF007AFF,
         .edge = 0xFF007AFF, .edgeHot = 0xFF007AFF, .edgePressed = 0xFF007AFF,
         .fieldEdge = 0xFFC8C7CC, .markEdge = 0xFFC8C7CC, .focus = 0xFF007AFF,
         .buttonText = 0xFF007AFF, .buttonTextPressed = 0xFFFFFFFF,
         .accent = 0xFF007AFF, .field = 0xFFFFFFFF,
         .selection = 0xFFD9D9D9, .selectionText = 0xFF000000,
         .groove = 0xFFB7B7B7, .scrollTrack = 0x00000000, .scrollThumb = 0x8C000000,
         .thumbFace = 0xFFFFFFFF, .thumbHot = 0xFFFFFFFF, .thumbPressed = 0xFFF2F2F2, .thumbEdge = 0x33000000},

        // Material light: teal raised buttons, underlined fields, indigo focus.
        {.name = "androidstyle", .title = "AndroidL Light",
         .platformTarget = "[ANDROID][ANDROIDL][LIGHTSTYLE][DEFINEFONTSTYLES]", .mobile = true,
         .fontFamily = "Roboto", .fontSize = 14,
         .atlases = {{"style.png", {2, 1.5, 3, 1}}, {"checks.png", {2, 1.5, 3, 1}}},
         .groupAtlas = groups(0, 1, 0, 0),
         .finish = Finish::Flat, .radius = 2, .border = 2, .fieldLook = FieldLook::Underline,
         .check = MarkShape::Square, .filledMarks = true, .shadow = true, .ringRadio = true, .spinner = Spinner::Arc,
         .thumb = {20, 20},
         .window = 0xFFFAFAFA, .bar = 0xFFE8EAF6, .surface = 0xFFFFFFFF,
         .text = 0xFF212121, .mutedText = 0xFF9E9E9E,
         .face = 0xFF009688, .faceHot = 0xFF26A69A, .facePressed = 0xFF00796B,
         .edge = 0x00000000, .edgeHot = 0x00000000, .edgePressed = 0x00000000,
         .fieldEdge = 0xFF757575, .markEdge = 0xFF757575, .focus = 0xFF3F51B5,
         .buttonText = 0xFFFFFFFF, .buttonTextPressed = 0xFFFFFFFF,
         .accent = 0xFF009688, .field = 0xFFFFFFFF,
         .selection = 0xFFB2DFDB, .selectionText = 0xFF212121,
         .groove = 0xFFBDBDBD, .scrollTrack = 0x00000000, .scrollThumb = 0x66000000,
         .thumbFace = 0xFF009688, .thumbHot = 0xFF26A69A, .thumbPressed = 0xFF00796B, .thumbEdge = 0x00000000},
    };
}

}  // namespace

// Callers keep the returned reference. Its index order is the export order the header promises, so
// inserting an entry shifts the position of every later one.
const std::vector<Palette>& palettes()
{
    // A function-local static is built on the first call, with thread-safe initialization under
    // the C++11 rules, and lives until the program exits. The reference therefore never dangles,
    // and later calls never rebuild the table.
    static const std::vector<Palette> table = makePalettes();
    return table;
}

}  // namespace stylegen
