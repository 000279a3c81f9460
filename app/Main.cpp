// TMainForm: creation, the shell handlers and the enabled states.

#include "Main.h"

#include "framework/graphics/BitmapCodec.h"
#include "resources/AppIcon.h"
#include "resources/PickerIcon.h"
#include "services/shell/OpenAddress.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QStandardPaths>

using namespace fmx;

// The destructor clears this only while it still points at the form being destroyed, so destroying
// any other TMainForm leaves it alone.
TMainForm* MainForm = nullptr;

namespace {

// Each entry is a description and its patterns, joined by '|'; the patterns of one entry are
// separated by ';'.
const QString kStyleFilter = QStringLiteral(
    "Firemonkey Style (*.style)|*.style|Firemonkey Style Binary (*.fsf)|*.fsf|All files|*.*");
// Opening, both kinds of style are shown at once first.
const QString kStyleOpenFilter = QStringLiteral("FireMonkey styles (*.style *.fsf)|*.style;*.fsf|") + kStyleFilter;

}  // namespace

// Clears every selection field but SysPath and NowApplyAll, so nothing still points into a style
// tree that is about to be replaced.
void TWorkingState::ForgetSelection()
{
    NowImage = nullptr;
    NowScale = 0;
    NowSize = QSize(0, 0);
    NowBitmap = nullptr;
    NowImageName.clear();
}

TMainFormEnvironment TMainFormEnvironment::FromSystem()
{
    TMainFormEnvironment environment;
    // Not argv[0]: started through PATH, that names no folder.
    environment.ExecutablePath = QCoreApplication::applicationFilePath();
    // An example: a data folder such as "/home/u/.local/share" gives
    // "/home/u/.local/share/tintlathe/styles".
    environment.ExportFallbackFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tintlathe/styles");
    environment.HistoryBudget = TStyleDocument::HistoryBudgetFromEnvironment();
    environment.Settings = PlatformSettingsStore();
    environment.ProgressDelay = TDelayedProgress::DelayFromEnvironment();
    return environment;
}

// environment_ is declared before settings_, so settings_ reads the moved-in member and not the
// moved-from parameter.
TMainForm::TMainForm(TMainFormEnvironment environment)
    : environment_(std::move(environment)), settings_(environment_.Settings)
{
    SetCaption(QStringLiteral("Tintlathe for Berlin 10.1.2 (by Ostrel v2016.12.21)"));
    // The framework's default text size, so the texts fit their controls.
    QFont font = Widget()->font();
    font.setPixelSize(12);
    Widget()->setFont(font);
    SetClientSize(887, 641);
    Widget()->setWindowIcon(resources::ApplicationIcon());
    SetStyleBook(StyleBook1);
    ImageList1.Add(resources::PickerIcon());
    CreateControls();
    CreateRecentStylesMenu();
    ConnectEvents();
    Document.SetHistoryBudget(environment_.HistoryBudget);
    Document.OnStyleReplacing = [this] { StyleReplacing(); };
    Document.OnStyleReplaced = [this] { StyleReplaced(); };
    Document.OnEntryChanged = [this](int entry, TStyleChange change) { EntryChanged(entry, change); };
    Document.OnHistoryChanged = [this] { HistoryChanged(); };
    UpdateControlStates();
    DoCreate();
    RestoreWindowPlace();
}

TMainForm::~TMainForm()
{
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::FormCreate(TObject* /*Sender*/)
{
    const QString folder = QFileInfo(environment_.ExecutablePath).absolutePath();
    // SysPath always ends in '/': "/opt/app/bin" becomes "/opt/app/bin/", while a path that
    // already ends in '/', such as "/", is kept as it is.
    state_.SysPath = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');

    StyleOpenDialog->Filter = kStyleOpenFilter;
    StyleSaveDialog->Filter = kStyleFilter;
    StyleOpenDialog->DefaultExt = QStringLiteral("style");
    StyleSaveDialog->DefaultExt = QStringLiteral("style");
    ImageOpenDialog->Filter = TBitmapCodecManager::GetFilterString();
    ImageSaveDialog->Filter = TBitmapCodecManager::GetFilterString();
    ImageOpenDialog->DefaultExt = QStringLiteral(".png");
    ImageSaveDialog->DefaultExt = QStringLiteral(".png");

    RestoreStyleButton->SetVisible(false);

    // The names are sorted, and any name starting with '@' is left out of the box.
    TStringList families;
    GetFontFamilyList(families, environment_.FontFamilies);
    families.Sort();
    {
        TUpdateBlock update(FontCB);
        for (int i = 0; i < families.Count(); ++i) {
            if (!families[i].startsWith(QLatin1Char('@')))
                FontCB->Items().Add(families[i]);
        }
    }

    LogMemo->SetVisible(false);
}

void TMainForm::FormShow(TObject* Sender)
{
    // Shown, the controls have their polished fonts and real widths.
    FitCaptions();
    SetMinimumToContent();
    // The window starts in None mode, and ColorAdjRBChange then brings the mode's controls in line
    // with it.
    NoneRB->SetIsChecked(true);
    ColorAdjRBChange(Sender);
}

void TMainForm::FontPropertyChkChange(TObject* /*Sender*/)
{
    UpdateControlStates();
}

void TMainForm::UpdateControlStates()
{
    // Color Shift shares the adjust frame: its Apply All check boxes hold for both.
    const bool shift = ColorShiftRB->IsChecked();
    // An example: with Color Shift checked, the adjust frame is enabled, ColorPanel1 and RGBLayout
    // are hidden and ShiftLayout is shown; with None checked, both frames are disabled.
    ColorAdjRectangle->SetEnabled(ColorAdjRB->IsChecked() || shift);
    ColorPanel1->SetVisible(!shift);
    RGBLayout->SetVisible(!shift);
    ShiftLayout->SetVisible(shift);
    ReplaceColorRectangle->SetEnabled(ColorReplaceRB->IsChecked());
    // The font choice is enabled only while its check box is ticked; FontPropertyChkChange calls
    // this method for that reason.
    FontCB->SetEnabled(FontPropertyChk->IsChecked());
}

void TMainForm::WWWLabelClick(TObject* /*Sender*/)
{
    TVantuOpen::Open(WWWLabel->Text(), QString(), false);
}
