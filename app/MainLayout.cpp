// TMainForm: creating the window's controls and connecting their events.

#include "Main.h"

#include "CaptionWidth.h"

#include "framework/controls/Accessible.h"
#include "framework/platform/Application.h"
#include "framework/render/StyleDrawing.h"
#include "resources/Checkerboard.h"

#include <QKeySequence>
#include <QShortcut>
#include <QtMath>

#include <algorithm>
#include <optional>

using namespace fmx;

namespace {

const QString kWebAddress = QStringLiteral("https://example.org/tintlathe");
// Narrower than this the zoom slider is hard to aim.
const float kMinimumZoomBarWidth = 100;

// Whether the layout leaves a control's width to the control itself.
bool OwnsWidth(const TControl& control)
{
    // Any other alignment (Client, Top, Bottom and the like) lets the layout set the width, so
    // FitCaptions climbs to the parent instead.
    const TAlignLayout align = control.Align();
    return align == TAlignLayout::None || align == TAlignLayout::Left || align == TAlignLayout::Right;
}

// The width a container needs for its children aligned Left and Right side
// by side, its padding included.
float RowWidth(const TControl& container)
{
    // For example, the image tool panel has padding 8 and 8 and two 100-wide buttons, each with a
    // left margin of 10, so 16 + 110 + 110 = 236. The VertCenter zoom bar is not counted.
    float width = container.Padding().Left + container.Padding().Right;
    // Visibility is not checked here, unlike in StackHeight, so a hidden Left or Right child still
    // adds its width.
    for (const auto& child : container.Controls())
        if (child->Align() == TAlignLayout::Left || child->Align() == TAlignLayout::Right)
            width += child->Margins().Left + child->Width() + child->Margins().Right;
    return width;
}

// The height a container needs for its visible Top-aligned children stacked,
// its padding included; the last one's bottom margin may be cut.
float StackHeight(const TControl& container)
{
    float height = container.Padding().Top + container.Padding().Bottom;
    // Only the bottom margin of the last visible Top child counted is taken off. For example,
    // padding 5 and 8 with two 20-high children, each with a bottom margin of 5, gives 13 + 25 +
    // 25 − 5 = 58.
    float lastMargin = 0;
    for (const auto& child : container.Controls()) {
        // Bottom-aligned children such as the log memo are not part of the stack.
        if (child->Align() != TAlignLayout::Top || !child->Visible())
            continue;
        height += child->Margins().Top + child->Height() + child->Margins().Bottom;
        lastMargin = child->Margins().Bottom;
    }
    return height - lastMargin;
}

// A track bar with its edit box at the right end of the row, as the offset
// rows have them.
void SliderRow(TLayout& layout, const QString& barName, const QString& editName, const QString& prompt, float y,
               float min, float max, TTrackBar*& bar, TEdit*& edit)
{
    bar = layout.Create<TTrackBar>(barName);
    bar->SetAnchors(akLeft | akTop | akRight);
    // Lifted by 3 and 19 high, the bar sits in the middle of the 25-high edit box's row (3 + 19 +
    // 3).
    bar->SetBounds(0, y + 3, 125, 19);
    bar->SetMin(min);
    bar->SetMax(max);
    bar->SetValue(0);
    edit = layout.Create<TEdit>(editName);
    // Anchored to the right only, the box keeps its distance from the right edge while the bar,
    // anchored left and right, stretches with the layout.
    edit->SetAnchors(akTop | akRight);
    // At the right end of the row; the layout is 189 wide, one short of 130 + 60.
    edit->SetBounds(layout.Width() - 60, y, 60, 25);
    edit->SetMargins({5, 0, 0, 0});
    edit->SetTextPrompt(prompt);
}

// What assistive technology and the tooltip call a control without a caption.
void Describe(TControl* control, const QString& name)
{
    // The same text serves as the accessible name and the tooltip, and the tooltip is always
    // switched on.
    control->SetAccessibleName(name);
    control->SetHint(name);
    control->SetShowHint(true);
}

}  // namespace

void TMainForm::CreateControls()
{
    CreateToolBar();
    // Layout1 is the status line along the bottom; CreateStatusLine fills it.
    Layout1 = Create<TLayout>("Layout1");
    Layout1->SetAlign(TAlignLayout::Bottom);
    Layout1->SetHeight(20);

    // The left column lists the style's images, one 25-high row each.
    ListBox1 = Create<TListBox>("ListBox1");
    ListBox1->SetAlign(TAlignLayout::Left);
    ListBox1->SetWidth(250);
    ListBox1->SetItemHeight(25);

    Splitter1 = Create<TSplitter>("Splitter1");
    Splitter1->SetAlign(TAlignLayout::Left);
    Splitter1->SetWidth(10);
    Splitter1->SetMinSize(20);

    PalettePanel = Create<TPanel>("PalettePanel");
    PalettePanel->SetAlign(TAlignLayout::Right);
    PalettePanel->SetWidth(230);
    PalettePanel->SetPadding({8, 5, 8, 8});

    Splitter2 = Create<TSplitter>("Splitter2");
    Splitter2->SetAlign(TAlignLayout::Right);
    Splitter2->SetWidth(10);
    Splitter2->SetMinSize(20);

    // Created after the Top, Bottom, Left and Right parts, the preview column takes what space
    // they leave.
    ImageScrollLayout = Create<TLayout>("ImageScrollLayout");
    ImageScrollLayout->SetAlign(TAlignLayout::Client);

    CreatePreviewColumn();
    CreatePaletteColumn();
    CreateStatusLine();
    // Captions are fitted before the minimum size is taken, because SetMinimumToContent reads the
    // widths FitCaptions may have widened. The widths it returns are not used here.
    FitCaptions();
    SetMinimumToContent();
    // The tab order and the screen-reader names come last, once every control, the palette
    // swatches included, exists.
    ArrangeTabOrder();
    NameControlsForScreenReaders();
}

void TMainForm::ArrangeTabOrder()
{
    // The one list of what Tab reaches, as the controls appear on screen: the
    // tool bar, then each column from the top down, then the status line.
    // Hidden and disabled controls are passed over.
    for (TControl* control : std::initializer_list<TControl*>{ImageScrollBox, PickerColorSB, SourcePickerSB, WWWLabel})
        control->SetCanFocus(true);
    // Qt orders only focusable widgets; a swatch is focusable while it shows a colour (RefreshPalette).
    for (TSpeedButton* swatch : PaletteSwatches)
        swatch->SetCanFocus(true);
    std::vector<TControl*> order{
        OpenStyleButton, RecentStyleButton, SaveStyleButton, StyleTestChk, RestoreStyleButton, WinStyleCB,
        ListBox1,
        ImageScrollBox,
    };
    // The swatches go in after the preview, in their own order.
    order.insert(order.end(), PaletteSwatches.begin(), PaletteSwatches.end());
    order.insert(order.end(), {
        ScaleTrackBar, LoadImageButton, SaveImageButton,
        NoneRB,
        ColorReplaceRB, FindColorCB, FindColorEdit, PickerColorSB, ReplaceColorCB, ReplaceColorEdit,
        ToleranceTrackBar, ToleranceEdit,
        ColorAdjRB, ColorShiftRB, ColorPanel1,
        // Typing the three offsets in a row comes first, then the sliders; the shift's alike.
        REdit, GEdit, BEdit, RTrackBar, GTrackBar, BTrackBar,
        SourceColorCB, SourceColorEdit, SourcePickerSB, TargetColorCB, TargetColorEdit,
        HueEdit, SaturationEdit, LightnessEdit, HueTrackBar, SaturationTrackBar, LightnessTrackBar,
        ColorPropertyChk, FontPropertyChk, FontCB, AllBitmapsChk,
        ApplyAllButton, ApplyButton, LogMemo,
        CancelButton, WWWLabel,
    });
    // One call orders every control in the list; the swatches are all focusable at this point, so
    // each one gets its place.
    TControl::SetTabOrder(order);
    // Afterwards only the visible swatches stay focusable, so Tab skips the empty ones until they
    // show a colour.
    for (TSpeedButton* swatch : PaletteSwatches)
        swatch->SetCanFocus(swatch->Visible());
}

void TMainForm::NameControlsForScreenReaders()
{
    // Roles first: a name makes Qt describe the widget, with the role it has then.
    SetAccessibleRole(ImageScrollBox->Widget(), QAccessible::Graphic);
    SetAccessibleRole(WWWLabel->Widget(), QAccessible::Link);
    // Buttons, check boxes and radio buttons are called by their captions.
    struct Description {
        TControl* control;
        const char* name;
        const char* description;
    };
    // These are the controls that have no caption to be called by. A null description leaves the
    // accessible description unset.
    const Description descriptions[] = {
        {WinStyleCB, "Export style", "Writes the built-in style into the program's folder and opens it"},
        {ListBox1, "Images of the style", "One line per image and scale"},
        {ImageScrollBox, "Preview of the selected image",
         "Ctrl+wheel, Ctrl+plus and Ctrl+minus zoom; Ctrl+0 or a double click shows it at 100 %"},
        {ScaleTrackBar, "Zoom", "10 % to 1000 %"},
        {FindColorCB, "Find colour", "The colour to replace"},
        {FindColorEdit, "Find colour code", "#AARRGGBB"},
        {PickerColorSB, "Pick find colour", "Then click the preview on the colour to find"},
        {ReplaceColorCB, "Replace colour", "The colour it becomes"},
        {ReplaceColorEdit, "Replace colour code", "#AARRGGBB"},
        {ColorPanel1, "Adjust colour",
         "The colour the offsets stand for; arrow keys move in the square, Ctrl+Up and Ctrl+Down change the hue"},
        {REdit, "Red offset", "-127 to 128"},
        {GEdit, "Green offset", "-127 to 128"},
        {BEdit, "Blue offset", "-127 to 128"},
        {RTrackBar, "Red offset", nullptr},
        {GTrackBar, "Green offset", nullptr},
        {BTrackBar, "Blue offset", nullptr},
        {FontCB, "Font family", "Set on every font by Apply All"},
        {LogMemo, "Log", nullptr},
        {WWWLabel, "Author's web page", "Opens in the web browser"},
    };
    for (const Description& entry : descriptions) {
        entry.control->SetAccessibleName(QString::fromUtf8(entry.name));
        if (entry.description)
            entry.control->SetAccessibleDescription(QString::fromUtf8(entry.description));
    }
}

std::vector<std::pair<TControl*, float>> TMainForm::FitCaptions()
{
    // A caption that needs more room than its control has widens the control
    // where it chooses its own width, else the nearest container that does
    // (a check box stretched across the palette widens the palette column).
    std::vector<std::pair<TControl*, float>> widths;
    // With no style book or no style loaded, CaptionWidth gets a null drawing.
    std::optional<TStyleDrawing> style;
    if (StyleBook() && StyleBook()->Style())
        style.emplace(*StyleBook()->Style());
    const TStyleDrawing* drawing = style ? &*style : nullptr;
    // The lambda takes itself as a parameter so that the generic lambda can call itself for each
    // child.
    const auto fit = [this, &widths, drawing](TControl& control, const auto& self) -> void {
        TControl* widened = &control;
        // Climbs to the nearest ancestor that chooses its own width, or to the topmost control if
        // none does.
        while (!OwnsWidth(*widened) && widened->Parent())
            widened = widened->Parent();
        // The widget's width: what alignment and rounding really left it. A
        // hidden control is not laid out; it shows at its own width (Cancel,
        // Restore Style).
        const auto shown = [this, &control] {
            return control.Widget()->isVisibleTo(Widget()) ? float(control.Widget()->width()) : control.Width();
        };
        const float needed = float(CaptionWidth(control, drawing));
        // Each round adds the shortfall measured on the widget. For example, if a caption needs 90
        // and the widget shows 78, the width grows by 12. The round repeats while the layout still
        // leaves too little.
        while (needed > shown()) {
            const float had = shown();
            // A control's width is recorded only before its first widening, so each widened
            // control appears once, with its original width.
            if (std::none_of(widths.begin(), widths.end(), [&](const auto& entry) { return entry.first == widened; }))
                widths.emplace_back(widened, widened->Width());
            widened->SetWidth(widened->Width() + needed - had);
            // This stops the loop when widening has no effect, which would otherwise loop for
            // ever.
            if (shown() <= had)
                break;  // the layout gives it no more room
        }
        // Children are fitted after their parent, and a child may widen that ancestor again.
        for (const auto& child : control.Controls())
            self(*child, self);
    };
    fit(*this, fit);
    return widths;
}

void TMainForm::SetMinimumToContent()
{
    // Below this the tool bar's two groups, the zoom bar and the preview's
    // buttons, or the palette's stacked rows would run into each other.
    const float toolBar = RowWidth(*ToolBar1);
    // Every other column keeps its width, the preview column takes the rest.
    // (The zoom bar stretches with the column, so its own width is no guide.)
    const float columns = Width() - ImageScrollLayout->Width() + RowWidth(*ImageToolPanel) + kMinimumZoomBarWidth;
    // The height is the tool bar, the palette column's stacked rows and the status line.
    const float height = ToolBar1->Height() + StackHeight(*PalettePanel) + Layout1->Height();
    // Rounding up keeps fractional widths from falling below the minimum.
    const QSize minimum(qCeil(std::max(toolBar, columns)), qCeil(height));
    Widget()->setMinimumSize(minimum);
    // Only the side that is too small grows. For example, a 600 x 500 window with a 700 x 480
    // minimum becomes 700 x 500.
    if (Width() < minimum.width() || Height() < minimum.height())
        SetClientSize(std::max(qRound(Width()), minimum.width()), std::max(qRound(Height()), minimum.height()));
}

void TMainForm::CreateToolBar()
{
    ToolBar1 = Create<TToolBar>("ToolBar1");
    ToolBar1->SetAlign(TAlignLayout::Top);
    // A height of 50 with padding 8 leaves 34 inside, the height of every tool bar control.
    ToolBar1->SetHeight(50);
    ToolBar1->SetPadding(TBounds::all(8));

    const auto leftButton = [this](TControl* control, float width) {
        control->SetAlign(TAlignLayout::Left);
        control->SetSize(width, 34);
        // The right margin of 10 spaces the left-aligned group, and RowWidth counts it.
        control->SetMargins({0, 0, 10, 0});
    };
    OpenStyleButton = ToolBar1->Create<TButton>("OpenStyleButton");
    OpenStyleButton->SetText("&Open Style");
    leftButton(OpenStyleButton, 100);
    // Beside Open Style: the styles opened lately.
    RecentStyleButton = ToolBar1->Create<TButton>("RecentStyleButton");
    // No caption is set here; with width 80 it sits between Open Style and Save Style.
    leftButton(RecentStyleButton, 80);
    SaveStyleButton = ToolBar1->Create<TButton>("SaveStyleButton");
    SaveStyleButton->SetText("&Save Style");
    leftButton(SaveStyleButton, 100);
    StyleTestChk = ToolBar1->Create<TCheckBox>("StyleTestChk");
    StyleTestChk->SetText("Style &Test");
    leftButton(StyleTestChk, 78);
    RestoreStyleButton = ToolBar1->Create<TButton>("RestoreStyleButton");
    RestoreStyleButton->SetText("&Restore Style");
    leftButton(RestoreStyleButton, 115);

    // The right-aligned group is laid out from the right edge inwards.
    WinStyleCB = ToolBar1->Create<TComboBox>("WinStyleCB");
    WinStyleCB->SetAlign(TAlignLayout::Right);
    WinStyleCB->SetSize(122, 34);
    for (const char* name : {"win7style", "win8style", "win10style", "osxstyle", "lionstyle", "iosstyle", "androidstyle"})
        WinStyleCB->Items().Add(QString::fromLatin1(name));
    Label1 = ToolBar1->Create<TLabel>("Label1");
    Label1->SetAlign(TAlignLayout::Right);
    Label1->SetSize(72, 34);
    Label1->SetMargins({0, 0, 5, 0});
    // Trailing alignment puts the text next to the combo box on its right, 5 away.
    Label1->SetTextAlign(TTextAlign::Trailing);
    Label1->SetText("Export style:");
}

void TMainForm::CreatePreviewColumn()
{
    // The tool panel is created before the palette strip, both aligned to the bottom.
    ImageToolPanel = ImageScrollLayout->Create<TPanel>("ImageToolPanel");
    ImageToolPanel->SetAlign(TAlignLayout::Bottom);
    ImageToolPanel->SetHeight(50);
    ImageToolPanel->SetPadding(TBounds::all(8));
    CreatePaletteStrip();

    ImageScrollBox = ImageScrollLayout->Create<TScrollBox>("ImageScrollBox");
    ImageScrollBox->SetAlign(TAlignLayout::Client);
    BackImage = ImageScrollBox->Create<TImage>("BackImage");
    BackImage->SetWrapMode(TImageWrapMode::Tile);
    // The checkerboard tiles behind the image and takes no mouse events itself.
    BackImage->SetHitTest(false);
    BackImage->Bitmap().Assign(resources::CheckerboardTile());
    BackImage->SetBounds(0, 0, 349, 366);
    ImageLayout = ImageScrollBox->Create<TLayout>("ImageLayout");
    ImageLayout->SetBounds(0, 0, 201, 201);
    ViewImage = ImageLayout->Create<TImage>("ViewImage");
    ViewImage->SetBounds(0, 0, 200, 200);
    ViewImage->SetHint("Double Click to 1:1");
    ViewImage->SetShowHint(true);

    SaveImageButton = ImageToolPanel->Create<TButton>("SaveImageButton");
    SaveImageButton->SetText("Save &Image");
    LoadImageButton = ImageToolPanel->Create<TButton>("LoadImageButton");
    LoadImageButton->SetText("&Load Image");
    for (TButton* button : {SaveImageButton, LoadImageButton}) {
        button->SetAlign(TAlignLayout::Right);
        button->SetSize(100, 34);
        button->SetMargins({10, 0, 0, 0});
    }
    ScaleTrackBar = ImageToolPanel->Create<TTrackBar>("ScaleTrackBar");
    // Its range, 0.1 to 10, is shown to the user as 10 % to 1000 %.
    ScaleTrackBar->SetAlign(TAlignLayout::VertCenter);
    ScaleTrackBar->SetSize(151, 19);
    ScaleTrackBar->SetMax(10);
    ScaleTrackBar->SetMin(0.1f);
    ScaleTrackBar->SetValue(1);
    ScaleTrackBar->SetPageStep(1);
    ScaleLabel = ScaleTrackBar->Create<TLabel>("ScaleLabel");
    // The zoom label is a child of the track bar, covering it; PlaceScaleLabel positions it
    // whenever the bar is resized or the style changes.
    ScaleLabel->SetAlign(TAlignLayout::Contents);
    ScaleLabel->SetTextAlign(TTextAlign::Center);
}

void TMainForm::CreatePaletteColumn()
{
    const auto radio = [this](const QString& name, const QString& text) {
        auto* button = PalettePanel->Create<TRadioButton>(name);
        button->SetText(text);
        // The shared group name "Color" makes these radio buttons exclusive, Color Shift included,
        // though that one has another parent.
        button->SetGroupName("Color");
        button->SetAlign(TAlignLayout::Top);
        button->SetSize(219, 20);
        // The left margin of −5 pulls the radio buttons out past the panel's padding, and the
        // frames below are indented by 15.
        button->SetMargins({-5, 0, 0, 5});
        return button;
    };
    const auto frame = [this](const QString& name, float height, float bottomMargin) {
        auto* rectangle = PalettePanel->Create<TRectangle>(name);
        rectangle->SetAlign(TAlignLayout::Top);
        rectangle->SetHeight(height);
        rectangle->SetMargins({15, 0, 0, bottomMargin});
        rectangle->SetStroke(QColor(0xC0, 0xC0, 0xC0));
        rectangle->SetRadii(5, 5);
        return rectangle;
    };

    NoneRB = radio("NoneRB", "&None");
    // None is checked at the start, so no colour mode is active.
    NoneRB->SetIsChecked(true);
    ColorReplaceRB = radio("ColorReplaceRB", "&Color Replace");
    // 24 taller than the design for the tolerance row; the adjust frame
    // gives that and the every-bitmap row up, so the column keeps its height.
    ReplaceColorRectangle = frame("ReplaceColorRectangle", 130, 5);
    ColorAdjRB = radio("ColorAdjRB", "Color A&djust");
    ColorAdjRectangle = frame("ColorAdjRectangle", 274, 15);
    ColorAdjRectangle->SetPadding(TBounds::all(5));
    // Color Shift shares the adjust frame and the row of its radio button.
    ColorShiftRB = ColorAdjRB->Create<TRadioButton>("ColorShiftRB");
    ColorShiftRB->SetText("Color S&hift");
    ColorShiftRB->SetGroupName("Color");
    ColorShiftRB->SetAlign(TAlignLayout::Right);
    ColorShiftRB->SetWidth(95);
    AllBitmapsChk = PalettePanel->Create<TCheckBox>("AllBitmapsChk");
    AllBitmapsChk->SetText("Apply all to every &bitmap in the style");
    AllBitmapsChk->SetAlign(TAlignLayout::Top);
    AllBitmapsChk->SetHeight(20);
    AllBitmapsChk->SetMargins({-5, 0, 0, 5});

    ApplyLayout = PalettePanel->Create<TLayout>("ApplyLayout");
    ApplyLayout->SetAlign(TAlignLayout::Top);
    ApplyLayout->SetHeight(34);
    ApplyLayout->SetMargins({0, 0, 0, 10});
    ApplyButton = ApplyLayout->Create<TButton>("ApplyButton");
    ApplyButton->SetText("Appl&y");
    ApplyButton->SetAlign(TAlignLayout::Right);
    // Apply has a fixed 70 width at the right; Apply All, aligned Client, fills the rest of the
    // row.
    ApplyButton->SetWidth(70);
    ApplyButton->SetMargins({10, 0, 0, 0});
    ApplyButton->SetHint("Apply current image");
    ApplyButton->SetShowHint(true);
    ApplyAllButton = ApplyLayout->Create<TButton>("ApplyAllButton");
    ApplyAllButton->SetText("&Apply All");
    ApplyAllButton->SetAlign(TAlignLayout::Client);

    LogMemo = PalettePanel->Create<TMemo>("LogMemo");
    // Bottom-aligned, the log is left out of StackHeight and so of the window's minimum height.
    LogMemo->SetAlign(TAlignLayout::Bottom);
    LogMemo->SetHeight(34);

    // Replace colour: two colour boxes with labels above them, their edit
    // boxes and the picker.
    const auto colorRow = [this](const QString& boxName, const QString& labelName, const QString& labelText,
                                 float labelWidth, const QString& editName, float y, TComboColorBox*& box,
                                 TLabel*& label, TEdit*& edit) {
        box = ReplaceColorRectangle->Create<TComboColorBox>(boxName);
        box->SetBounds(10, y, 61, 25);
        label = box->Create<TLabel>(labelName);
        // At y −20 the label sits in the 20 above its box, in the box's own coordinates.
        label->SetBounds(0, -20, labelWidth, 20);
        label->SetText(labelText);
        edit = ReplaceColorRectangle->Create<TEdit>(editName);
        edit->SetBounds(75, y, 90, 25);
        // Nine characters fit "#AARRGGBB": the sign and eight hexadecimal digits.
        edit->SetMaxLength(9);
    };
    colorRow("FindColorCB", "FindColorLabel", "Find Color :", 71, "FindColorEdit", 20, FindColorCB, FindColorLabel,
             FindColorEdit);
    PickerColorSB = ReplaceColorRectangle->Create<TSpeedButton>("PickerColorSB");
    // At x 170 the picker sits 5 to the right of the find code box (75 + 90 = 165).
    PickerColorSB->SetBounds(170, 20, 25, 25);
    PickerColorSB->SetStyleLookup("buttonstyle");
    PickerColorSB->SetIcon(ImageList1.Icon(0));
    colorRow("ReplaceColorCB", "ReplaceColorLabel", "Replace Color :", 86, "ReplaceColorEdit", 70, ReplaceColorCB,
             ReplaceColorLabel, ReplaceColorEdit);
    ToleranceTrackBar = ReplaceColorRectangle->Create<TTrackBar>("ToleranceTrackBar");
    ToleranceTrackBar->SetBounds(10, 103, 120, 19);
    // This is the tolerance row at y 100, inside the 130-high frame. CurrentReplacement treats a
    // value of 0 as the exact replace.
    ToleranceTrackBar->SetMax(100);
    ToleranceEdit = ReplaceColorRectangle->Create<TEdit>("ToleranceEdit");
    ToleranceEdit->SetBounds(135, 100, 60, 25);
    ToleranceEdit->SetTextPrompt("Tolerance");
    for (TControl* control : std::initializer_list<TControl*>{ToleranceTrackBar, ToleranceEdit})
        Describe(control, QStringLiteral("Tolerance"));

    // Colour adjust: the bottom-aligned rows from the bottom up, then the panel.
    FontPropertyChk = ColorAdjRectangle->Create<TCheckBox>("FontPropertyChk");
    FontPropertyChk->SetText("Apply all &Font Family property");
    FontPropertyChk->SetAlign(TAlignLayout::Bottom);
    FontPropertyChk->SetHeight(25);
    // The 40 bottom margin leaves room for the font combo box, its child at y 28, below the
    // 25-high check box.
    FontPropertyChk->SetMargins({0, 0, 0, 40});
    FontCB = FontPropertyChk->Create<TComboBox>("FontCB");
    FontCB->SetAnchors(akLeft | akTop | akRight);
    FontCB->SetBounds(20, 28, 166, 34);
    FontCB->SetDropDownWidth(250);

    ColorPropertyChk = ColorAdjRectangle->Create<TCheckBox>("ColorPropertyChk");
    ColorPropertyChk->SetText("Apply all Color &property");
    ColorPropertyChk->SetAlign(TAlignLayout::Bottom);
    ColorPropertyChk->SetHeight(25);
    ColorPropertyChk->SetMargins({0, 0, 0, 5});
    // The Color property check box starts checked.
    ColorPropertyChk->SetIsChecked(true);

    RGBLayout = ColorAdjRectangle->Create<TLayout>("RGBLayout");
    RGBLayout->SetAlign(TAlignLayout::Bottom);
    // The 86-high layout holds three 25-high rows at y 0, 30 and 60 (60 + 25 = 85).
    RGBLayout->SetHeight(86);
    RGBLayout->SetMargins({0, 0, 0, 5});
    const auto offsetRow = [this](const QString& barName, const QString& editName, const QString& prompt, float y,
                                  TTrackBar*& bar, TEdit*& edit) {
        // The −127 to 128 range matches the offset boxes' descriptions, and panelChannel shows
        // each value as offset + 128.
        SliderRow(*RGBLayout, barName, editName, prompt, y, -127, 128, bar, edit);
    };
    offsetRow("RTrackBar", "REdit", "Red", 0, RTrackBar, REdit);
    offsetRow("GTrackBar", "GEdit", "Green", 30, GTrackBar, GEdit);
    offsetRow("BTrackBar", "BEdit", "Blue", 60, BTrackBar, BEdit);

    ColorPanel1 = ColorAdjRectangle->Create<TColorPanel>("ColorPanel1");
    // Aligned Client, the panel takes the frame's height above the bottom-aligned rows.
    ColorPanel1->SetAlign(TAlignLayout::Client);
    ColorPanel1->SetMargins({0, 0, 0, 10});
    ColorPanel1->SetUseAlpha(false);
    CreateShiftControls();
}

void TMainForm::CreateShiftControls()
{
    // In place of the colour panel and the offset rows, which Color Shift hides.
    ShiftLayout = ColorAdjRectangle->Create<TLayout>("ShiftLayout");
    ShiftLayout->SetAlign(TAlignLayout::Client);
    // Hidden at the start; it takes the place of the colour panel and the offset rows for Color
    // Shift.
    ShiftLayout->SetVisible(false);

    HSLLayout = ShiftLayout->Create<TLayout>("HSLLayout");
    HSLLayout->SetAlign(TAlignLayout::Bottom);
    HSLLayout->SetHeight(86);
    HSLLayout->SetMargins({0, 0, 0, 5});
    // Hue runs from −180 to 180; saturation and lightness, below, run from −100 to 100.
    SliderRow(*HSLLayout, "HueTrackBar", "HueEdit", "Hue", 0, -180, 180, HueTrackBar, HueEdit);
    SliderRow(*HSLLayout, "SaturationTrackBar", "SaturationEdit", "Saturation", 30, -100, 100, SaturationTrackBar,
              SaturationEdit);
    SliderRow(*HSLLayout, "LightnessTrackBar", "LightnessEdit", "Lightness", 60, -100, 100, LightnessTrackBar,
              LightnessEdit);
    const std::pair<TControl*, const char*> named[] = {
        {HueTrackBar, "Hue shift"},
        {HueEdit, "Hue shift"},
        {SaturationTrackBar, "Saturation shift"},
        {SaturationEdit, "Saturation shift"},
        {LightnessTrackBar, "Lightness shift"},
        {LightnessEdit, "Lightness shift"},
    };
    for (const auto& [control, name] : named)
        Describe(control, QString::fromLatin1(name));

    // Match a colour: the source (picked, or a swatch) and the target (chosen or typed).
    MatchLabel = ShiftLayout->Create<TLabel>("MatchLabel");
    // The label heads the shift layout; the source and target rows sit under it at y 20 and 50.
    MatchLabel->SetBounds(0, 0, 150, 20);
    MatchLabel->SetText("Match a colour :");
    const auto colorRow = [this](const QString& boxName, const QString& editName, const QString& prompt, float y,
                                 TComboColorBox*& box, TEdit*& edit) {
        box = ShiftLayout->Create<TComboColorBox>(boxName);
        box->SetBounds(0, y, 61, 25);
        edit = ShiftLayout->Create<TEdit>(editName);
        edit->SetBounds(65, y, 90, 25);
        // Nine characters fit "#AARRGGBB", as in the replace rows.
        edit->SetMaxLength(9);
        edit->SetTextPrompt(prompt);
    };
    colorRow("SourceColorCB", "SourceColorEdit", "Source", 20, SourceColorCB, SourceColorEdit);
    SourcePickerSB = ShiftLayout->Create<TSpeedButton>("SourcePickerSB");
    // At x 160 the picker sits 5 past the source code box (65 + 90 = 155).
    SourcePickerSB->SetBounds(160, 20, 25, 25);
    SourcePickerSB->SetStyleLookup("buttonstyle");
    SourcePickerSB->SetIcon(ImageList1.Icon(0));
    colorRow("TargetColorCB", "TargetColorEdit", "Target", 50, TargetColorCB, TargetColorEdit);
    for (TControl* control : std::initializer_list<TControl*>{SourceColorCB, SourceColorEdit})
        Describe(control, QStringLiteral("Source colour to match"));
    for (TControl* control : std::initializer_list<TControl*>{TargetColorCB, TargetColorEdit})
        Describe(control, QStringLiteral("Target colour to match"));
    Describe(SourcePickerSB, QStringLiteral("Pick the source colour"));
}

void TMainForm::CreatePaletteStrip()
{
    // Between the preview and its tool panel; swatches come with each style.
    PaletteStrip = ImageScrollLayout->Create<TLayout>("PaletteStrip");
    PaletteStrip->SetAlign(TAlignLayout::Bottom);
    PaletteStrip->SetHeight(30);
    PaletteStrip->SetPadding({8, 3, 8, 3});
    // The strip is described as a whole; its swatches come from CreatePaletteSwatches.
    Describe(PaletteStrip, QStringLiteral("Palette of the style"));
    CreatePaletteSwatches();
}

void TMainForm::CreateStatusLine()
{
    // The right-aligned items are placed from the right edge inwards: the link label, the status
    // text, then Cancel and the progress bar. The file name takes the rest.
    WWWLabel = Layout1->Create<TLabel>("WWWLabel");
    WWWLabel->SetAlign(TAlignLayout::Right);
    WWWLabel->SetWidth(277);
    WWWLabel->SetMargins({5, 0, 5, 0});
    WWWLabel->SetTextAlign(TTextAlign::Trailing);
    // Hit testing is switched on so the label takes the clicks that WWWLabelClick handles.
    WWWLabel->SetHitTest(true);
    WWWLabel->SetCursor(crHandPoint);
    WWWLabel->SetText(kWebAddress);

    StatusLabel = Layout1->Create<TLabel>("StatusLabel");
    StatusLabel->SetAlign(TAlignLayout::Right);
    // Width 0 until ShowStatus sizes the label to its text's size hint.
    StatusLabel->SetWidth(0);
    StatusLabel->SetMargins({5, 0, 5, 0});
    StatusLabel->SetShowHint(true);

    CancelButton = Layout1->Create<TButton>("CancelButton");
    CancelButton->SetAlign(TAlignLayout::Right);
    CancelButton->SetWidth(70);
    CancelButton->SetText(QStringLiteral("Cancel"));
    CancelButton->SetHint(QStringLiteral("Stop this work (Esc)"));
    CancelButton->SetShowHint(true);
    // Cancel and the progress bar stay hidden until work is under way.
    CancelButton->SetVisible(false);
    ProgressBar = Layout1->Create<TProgressBar>("ProgressBar");
    ProgressBar->SetAlign(TAlignLayout::Right);
    ProgressBar->SetWidth(150);
    ProgressBar->SetMargins({5, 2, 5, 2});
    ProgressBar->SetVisible(false);

    FileNameLabel = Layout1->Create<TLabel>("FileNameLabel");
    FileNameLabel->SetAlign(TAlignLayout::Client);
    FileNameLabel->SetMargins({5, 0, 0, 0});
}

void TMainForm::ConnectEvents()
{
    // This turns a member function taking a sender into the callable an event expects, bound to
    // this form.
    const auto handler = [this](void (TMainForm::*method)(TObject*)) {
        return [this, method](TObject* sender) { (this->*method)(sender); };
    };
    OnCreate = handler(&TMainForm::FormCreate);
    OnShow = handler(&TMainForm::FormShow);
    OpenStyleButton->OnClick = handler(&TMainForm::OpenStyleButtonClick);
    RestoreStyleButton->OnClick = handler(&TMainForm::RestoreStyleButtonClick);
    SaveStyleButton->OnClick = handler(&TMainForm::SaveStyleButtonClick);
    WinStyleCB->OnChange = handler(&TMainForm::WinStyleCBChange);
    StyleTestChk->OnChange = handler(&TMainForm::StyleTestChkChange);
    ListBox1->OnChange = handler(&TMainForm::ListBox1Change);
    FontPropertyChk->OnChange = handler(&TMainForm::FontPropertyChkChange);
    WWWLabel->OnClick = handler(&TMainForm::WWWLabelClick);
    // Both colour boxes share one handler, which shows both codes and the preview only while Color
    // Replace is checked.
    FindColorCB->OnChange = handler(&TMainForm::ReplaceColorCBChange);
    ReplaceColorCB->OnChange = handler(&TMainForm::ReplaceColorCBChange);
    PickerColorSB->OnClick = handler(&TMainForm::PickerColorSBClick);
    for (TRadioButton* button : {NoneRB, ColorAdjRB, ColorReplaceRB, ColorShiftRB})
        button->OnChange = handler(&TMainForm::ColorAdjRBChange);
    for (TTrackBar* trackBar : {RTrackBar, GTrackBar, BTrackBar})
        trackBar->OnChange = handler(&TMainForm::RTrackBarChange);
    ScaleTrackBar->OnChange = handler(&TMainForm::ScaleTrackBarChange);
    ViewImage->OnDblClick = handler(&TMainForm::ViewImageDblClick);
    ImageScrollBox->OnDblClick = handler(&TMainForm::ViewImageDblClick);
    ImageScrollBox->OnMouseWheel = [this](TObject* sender, TShiftState shift, int wheelDelta, bool& handled) {
        ImageScrollBoxMouseWheel(sender, shift, wheelDelta, handled);
    };
    // The thumb's place and size change with the track's width and its look.
    ScaleTrackBar->OnResize = [this](TObject*) { PlaceScaleLabel(); };
    OnStyleBookChanged = [this](TObject*) { PlaceScaleLabel(); };
    LoadImageButton->OnClick = handler(&TMainForm::LoadImageButtonClick);
    SaveImageButton->OnClick = handler(&TMainForm::SaveImageButtonClick);
    ImageScrollBox->OnResize = handler(&TMainForm::ImageScrollBoxResize);
    ImageScrollBox->OnViewportPositionChange = [this](TObject* sender, const QPointF& oldPosition,
                                                      const QPointF& newPosition, bool contentSizeChanged) {
        ImageScrollBoxViewportPositionChange(sender, oldPosition, newPosition, contentSizeChanged);
    };
    ViewImage->OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift, float x, float y) {
        ViewImageMouseDown(sender, button, shift, x, y);
    };
    // Each offset box runs the handler that re-reads all three rows; REdit's update counter keeps
    // the writes it makes from starting it again.
    for (TEdit* edit : {REdit, GEdit, BEdit})
        edit->OnChangeTracking = handler(&TMainForm::REditChangeTracking);
    ColorPanel1->OnChange = handler(&TMainForm::ColorPanel1Change);
    FindColorEdit->OnChangeTracking = handler(&TMainForm::FindColorEditChangeTracking);
    ReplaceColorEdit->OnChangeTracking = handler(&TMainForm::ReplaceColorEditChangeTracking);
    for (TTrackBar* trackBar : {HueTrackBar, SaturationTrackBar, LightnessTrackBar})
        trackBar->OnChange = handler(&TMainForm::HueTrackBarChange);
    for (TEdit* edit : {HueEdit, SaturationEdit, LightnessEdit})
        edit->OnChangeTracking = handler(&TMainForm::HueEditChangeTracking);
    ToleranceTrackBar->OnChange = handler(&TMainForm::ToleranceTrackBarChange);
    ToleranceEdit->OnChangeTracking = handler(&TMainForm::ToleranceEditChangeTracking);
    SourceColorCB->OnChange = handler(&TMainForm::MatchColorCBChange);
    TargetColorCB->OnChange = handler(&TMainForm::MatchColorCBChange);
    SourceColorEdit->OnChangeTracking = handler(&TMainForm::SourceColorEditChangeTracking);
    TargetColorEdit->OnChangeTracking = handler(&TMainForm::TargetColorEditChangeTracking);
    // Both pickers only set the crosshair cursor; ViewImageMouseDown then chooses the source or
    // the find colour from whether Color Shift is checked.
    SourcePickerSB->OnClick = handler(&TMainForm::PickerColorSBClick);
    ApplyButton->OnClick = handler(&TMainForm::ApplyButtonClick);
    ApplyAllButton->OnClick = handler(&TMainForm::ApplyAllButtonClick);

    OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };

    // What a desktop user expects on top: Ctrl+O, Ctrl+S, undo and redo, and
    // dropping a file. An edit box with the focus keeps Ctrl+Z for its text.
    const auto shortcut = [this](const QKeySequence& key, void (TMainForm::*method)(TObject*), TButton* button) {
        // Parented to the form's widget, each QShortcut is deleted by Qt along with that widget.
        auto* keys = new QShortcut(key, Widget());
        QObject::connect(keys, &QShortcut::activated, [this, method, button] {
            // The button is passed as the sender; the undo, redo and zoom keys pass a null sender.
            GuardedCall([this, method, button] { (this->*method)(button); });
        });
    };
    shortcut(QKeySequence::Open, &TMainForm::OpenStyleButtonClick, OpenStyleButton);
    shortcut(QKeySequence::Save, &TMainForm::SaveStyleButtonClick, SaveStyleButton);
    shortcut(QKeySequence(QKeySequence::Undo), &TMainForm::UndoShortcut, nullptr);
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &TMainForm::RedoShortcut, nullptr);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), &TMainForm::RedoShortcut, nullptr);
    // Zoom as in a browser; Ctrl+= is Ctrl+plus without Shift.
    shortcut(QKeySequence::ZoomIn, &TMainForm::ZoomInShortcut, nullptr);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), &TMainForm::ZoomInShortcut, nullptr);
    shortcut(QKeySequence::ZoomOut, &TMainForm::ZoomOutShortcut, nullptr);
    // Ctrl+0 runs the double-click handler, which shows the image at 100 %.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_0), &TMainForm::ViewImageDblClick, nullptr);
    OnDropFiles = [this](const QStringList& files) { OpenDroppedFiles(files); };
}
