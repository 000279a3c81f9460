#pragma once

// What sets the seven built-in styles apart: names and description, the
// atlases with their scales, and the look (finish, shapes, colours, fonts).

#include <QRgb>
#include <QSize>
#include <QString>

#include <array>
#include <vector>

namespace stylegen {

// Atlas elements come in groups; each platform puts a group into one atlas.
enum class Group { Controls, Marks, Sliders, Chrome };
inline constexpr int kGroupCount = 4;

// How a raised surface is filled.
enum class Finish { Flat, Gradient, Glossy, Aqua };
// Text fields as a framed box or as a line under the text.
enum class FieldLook { Box, Underline };
enum class MarkShape { Square, Circle };
// The busy indicator's animation strip.
enum class Spinner { Dots, Spokes, Arc };

struct AtlasImage {
    QString suffix;              // appended to the title: "style.png"
    std::vector<double> scales;  // the items, in stored order
};

struct Palette {
    QString name;  // resource name, "win10style"
    QString title;
    QString platformTarget;
    bool mobile = false;
    QString fontFamily;
    double fontSize = 12;

    std::vector<AtlasImage> atlases;
    std::array<int, kGroupCount> groupAtlas{};  // index into atlases per Group

    Finish finish = Finish::Flat;
    double radius = 0;      // corner radius of buttons and fields
    double border = 1;      // outline width
    FieldLook fieldLook = FieldLook::Box;
    MarkShape check = MarkShape::Square;
    bool filledMarks = false;  // checked marks are accent-filled with a white glyph
    bool shadow = false;       // raised parts cast a shadow
    bool ringRadio = false;    // a checked radio is an accent ring with a dot
    Spinner spinner = Spinner::Dots;
    QSize thumb;               // track bar thumb, logical pixels (even)

    QRgb window, bar, surface;
    QRgb text, mutedText;
    QRgb face, faceHot, facePressed;
    QRgb edge, edgeHot, edgePressed;  // button outlines; alpha 0: none
    QRgb fieldEdge, markEdge, focus;  // fields and frames; check and radio marks
    QRgb buttonText, buttonTextPressed;
    QRgb accent;
    QRgb field;
    QRgb selection, selectionText;
    QRgb groove, scrollTrack, scrollThumb;
    QRgb thumbFace, thumbHot, thumbPressed, thumbEdge;
};

// The seven platforms, in the order of the export list.
const std::vector<Palette>& palettes();

// Style name of an atlas: title + suffix.
inline QString atlasName(const Palette& p, int atlas) { return p.title + p.atlases[size_t(atlas)].suffix; }

}  // namespace stylegen
