#pragma once

#include "framework/controls/ColorPanel.h"
#include "framework/controls/ComboColorBox.h"
#include "framework/controls/Controls.h"
#include "framework/controls/ImageControl.h"
#include "framework/controls/ImageList.h"
#include "framework/controls/Layouts.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ProgressBar.h"
#include "framework/controls/ScrollBox.h"
#include "framework/controls/StdCtrls.h"
#include "framework/platform/Dialogs.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/Progress.h"
#include "framework/style/StyleBook.h"
#include "services/RecolourStyle.h"
#include "services/StyleDocument.h"
#include "services/StylePalette.h"
#include "services/shell/FontFamilies.h"
#include "WindowSettings.h"

#include <QSize>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace fmx {
class TBitmap;
}

// What the window takes from its surroundings, so tests can set it.
struct TMainFormEnvironment {
    // Regional settings read once at program start.
    fmx::TFormatSettings FormatSettings = fmx::FormatSettings();
    // The executable's own path; SysPath is its folder.
    QString ExecutablePath;
    TFontFamilyEnumerator FontFamilies = EnumerateSystemFontFamilies;
    // Where Export style writes when the executable's folder cannot be
    // written (an installed copy): the user's data folder for the program.
    QString ExportFallbackFolder;
    // What the undo history may hold.
    qsizetype HistoryBudget = TStyleDocument::kDefaultHistoryBudget;
    // Where the window remembers folders, its place and recent styles
    // between runs; none: nothing is remembered.
    TSettingsStore Settings;
    // How long work runs before the status line shows its progress.
    std::chrono::milliseconds ProgressDelay = fmx::TDelayedProgress::kDefaultDelay;

    static TMainFormEnvironment FromSystem();
};

// What the window works on. The selection fields point into StyleBook1's
// tree and are never freed by the window; the file name is the document's.
struct TWorkingState {
    QString SysPath;
    fmx::StyleObject* NowImage = nullptr;
    float NowScale = 0;
    QSize NowSize{0, 0};
    fmx::TBitmap* NowBitmap = nullptr;
    QString NowImageName;
    bool NowApplyAll = false;

    // Nothing selected: nothing may point into a tree about to go.
    void ForgetSelection();
};

// The one window of the program.
class TMainForm : public fmx::TForm {
public:
    explicit TMainForm(TMainFormEnvironment environment = TMainFormEnvironment::FromSystem());
    ~TMainForm() override;

    // Tool bar.
    fmx::TToolBar* ToolBar1 = nullptr;
    fmx::TButton* OpenStyleButton = nullptr;
    fmx::TButton* SaveStyleButton = nullptr;
    fmx::TCheckBox* StyleTestChk = nullptr;
    fmx::TButton* RestoreStyleButton = nullptr;
    fmx::TLabel* Label1 = nullptr;
    fmx::TComboBox* WinStyleCB = nullptr;

    // Catalogue, splitters and preview column.
    fmx::TListBox* ListBox1 = nullptr;
    fmx::TSplitter* Splitter1 = nullptr;
    fmx::TSplitter* Splitter2 = nullptr;
    fmx::TLayout* ImageScrollLayout = nullptr;
    fmx::TScrollBox* ImageScrollBox = nullptr;
    fmx::TImage* BackImage = nullptr;
    fmx::TLayout* ImageLayout = nullptr;
    fmx::TImage* ViewImage = nullptr;
    fmx::TPanel* ImageToolPanel = nullptr;
    fmx::TTrackBar* ScaleTrackBar = nullptr;
    fmx::TLabel* ScaleLabel = nullptr;
    fmx::TButton* LoadImageButton = nullptr;
    fmx::TButton* SaveImageButton = nullptr;

    // Palette column.
    fmx::TPanel* PalettePanel = nullptr;
    fmx::TRadioButton* NoneRB = nullptr;
    fmx::TRadioButton* ColorReplaceRB = nullptr;
    fmx::TRectangle* ReplaceColorRectangle = nullptr;
    fmx::TComboColorBox* FindColorCB = nullptr;
    fmx::TLabel* FindColorLabel = nullptr;
    fmx::TEdit* FindColorEdit = nullptr;
    fmx::TSpeedButton* PickerColorSB = nullptr;
    fmx::TComboColorBox* ReplaceColorCB = nullptr;
    fmx::TLabel* ReplaceColorLabel = nullptr;
    fmx::TEdit* ReplaceColorEdit = nullptr;
    fmx::TRadioButton* ColorAdjRB = nullptr;
    fmx::TRectangle* ColorAdjRectangle = nullptr;
    fmx::TColorPanel* ColorPanel1 = nullptr;
    fmx::TLayout* RGBLayout = nullptr;
    fmx::TTrackBar* RTrackBar = nullptr;
    fmx::TTrackBar* GTrackBar = nullptr;
    fmx::TTrackBar* BTrackBar = nullptr;
    fmx::TEdit* REdit = nullptr;
    fmx::TEdit* GEdit = nullptr;
    fmx::TEdit* BEdit = nullptr;
    fmx::TCheckBox* ColorPropertyChk = nullptr;
    fmx::TCheckBox* FontPropertyChk = nullptr;
    fmx::TComboBox* FontCB = nullptr;
    fmx::TLayout* ApplyLayout = nullptr;
    fmx::TButton* ApplyAllButton = nullptr;
    fmx::TButton* ApplyButton = nullptr;
    fmx::TMemo* LogMemo = nullptr;

    // Rebranding: the Color Shift mode (hue, saturation, lightness and
    // matching one colour onto another), replace with tolerance, Apply All
    // on every bitmap of the style, and the style's palette under the preview.
    // The shift controls share ColorAdjRectangle with the adjust controls.
    fmx::TRadioButton* ColorShiftRB = nullptr;
    fmx::TLayout* ShiftLayout = nullptr;
    fmx::TLabel* MatchLabel = nullptr;
    fmx::TComboColorBox* SourceColorCB = nullptr;
    fmx::TEdit* SourceColorEdit = nullptr;
    fmx::TSpeedButton* SourcePickerSB = nullptr;
    fmx::TComboColorBox* TargetColorCB = nullptr;
    fmx::TEdit* TargetColorEdit = nullptr;
    fmx::TLayout* HSLLayout = nullptr;
    fmx::TTrackBar* HueTrackBar = nullptr;
    fmx::TTrackBar* SaturationTrackBar = nullptr;
    fmx::TTrackBar* LightnessTrackBar = nullptr;
    fmx::TEdit* HueEdit = nullptr;
    fmx::TEdit* SaturationEdit = nullptr;
    fmx::TEdit* LightnessEdit = nullptr;
    fmx::TTrackBar* ToleranceTrackBar = nullptr;
    fmx::TEdit* ToleranceEdit = nullptr;
    fmx::TCheckBox* AllBitmapsChk = nullptr;
    fmx::TLayout* PaletteStrip = nullptr;
    // One per colour of PaletteColors(), most used first.
    std::vector<fmx::TSpeedButton*> PaletteSwatches;

    void HueTrackBarChange(fmx::TObject* Sender);
    void HueEditChangeTracking(fmx::TObject* Sender);
    void ToleranceTrackBarChange(fmx::TObject* Sender);
    void ToleranceEditChangeTracking(fmx::TObject* Sender);
    // The source or target colour changed: the shift that matches them.
    void MatchColorCBChange(fmx::TObject* Sender);
    void SourceColorEditChangeTracking(fmx::TObject* Sender);
    void TargetColorEditChangeTracking(fmx::TObject* Sender);
    // Sender: one of PaletteSwatches.
    void PaletteSwatchClick(fmx::TObject* Sender);
    // The sliders' offsets and shift, and the Color Replace edit, as Apply and Apply All take them.
    TColorAdjustment CurrentAdjustment() const;
    TColorShift CurrentShift() const;
    TBitmapEdit CurrentReplacement() const;
    const std::vector<TPaletteColor>& PaletteColors() const { return palette_; }

    // Status line.
    fmx::TLayout* Layout1 = nullptr;
    fmx::TLabel* FileNameLabel = nullptr;
    // Beside the file name: whether the style has unsaved changes, what the
    // last save, export, undo or failure did; its hint names what Ctrl+Z
    // and Ctrl+Shift+Z would do.
    fmx::TLabel* StatusLabel = nullptr;
    fmx::TLabel* WWWLabel = nullptr;
    // Shown while long work runs (opening, saving, Apply All): its share
    // done, and the button (or Esc) that stops it.
    fmx::TProgressBar* ProgressBar = nullptr;
    fmx::TButton* CancelButton = nullptr;

    // Remembered between runs: the styles opened lately, offered in the
    // menu of the button beside Open Style.
    fmx::TButton* RecentStyleButton = nullptr;
    // Opens a style of the recent list; one no longer there is said so and
    // dropped from the list.
    void OpenRecentStyle(const QString& FileName);

    // Components without a place on screen.
    // The edited style, its file and its history; StyleBook1 is its book.
    TStyleDocument Document;
    fmx::TStyleBook* const StyleBook1 = &Document.Book();
    std::unique_ptr<fmx::TOpenDialog> StyleOpenDialog = std::make_unique<fmx::TOpenDialog>();
    std::unique_ptr<fmx::TSaveDialog> StyleSaveDialog = std::make_unique<fmx::TSaveDialog>();
    std::unique_ptr<fmx::TOpenDialog> ImageOpenDialog = std::make_unique<fmx::TOpenDialog>();
    std::unique_ptr<fmx::TSaveDialog> ImageSaveDialog = std::make_unique<fmx::TSaveDialog>();
    fmx::TImageList ImageList1;

    // Shell.
    void FormCreate(fmx::TObject* Sender);
    void FormShow(fmx::TObject* Sender);
    // Unsaved changes are saved, discarded or keep the window open.
    void FormCloseQuery(fmx::TObject* Sender, bool& CanClose);
    void FontPropertyChkChange(fmx::TObject* Sender);
    void WWWLabelClick(fmx::TObject* Sender);

    // Opening a style and the image catalogue.
    void OpenStyleButtonClick(fmx::TObject* Sender);
    void RestoreStyleButtonClick(fmx::TObject* Sender);
    void ListBox1Change(fmx::TObject* Sender);
    // The one way a style file is opened: by the dialog, Restore Style, a
    // drop and an export alike. A file that is no style changes nothing.
    void OpenStyle(const QString& FileName);

    // Saving, exporting the built-in styles, and the window in the style.
    void SaveStyleButtonClick(fmx::TObject* Sender);
    // The one writer of style files; a nil Style shows "Style not't found.".
    // True when the file was written.
    bool SaveStyleToFile(fmx::StyleObject* Style, const QString& FileName);
    void WinStyleCBChange(fmx::TObject* Sender);
    void StyleTestChkChange(fmx::TObject* Sender);

    // Colour replacement and the colour picker.
    void ReplaceColorCBChange(fmx::TObject* Sender);
    void PickerColorSBClick(fmx::TObject* Sender);
    void ViewImageMouseDown(fmx::TObject* Sender, fmx::TMouseButton Button, fmx::TShiftState Shift, float X, float Y);

    // Editing modes and the adjusted preview.
    void ColorAdjRBChange(fmx::TObject* Sender);
    void RTrackBarChange(fmx::TObject* Sender);

    // The preview viewport and its zoom.
    void ScaleTrackBarChange(fmx::TObject* Sender);
    void ViewImageDblClick(fmx::TObject* Sender);
    void ImageScrollBoxResize(fmx::TObject* Sender);
    void ImageScrollBoxViewportPositionChange(fmx::TObject* Sender, const QPointF& OldViewportPosition,
                                              const QPointF& NewViewportPosition, bool ContentSizeChanged);
    // Ctrl+wheel over the preview, Ctrl+plus and Ctrl+minus: one zoom step;
    // Ctrl+0 is ViewImageDblClick.
    void ImageScrollBoxMouseWheel(fmx::TObject* Sender, fmx::TShiftState Shift, int WheelDelta, bool& Handled);
    void ZoomInShortcut(fmx::TObject* Sender);
    void ZoomOutShortcut(fmx::TObject* Sender);

    // Exchanging the selected bitmap with an image file.
    void LoadImageButtonClick(fmx::TObject* Sender);
    void SaveImageButtonClick(fmx::TObject* Sender);

    // Carrying the preview into the style.
    void ApplyButtonClick(fmx::TObject* Sender);
    void ApplyAllButtonClick(fmx::TObject* Sender);

    // Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y.
    void UndoShortcut(fmx::TObject* Sender);
    void RedoShortcut(fmx::TObject* Sender);

    // Keeping the offset and colour controls in step.
    void REditChangeTracking(fmx::TObject* Sender);
    void ColorPanel1Change(fmx::TObject* Sender);
    void FindColorEditChangeTracking(fmx::TObject* Sender);
    void ReplaceColorEditChangeTracking(fmx::TObject* Sender);

    // The colour ColorPanel1 shows for the offsets: alpha FF, each channel
    // the integer part of offset + 128, at most 255.
    static fmx::TAlphaColor PanelColor(float red, float green, float blue);

    const TWorkingState& WorkingState() const { return state_; }

    // Every enabled state that follows from the others, in one place.
    void UpdateControlStates();

private:

    // The second half of RTrackBarChange: the offsets into the edit boxes
    // (unless they are the source) and into the colour panel.
    void ShowOffsets();
    // Reads a "#AARRGGBB" text of the edit box into the colour box.
    void SyncColorEdit(fmx::TEdit* Edit, fmx::TComboColorBox* Box);
    // The colour box's colour as the edit box's text, taken as it reads.
    void ShowColorText(fmx::TEdit* Edit, fmx::TComboColorBox* Box);
    // An offset as the boxes show it: two decimals, the regional separator.
    QString OffsetText(float offset) const;
    // Typed values not taken as they read: the box marked, and its hint
    // saying what the program uses instead; an empty note clears both.
    void MarkTypedValue(fmx::TEdit* Edit, const QString& note);

    // The preview into the style's bitmap item of the selected entry.
    void ApplyCurrentImage();
    // Apply All's work: each entry selected and applied, then the properties.
    void ApplyToAllEntries(fmx::StyleObject& root, fmx::TProgress& progress);
    // Apply All's walk over the style's objects: colours and fonts.
    void ApplyStyleProperties(fmx::StyleObject& root, fmx::TProgress& progress);

    // Save Style after its guard: the dialog, then the file. True when saved.
    bool SaveStyle();
    // Writes the style under the busy cursor, without asking.
    void WriteStyleFile(fmx::StyleObject& Style, const QString& FileName);
    // Asks "Save changes to ... before <before>?" when the style has unsaved
    // changes; true when it may be dropped (unchanged, saved or discarded).
    bool MayDropStyle(const QString& before);
    // Where Export style writes: the executable's folder, or the fallback
    // folder when that cannot be written.
    QString ExportFolder() const;
    // Runs work; when it fails or is cancelled, the status line says so
    // before the error goes on.
    void ReportFailure(const QString& what, const std::function<void()>& work);
    // Runs work with the status line's progress, shown once the work has run
    // for the environment's ProgressDelay: the share done and Cancel (Esc
    // too), which raise fmx::ECancelled at the work's next step. Meanwhile
    // the window processes its events but takes no other input.
    void RunWithProgress(const std::function<void(fmx::TProgress& progress)>& work);

    // The document's events.
    void StyleReplacing();
    void StyleReplaced();
    void EntryChanged(int entry, TStyleChange change);
    void HistoryChanged();
    // The status line's message until the next one; empty clears it.
    void ShowStatus(const QString& message);

    void CreateControls();
    void CreateToolBar();
    void CreatePreviewColumn();
    void CreatePaletteColumn();
    void CreateStatusLine();
    void CreateShiftControls();
    void CreatePaletteStrip();
    void CreatePaletteSwatches();
    // The style's palette again, after every change.
    void RefreshPalette();
    // The bitmap edit of the current mode; nothing in None.
    std::optional<TBitmapEdit> CurrentBitmapEdit() const;
    // A preview rendered from NowBitmap by edit.
    void ShowEditedPreview(const TBitmapEdit& edit);
    // A typed number's box and the track bar it sets.
    using TValueRow = std::pair<fmx::TEdit*, fmx::TTrackBar*>;
    std::array<TValueRow, 3> OffsetRows() const;
    std::array<TValueRow, 3> ShiftRows() const;
    std::array<TValueRow, 1> ToleranceRows() const;
    // Typed numbers into their track bars; only a clamped one is written back.
    // The first row's box guards the others against the echo.
    void TypedValuesToTrackBars(std::span<const TValueRow> rows);
    // Track bar values into their edit boxes with two decimals, unless the first box is updating.
    void TrackBarsToEdits(std::span<const TValueRow> rows);
    // Widens controls whose captions need more room; the widths they had.
    std::vector<std::pair<fmx::TControl*, float>> FitCaptions();
    void SetMinimumToContent();
    // Tab moves through the controls as they appear on screen, row by row.
    void ArrangeTabOrder();
    // What a screen reader calls the controls whose caption does not say it.
    void NameControlsForScreenReaders();
    void ConnectEvents();
    void RebuildCatalogue();
    void SelectDefaultEntry();
    void ForgetSelection();
    // Derives and lays out the preview of the working state.
    void ShowSelection(fmx::TObject* Sender);
    // Writes NowBitmap's pixels into the preview in one pass; never into
    // NowBitmap itself, nor into pixels the preview shares with anything.
    using TPreviewRender = std::function<void(const fmx::TBitmap& source, fmx::TBitmap& preview)>;
    // A new preview rendered from NowBitmap, or nothing.
    void ShowPreview(const TPreviewRender& render);
    // To the next zoom step up (direction > 0) or down.
    void StepZoom(int direction);
    // The zoom label takes the wider side of the track beside the thumb.
    void PlaceScaleLabel();
    void OpenDroppedFiles(const QStringList& files);
    // Load Image once the file is chosen: into the style at once, then shown.
    // stepName: how the history calls it ("Load Image", "Drop Image").
    void LoadImageFile(const QString& FileName, const QString& stepName);
    // Asks before a file of another size replaces the selected bitmap; true to go on.
    bool MayReplaceBitmapBy(const QString& FileName);
    // Asks before a format without transparency flattens the bitmap's; true to go on.
    bool MayFlattenTransparency(const fmx::TBitmap& Bitmap, const QString& FileName);

    const TMainFormEnvironment environment_;
    TWorkingState state_;
    // The widths Style Test's fonts widened controls from, given back when it ends.
    std::vector<std::pair<fmx::TControl*, float>> platformWidths_;
    // The pixels of the preview before the current one, to be written over.
    fmx::TBitmap spentPreview_;
    QString statusMessage_;
    std::vector<TPaletteColor> palette_;

    // Remembered between runs.
    void CreateRecentStylesMenu();
    // Enabled while there is a recent style to offer.
    void UpdateRecentStyleButton();
    void RememberOpenedStyle();
    void RestoreWindowPlace();
    void RememberWindowPlace();
    TWindowSettings settings_;
};

// The main window once the program runs.
extern TMainForm* MainForm;
