#include "Main.h"

#include "framework/graphics/BitmapCodec.h"
#include "framework/graphics/MultiResBitmap.h"
#include "framework/core/Exception.h"
#include "resources/Checkerboard.h"
#include "services/ImageCatalogue.h"
#include "services/SetBusyCursor.h"
#include "services/VANTU.Func.Open.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFileInfo>
#include <QKeySequence>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>

using namespace fmx;

TMainForm* MainForm = nullptr;

namespace {

const QString kStyleFilter = QStringLiteral(
    "Firemonkey Style (*.style)|*.style|Firemonkey Style Binary (*.fsf)|*.fsf|All files|*.*");
const QString kWebAddress = QStringLiteral("https://example.org/tintlathe");

// The 48 x 48 picture of the colour picker button: an eyedropper.
QImage pickerPicture()
{
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(24, 24);
    painter.rotate(45);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 2.5));
    painter.setBrush(QColor(0x70, 0x70, 0x70));
    painter.drawRoundedRect(QRectF(-5, -21, 10, 12), 3, 3);
    painter.drawRect(QRectF(-8, -9, 16, 4));
    painter.setBrush(QColor(0xE0, 0xF0, 0xFF));
    QPainterPath tube;
    tube.moveTo(-4, -5);
    tube.lineTo(4, -5);
    tube.lineTo(4, 14);
    tube.lineTo(0, 21);
    tube.lineTo(-4, 14);
    tube.closeSubpath();
    painter.drawPath(tube);
    return image;
}

}  // namespace

TMainFormEnvironment TMainFormEnvironment::FromSystem()
{
    TMainFormEnvironment environment;
    // Not argv[0]: started through PATH, that names no folder.
    environment.ExecutablePath = QCoreApplication::applicationFilePath();
    return environment;
}

TMainForm::TMainForm(TMainFormEnvironment environment)
    : environment_(std::move(environment))
{
    SetCaption(QStringLiteral("Tintlathe for Berlin 10.1.2 (by Ostrel v2016.12.21)"));
    // The framework's default text size, so the texts fit their controls.
    QFont font = Widget()->font();
    font.setPixelSize(12);
    Widget()->setFont(font);
    SetClientSize(887, 641);
    SetStyleBook(StyleBook1.get());
    ImageList1.Add(pickerPicture());
    CreateControls();
    ConnectEvents();
    DoCreate();
}

TMainForm::~TMainForm()
{
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::CreateControls()
{
    CreateToolBar();
    Layout1 = Create<TLayout>("Layout1");
    Layout1->SetAlign(TAlignLayout::Bottom);
    Layout1->SetHeight(20);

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

    ImageScrollLayout = Create<TLayout>("ImageScrollLayout");
    ImageScrollLayout->SetAlign(TAlignLayout::Client);

    CreatePreviewColumn();
    CreatePaletteColumn();
    CreateStatusLine();
}

void TMainForm::CreateToolBar()
{
    ToolBar1 = Create<TToolBar>("ToolBar1");
    ToolBar1->SetAlign(TAlignLayout::Top);
    ToolBar1->SetHeight(50);
    ToolBar1->SetPadding(TBounds::all(8));

    const auto leftButton = [this](TControl* control, float width) {
        control->SetAlign(TAlignLayout::Left);
        control->SetSize(width, 34);
        control->SetMargins({0, 0, 10, 0});
    };
    OpenStyleButton = ToolBar1->Create<TButton>("OpenStyleButton");
    OpenStyleButton->SetText("Open Style");
    leftButton(OpenStyleButton, 100);
    SaveStyleButton = ToolBar1->Create<TButton>("SaveStyleButton");
    SaveStyleButton->SetText("Save Style");
    leftButton(SaveStyleButton, 100);
    StyleTestChk = ToolBar1->Create<TCheckBox>("StyleTestChk");
    StyleTestChk->SetText("Style Test");
    leftButton(StyleTestChk, 78);
    RestoreStyleButton = ToolBar1->Create<TButton>("RestoreStyleButton");
    RestoreStyleButton->SetText("Restore Style");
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
    Label1->SetTextAlign(TTextAlign::Trailing);
    Label1->SetText("Export style:");
}

void TMainForm::CreatePreviewColumn()
{
    ImageToolPanel = ImageScrollLayout->Create<TPanel>("ImageToolPanel");
    ImageToolPanel->SetAlign(TAlignLayout::Bottom);
    ImageToolPanel->SetHeight(50);
    ImageToolPanel->SetPadding(TBounds::all(8));

    ImageScrollBox = ImageScrollLayout->Create<TScrollBox>("ImageScrollBox");
    ImageScrollBox->SetAlign(TAlignLayout::Client);
    BackImage = ImageScrollBox->Create<TImage>("BackImage");
    BackImage->SetWrapMode(TImageWrapMode::Tile);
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
    SaveImageButton->SetText("Save Image");
    LoadImageButton = ImageToolPanel->Create<TButton>("LoadImageButton");
    LoadImageButton->SetText("Load Image");
    for (TButton* button : {SaveImageButton, LoadImageButton}) {
        button->SetAlign(TAlignLayout::Right);
        button->SetSize(100, 34);
        button->SetMargins({10, 0, 0, 0});
    }
    ScaleTrackBar = ImageToolPanel->Create<TTrackBar>("ScaleTrackBar");
    ScaleTrackBar->SetAlign(TAlignLayout::VertCenter);
    ScaleTrackBar->SetSize(151, 19);
    ScaleTrackBar->SetMax(10);
    ScaleTrackBar->SetMin(0.1f);
    ScaleTrackBar->SetValue(1);
    ScaleLabel = ScaleTrackBar->Create<TLabel>("ScaleLabel");
    ScaleLabel->SetAlign(TAlignLayout::Contents);
    ScaleLabel->SetTextAlign(TTextAlign::Center);
}

void TMainForm::CreatePaletteColumn()
{
    const auto radio = [this](const QString& name, const QString& text) {
        auto* button = PalettePanel->Create<TRadioButton>(name);
        button->SetText(text);
        button->SetGroupName("Color");
        button->SetAlign(TAlignLayout::Top);
        button->SetSize(219, 20);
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

    NoneRB = radio("NoneRB", "None");
    NoneRB->SetIsChecked(true);
    ColorReplaceRB = radio("ColorReplaceRB", "Color Replace");
    ReplaceColorRectangle = frame("ReplaceColorRectangle", 106, 5);
    ColorAdjRB = radio("ColorAdjRB", "Color Adjust");
    ColorAdjRectangle = frame("ColorAdjRectangle", 323, 15);
    ColorAdjRectangle->SetPadding(TBounds::all(5));

    ApplyLayout = PalettePanel->Create<TLayout>("ApplyLayout");
    ApplyLayout->SetAlign(TAlignLayout::Top);
    ApplyLayout->SetHeight(34);
    ApplyLayout->SetMargins({0, 0, 0, 10});
    ApplyButton = ApplyLayout->Create<TButton>("ApplyButton");
    ApplyButton->SetText("Apply");
    ApplyButton->SetAlign(TAlignLayout::Right);
    ApplyButton->SetWidth(70);
    ApplyButton->SetMargins({10, 0, 0, 0});
    ApplyButton->SetHint("Apply current image");
    ApplyButton->SetShowHint(true);
    ApplyAllButton = ApplyLayout->Create<TButton>("ApplyAllButton");
    ApplyAllButton->SetText("Apply All");
    ApplyAllButton->SetAlign(TAlignLayout::Client);

    LogMemo = PalettePanel->Create<TMemo>("LogMemo");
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
        label->SetBounds(0, -20, labelWidth, 20);
        label->SetText(labelText);
        edit = ReplaceColorRectangle->Create<TEdit>(editName);
        edit->SetBounds(75, y, 90, 25);
        edit->SetMaxLength(9);
    };
    colorRow("FindColorCB", "FindColorLabel", "Find Color :", 71, "FindColorEdit", 20, FindColorCB, FindColorLabel,
             FindColorEdit);
    PickerColorSB = ReplaceColorRectangle->Create<TSpeedButton>("PickerColorSB");
    PickerColorSB->SetBounds(170, 20, 25, 25);
    PickerColorSB->SetStyleLookup("buttonstyle");
    PickerColorSB->SetIcon(ImageList1.Icon(0));
    colorRow("ReplaceColorCB", "ReplaceColorLabel", "Replace Color :", 86, "ReplaceColorEdit", 70, ReplaceColorCB,
             ReplaceColorLabel, ReplaceColorEdit);

    // Colour adjust: the bottom-aligned rows from the bottom up, then the panel.
    FontPropertyChk = ColorAdjRectangle->Create<TCheckBox>("FontPropertyChk");
    FontPropertyChk->SetText("Apply all Font Family property");
    FontPropertyChk->SetAlign(TAlignLayout::Bottom);
    FontPropertyChk->SetHeight(25);
    FontPropertyChk->SetMargins({0, 0, 0, 40});
    FontCB = FontPropertyChk->Create<TComboBox>("FontCB");
    FontCB->SetAnchors(akLeft | akTop | akRight);
    FontCB->SetBounds(20, 28, 166, 34);
    FontCB->SetEnabled(false);
    FontCB->SetDropDownWidth(250);

    ColorPropertyChk = ColorAdjRectangle->Create<TCheckBox>("ColorPropertyChk");
    ColorPropertyChk->SetText("Apply all Color property");
    ColorPropertyChk->SetAlign(TAlignLayout::Bottom);
    ColorPropertyChk->SetHeight(25);
    ColorPropertyChk->SetMargins({0, 0, 0, 5});
    ColorPropertyChk->SetIsChecked(true);

    RGBLayout = ColorAdjRectangle->Create<TLayout>("RGBLayout");
    RGBLayout->SetAlign(TAlignLayout::Bottom);
    RGBLayout->SetHeight(86);
    RGBLayout->SetMargins({0, 0, 0, 5});
    const auto offsetRow = [this](const QString& barName, const QString& editName, const QString& prompt, float y,
                                  TTrackBar*& bar, TEdit*& edit) {
        bar = RGBLayout->Create<TTrackBar>(barName);
        bar->SetAnchors(akLeft | akTop | akRight);
        bar->SetBounds(0, y + 3, 125, 19);
        bar->SetMin(-127);
        bar->SetMax(128);
        bar->SetValue(0);
        edit = RGBLayout->Create<TEdit>(editName);
        edit->SetAnchors(akTop | akRight);
        // At the right end of the row; the layout is 189 wide, one short of 130 + 60.
        edit->SetBounds(RGBLayout->Width() - 60, y, 60, 25);
        edit->SetMargins({5, 0, 0, 0});
        edit->SetTextPrompt(prompt);
    };
    offsetRow("RTrackBar", "REdit", "Red", 0, RTrackBar, REdit);
    offsetRow("GTrackBar", "GEdit", "Green", 30, GTrackBar, GEdit);
    offsetRow("BTrackBar", "BEdit", "Blue", 60, BTrackBar, BEdit);

    ColorPanel1 = ColorAdjRectangle->Create<TColorPanel>("ColorPanel1");
    ColorPanel1->SetAlign(TAlignLayout::Client);
    ColorPanel1->SetMargins({0, 0, 0, 10});
    ColorPanel1->SetUseAlpha(false);
}

void TMainForm::CreateStatusLine()
{
    WWWLabel = Layout1->Create<TLabel>("WWWLabel");
    WWWLabel->SetAlign(TAlignLayout::Right);
    WWWLabel->SetWidth(277);
    WWWLabel->SetMargins({5, 0, 5, 0});
    WWWLabel->SetTextAlign(TTextAlign::Trailing);
    WWWLabel->SetHitTest(true);
    WWWLabel->SetCursor(crHandPoint);
    WWWLabel->SetText(kWebAddress);

    FileNameLabel = Layout1->Create<TLabel>("FileNameLabel");
    FileNameLabel->SetAlign(TAlignLayout::Client);
    FileNameLabel->SetMargins({5, 0, 0, 0});
}

void TMainForm::ConnectEvents()
{
    const auto handler = [this](void (TMainForm::*method)(TObject*)) {
        return [this, method](TObject* sender) { (this->*method)(sender); };
    };
    OnCreate = handler(&TMainForm::FormCreate);
    OnShow = handler(&TMainForm::FormShow);
    OpenStyleButton->OnClick = handler(&TMainForm::OpenStyleButtonClick);
    RestoreStyleButton->OnClick = handler(&TMainForm::RestoreStyleButtonClick);
    ListBox1->OnChange = handler(&TMainForm::ListBox1Change);
    FontPropertyChk->OnChange = handler(&TMainForm::FontPropertyChkChange);
    WWWLabel->OnClick = handler(&TMainForm::WWWLabelClick);
    FindColorCB->OnChange = handler(&TMainForm::ReplaceColorCBChange);
    ReplaceColorCB->OnChange = handler(&TMainForm::ReplaceColorCBChange);
    PickerColorSB->OnClick = handler(&TMainForm::PickerColorSBClick);
    for (TRadioButton* button : {NoneRB, ColorAdjRB, ColorReplaceRB})
        button->OnChange = handler(&TMainForm::ColorAdjRBChange);
    for (TTrackBar* trackBar : {RTrackBar, GTrackBar, BTrackBar})
        trackBar->OnChange = handler(&TMainForm::RTrackBarChange);
    ScaleTrackBar->OnChange = handler(&TMainForm::ScaleTrackBarChange);
    ViewImage->OnDblClick = handler(&TMainForm::ViewImageDblClick);
    ImageScrollBox->OnResize = handler(&TMainForm::ImageScrollBoxResize);
    ImageScrollBox->OnViewportPositionChange = [this](TObject* sender, const QPointF& oldPosition,
                                                      const QPointF& newPosition, bool contentSizeChanged) {
        ImageScrollBoxViewportPositionChange(sender, oldPosition, newPosition, contentSizeChanged);
    };
    ViewImage->OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift, float x, float y) {
        ViewImageMouseDown(sender, button, shift, x, y);
    };
    for (TEdit* edit : {REdit, GEdit, BEdit})
        edit->OnChangeTracking = handler(&TMainForm::REditChangeTracking);
    ColorPanel1->OnChange = handler(&TMainForm::ColorPanel1Change);
    FindColorEdit->OnChangeTracking = handler(&TMainForm::FindColorEditChangeTracking);
    ReplaceColorEdit->OnChangeTracking = handler(&TMainForm::ReplaceColorEditChangeTracking);

    // What a desktop user expects on top: Ctrl+O and dropping a file.
    auto* openShortcut = new QShortcut(QKeySequence::Open, Widget());
    QObject::connect(openShortcut, &QShortcut::activated,
                     [this] { GuardedCall([this] { OpenStyleButtonClick(OpenStyleButton); }); });
    OnDropFiles = [this](const QStringList& files) { OpenDroppedFiles(files); };
}

void TMainForm::FormCreate(TObject* /*Sender*/)
{
    const QString folder = QFileInfo(environment_.ExecutablePath).absolutePath();
    SysPath = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');

    StyleOpenDialog->Filter = kStyleFilter;
    StyleSaveDialog->Filter = kStyleFilter;
    StyleOpenDialog->DefaultExt = QStringLiteral("style");
    StyleSaveDialog->DefaultExt = QStringLiteral("style");
    ImageOpenDialog->Filter = TBitmapCodecManager::GetFilterString();
    ImageSaveDialog->Filter = TBitmapCodecManager::GetFilterString();
    ImageOpenDialog->DefaultExt = QStringLiteral(".png");
    ImageSaveDialog->DefaultExt = QStringLiteral(".png");

    RestoreStyleButton->SetVisible(false);

    TStringList families;
    GetFontFamilyList(families, environment_.FontFamilies);
    families.Sort();
    FontCB->BeginUpdate();
    for (int i = 0; i < families.Count(); ++i) {
        if (!families[i].startsWith(QLatin1Char('@')))
            FontCB->Items().Add(families[i]);
    }
    FontCB->EndUpdate();

    LogMemo->SetVisible(false);
}

void TMainForm::FormShow(TObject* Sender)
{
    NoneRB->SetIsChecked(true);
    ColorAdjRBChange(Sender);
}

void TMainForm::FontPropertyChkChange(TObject* /*Sender*/)
{
    FontCB->SetEnabled(FontPropertyChk->IsChecked());
}

void TMainForm::WWWLabelClick(TObject* /*Sender*/)
{
    TVantuOpen::Open(WWWLabel->Text(), QString(), false);
}

void TMainForm::OpenStyleButtonClick(TObject* Sender)
{
    if (Sender && !StyleOpenDialog->Execute())
        return;

    SetBusyCursor(this, crHourGlass);
    // The cursor comes back also when the open fails part way.
    struct DefaultCursorAtEnd {
        TMainForm* form;
        ~DefaultCursorAtEnd() { SetBusyCursor(form, crDefault); }
    } defaultCursorAtEnd{this};

    SetStyleBook(nullptr);
    StyleTestChk->SetIsChecked(false);

    const StyleObject* previousRoot = StyleBook1->Style();
    try {
        LoadStyleFile(Sender ? StyleOpenDialog->FileName : StyleFileName);
    } catch (...) {
        if (StyleBook1->Style() != previousRoot) {
            ListBox1->Clear();
            ForgetSelection();
        }
        throw;
    }

    RebuildCatalogue();
    SelectDefaultEntry();
    if (ListBox1->ItemIndex() < 0)
        ForgetSelection();
    ColorAdjRB->SetIsChecked(true);
}

void TMainForm::RestoreStyleButtonClick(TObject* /*Sender*/)
{
    OpenStyleButtonClick(nullptr);
}

void TMainForm::LoadStyleFile(const QString& FileName)
{
    FileNameLabel->SetText(FileName);
    StyleFileName = FileName;
    RestoreStyleButton->SetVisible(true);

    const auto IsBinaryStyleFile = [&FileName] {
        char buffer[10] = {};
        QFile file(FileName);
        if (!file.open(QIODevice::ReadOnly))
            throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
        if (file.read(buffer, sizeof buffer) < 0)
            throw EFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(FileName, file.errorString()));
        file.close();
        return QString::fromLatin1(buffer, sizeof buffer).startsWith(QLatin1String("FMX_STYLE"));
    };

    if (IsBinaryStyleFile()) {
        StyleBook1->LoadFromFile(FileName);
        return;
    }

    TStringList lines;
    lines.LoadFromFile(FileName);
    // Both tests look at position i in one step, and i advances either way.
    int i = 0;
    while (i < lines.Count()) {
        if (lines[i].contains(QLatin1String("PlatformTarget")))
            lines.Delete(i);
        if (i >= lines.Count())
            break;
        if (lines[i].contains(QLatin1String("MobilePlatform")))
            lines.Delete(i);
        ++i;
    }
    QByteArray bytes = lines.SaveToBytes();
    QBuffer stream(&bytes);
    stream.setObjectName(FileName);  // so a read error names the file
    stream.open(QIODevice::ReadOnly);
    StyleBook1->LoadFromStream(stream);
}

void TMainForm::RebuildCatalogue()
{
    ListBox1->BeginUpdate();
    struct EndUpdateAtEnd {
        TListBox* list;
        ~EndUpdateAtEnd() { list->EndUpdate(); }
    } endUpdateAtEnd{ListBox1};
    ListBox1->Clear();
    for (const CatalogueEntry& entry : BuildImageCatalogue(StyleBook1->Style(), environment_.FormatSettings)) {
        ListBox1->Items().AddObject(entry.text, entry.image);
    }
}

void TMainForm::SelectDefaultEntry()
{
    for (int i = 0; i < ListBox1->Count(); ++i) {
        const QString& entry = ListBox1->Items()[i];
        if (entry.indexOf(QLatin1String("=1")) >= 1 && !entry.contains(QLatin1String("=1."))) {
            ListBox1->SetItemIndex(i);
            return;
        }
    }
}

void TMainForm::ForgetSelection()
{
    NowImage = nullptr;
    NowBitmap = nullptr;
    NowSize = QSize(0, 0);
    // The preview may still share pixels of the discarded tree.
    ShowSelection(nullptr);
}

void TMainForm::ShowSelection(TObject* Sender)
{
    ColorAdjRBChange(Sender);
    ScaleTrackBarChange(Sender);
    ImageScrollBoxResize(Sender);
}

void TMainForm::ListBox1Change(TObject* Sender)
{
    const int index = ListBox1->ItemIndex();
    if (index < 0)
        return;
    NowImage = ListBox1->Items().ObjectAs<StyleObject*>(index);
    NowScale = float(TryStrToFloat(ListBox1->Items().ValueFromIndex(index), environment_.FormatSettings).value_or(1));
    NowImageName = ListBox1->Items().Names(index);
    NowBitmap = nullptr;
    NowSize = QSize(0, 0);
    if (NowImage) {
        // An image whose items are all empty has nothing to show.
        if (TCustomBitmapItem* item = MultiResBitmapOf(*NowImage).ItemByScale(NowScale, false, false)) {
            try {
                NowBitmap = &item->Bitmap();
            } catch (...) {
                // Damaged pixels: the preview must not go on showing another image.
                ShowSelection(Sender);
                throw;
            }
            NowSize = QSize(NowBitmap->Width(), NowBitmap->Height());
        }
    }
    if (!NowApplyAll) {
        PalettePanel->BeginUpdate();
        PalettePanel->EndUpdate();
        PalettePanel->Repaint();
    }
    ShowSelection(Sender);
}

void TMainForm::OpenDroppedFiles(const QStringList& files)
{
    // Only style files: a stray image dropped here would discard the open style.
    const auto isStyleFile = [](const QString& file) {
        const QString suffix = QFileInfo(file).suffix();
        return suffix.compare(QLatin1String("style"), Qt::CaseInsensitive) == 0
            || suffix.compare(QLatin1String("fsf"), Qt::CaseInsensitive) == 0;
    };
    if (files.isEmpty() || !isStyleFile(files.first()))
        return;
    // A dropped file opens as "Restore Style" reopens one: no dialog.
    StyleFileName = files.first();
    OpenStyleButtonClick(nullptr);
}
