/*
 * Drives the main window's Load Image and Save Image buttons, and file drops, through
 * WindowFixture against styles written to the fixture's temporary directory. The checks cover the
 * dialogs the window asks, the pixels stored in the style, the preview, and the errors it reports.
 * The dialogs object is scripted ahead with answerFile and answerMessage and records every file
 * and message dialog. Tests call clearRecords before the step under test so that index 0 is that
 * step's dialog. Decoded files and the form's bitmaps are both compared through TBitmap by
 * pixelsOf, so files of any codec are compared on the same terms.
 */
#include "WindowFixture.h"

#include <QImageWriter>

using namespace windowtest;

namespace {

// Uniform PNG images. The style's items hold the 16 x 16 red one, so loading the 32 x 32 green one
// is another size and raises the replace question, which tests answer ahead with mrYes.
const QByteArray kRed16 = filledPng(16, 16, QColor(200, 40, 40));
const QByteArray kGreen32 = filledPng(32, 32, QColor(20, 180, 60));
// Bytes stored as an item that cannot be read as an image: selecting that item reports exactly one
// error, as ADamagedBitmapIsReplacedWithoutReadingIt asserts.
const QByteArray kDamaged = QByteArray::fromHex("89504E470D0A1A0A0000");

// "a.png" with items 1 and 1.5 (red), "b.png" with an empty item 2 beside a red item 1.
const QByteArray kStyle = styleText(imageObject("a.png", {{"1", kRed16}, {"1.5", kRed16}}) +
                                    imageObject("b.png", {{"2", {}}, {"1", kRed16}}));

// Reads a written file back and converts it to premultiplied ARGB, the same form the style stores,
// so files from any codec compare equal pixel for pixel when their content matches.
QImage decoded(const QString& path)
{
    return QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Wraps the image in a TBitmap so it is read by the same pixel reader as the form's bitmaps. The
// qualified call names the fixture's TBitmap overload, not this QImage one.
std::vector<TAlphaColor> pixelsOf(const QImage& image)
{
    TBitmap bitmap;
    bitmap.setImage(image);
    return windowtest::pixelsOf(bitmap);
}

class ImageFileTest : public WindowFixture {
protected:
    // Finds the entry's row by its text. The fatal assertion names the entry and returns from this
    // helper when the entry is not listed; the selection change runs inside GuardedCall.
    void select(const QString& entry)
    {
        const int index = entries().indexOf(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        GuardedCall([&] { form->ListBox1->SetItemIndex(index); });
    }

    void loadImage(const QString& path)
    {
        // The answer is queued before the click because the scripted dialog takes its answer from
        // the queue when the button opens it.
        dialogs->answerFile(path);
        click(form->LoadImageButton);
    }

    void saveImage(const QString& path)
    {
        dialogs->answerFile(path);
        click(form->SaveImageButton);
    }

    // item is a position in the image's list of items, not a scale: in kStyle,
    // styleBitmap("b.png", 1) is b.png's scale-1 item. The returned reference points into the open
    // style, so it is only meaningful until another style is opened. A missing name throws, so the
    // test fails instead of touching a bitmap that does not exist.
    TBitmap& styleBitmap(const char* name, int item)
    {
        for (const auto& child : form->StyleBook1->Style()->children())
            if (child->styleName() == QLatin1String(name))
                return MultiResBitmapOf(*child).Items(item).Bitmap();
        throw std::logic_error("no such image");
    }

    QStringList errors() const { return dialogs->errors(); }
};

}  // namespace

// With no entry selected, both buttons are still enabled, yet a click opens no file dialog and
// reports nothing.
TEST_F(ImageFileTest, BothButtonsDoNothingBeforeASelection)
{
    for (TButton* button : {form->LoadImageButton, form->SaveImageButton}) {
        EXPECT_TRUE(button->Enabled());
        click(button);
    }
    EXPECT_TRUE(dialogs->fileDialogs().empty());
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(ImageFileTest, SaveImageProposesStyleNameAndScaleInTheLocalesForm)
{
    // Runs once per decimal separator. makeForm rebuilds the window for that locale, so the scale
    // shows as 1.5 or 1,5. The proposal is the image name without its extension, an underscore,
    // the scale, then the extension, for example a_1,5.png.
    for (QChar separator : {u'.', u','}) {
        makeForm(separator);
        open(write("s.style", kStyle));
        select(QStringLiteral("a.png=1") + separator + u'5');
        dialogs->clearRecords();
        // No file answer is queued, so the save dialog ends cancelled and nothing may be written,
        // which the final check on *.png files confirms.
        click(form->SaveImageButton);  // cancelled
        ASSERT_EQ(dialogs->fileDialogs().size(), 1u);
        const auto& call = dialogs->fileDialogs()[0];
        EXPECT_EQ(call.kind, TFileDialogKind::Save);
        EXPECT_EQ(call.fileName, QStringLiteral("a_1") + separator + QStringLiteral("5.png"));
        EXPECT_EQ(call.defaultExt, ".png");
        EXPECT_TRUE(call.filter.startsWith("All Files (")) << call.filter.toStdString();
    }
    EXPECT_TRUE(dialogs->messageDialogs().empty());
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.png"}).isEmpty());
}

TEST_F(ImageFileTest, SaveImageWritesThePreviewAsTheModeShowsIt)
{
    open(write("s.style", kStyle));
    ASSERT_TRUE(form->ColorAdjRB->IsChecked());
    // The default mode is Color Adjust; a red offset of 50 makes the preview differ from the
    // stored bitmap, so the two checks tell which one was saved.
    form->RTrackBar->SetValue(50);
    const QString adjusted = dir.filePath("adjusted.png");
    saveImage(adjusted);
    EXPECT_EQ(pixelsOf(decoded(adjusted)), pixelsOf(form->ViewImage->Bitmap()));
    EXPECT_NE(pixelsOf(decoded(adjusted)), pixelsOf(*form->WorkingState().NowBitmap));

    // In None mode the preview equals the stored bitmap, so the file must match the unrecoloured
    // pixels.
    form->NoneRB->SetIsChecked(true);
    const QString plain = dir.filePath("plain.png");
    saveImage(plain);
    EXPECT_EQ(pixelsOf(decoded(plain)), pixelsOf(*form->WorkingState().NowBitmap));
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(ImageFileTest, SaveImageAsksBeforeOverwritingAndNoKeepsTheFile)
{
    open(write("s.style", kStyle));
    const QString path = write("taken.png", "old contents");
    // No file answer is queued for the dialog that reopens after No, so that dialog is cancelled
    // and the old contents stay untouched.
    dialogs->answerMessage(mrNo);
    saveImage(path);
    ASSERT_EQ(dialogs->messageDialogs().size(), 1u);
    EXPECT_EQ(dialogs->messageDialogs()[0].message,
              QStringLiteral("The '%1' file already exists. Do you want to overwrite it?").arg(path));
    EXPECT_EQ(fileBytes(path), "old contents");

    // Yes lets the 16 x 16 selected bitmap replace the text file.
    dialogs->answerMessage(mrYes);
    saveImage(path);
    EXPECT_EQ(decoded(path).size(), QSize(16, 16));
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(ImageFileTest, NoToOverwritingReturnsToTheDialogForAnotherName)
{
    open(write("s.style", kStyle));
    const QString taken = write("taken.png", "old contents");
    const QString other = dir.filePath("other.png");
    dialogs->clearRecords();
    // Answers are consumed in this order: the first dialog picks taken.png, No declines
    // overwriting it, and the reopened dialog picks other.png. The reopened dialog must propose
    // the declined name in the same directory.
    dialogs->answerFile(taken);
    dialogs->answerMessage(mrNo);
    dialogs->answerFile(other);
    click(form->SaveImageButton);
    ASSERT_EQ(dialogs->fileDialogs().size(), 2u);
    EXPECT_EQ(dialogs->fileDialogs()[1].fileName, "taken.png");
    EXPECT_EQ(dialogs->fileDialogs()[1].initialDir, dir.path());
    EXPECT_EQ(fileBytes(taken), "old contents");
    EXPECT_EQ(decoded(other).size(), QSize(16, 16));
}

// JPEG and BMP keep no alpha: asked first, naming the colour transparent
// pixels become (what the codec writes for them), OK by default.
TEST_F(ImageFileTest, SavingTransparencyWhereItCannotBeKeptSaysWhatItBecomes)
{
    // Alpha 128 gives every pixel transparency, which a JPEG or BMP save would lose.
    const QByteArray translucent = filledPng(4, 4, QColor(200, 40, 40, 128));
    open(write("t.style", styleText(imageObject("t.png", {{"1", translucent}}) + imageObject("o.png", {{"1", kRed16}}))));
    form->NoneRB->SetIsChecked(true);
    const struct {
        const char* entry;
        const char* file;
        // Holds the format name the warning must give; nullptr is for PNG, which keeps alpha, and
        // for the opaque o.png saved as JPEG.
        const char* format;  // nullptr: not asked
    } cases[] = {
        {"t.png=1", "t.jpg", "JPEG Images"},
        {"t.png=1", "t.BMP", "Bitmaps"},
        {"t.png=1", "t.png", nullptr},
        {"o.png=1", "o.jpg", nullptr},  // nothing transparent to lose
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        select(QLatin1String(c.entry));
        const QString path = dir.filePath(QLatin1String(c.file));
        dialogs->clearRecords();
        // Cancel is answered first and must leave no file. OK is then queued, and the second save
        // shows the warning again, so two message dialogs are recorded for a warned case and none
        // for the others. The upper-case .BMP extension is still recognised.
        if (c.format) {
            dialogs->answerMessage(mrCancel);
            saveImage(path);
            ASSERT_EQ(dialogs->messageDialogs().size(), 1u);
            const auto& warning = dialogs->messageDialogs()[0];
            EXPECT_EQ(warning.message, QLatin1String(c.format) +
                                           " keep no transparency: the image's transparent pixels will be "
                                           "flattened onto Black. Save it anyway?");
            EXPECT_EQ(warning.type, TMsgDlgType::mtWarning);
            EXPECT_EQ(warning.buttons, TMsgDlgButtons({TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}));
            EXPECT_EQ(warning.defaultButton, TMsgDlgBtn::mbOK);
            EXPECT_FALSE(QFileInfo::exists(path));
            dialogs->answerMessage(mrOk);
        }
        saveImage(path);
        EXPECT_EQ(dialogs->messageDialogs().size(), c.format ? 2u : 0u);
        EXPECT_EQ(decoded(path).size(), form->WorkingState().NowSize);
    }
    // What the codecs were said to do: JPEG blends onto black, BMP drops the alpha.
    EXPECT_EQ(qAlpha(decoded(dir.filePath("t.jpg")).pixel(1, 1)), 255);
    // A bound of 130 separates the two outcomes. Blending red 200 at alpha 128 onto black gives
    // about 200 * 128 / 255, roughly 100, while simply dropping the alpha would keep 200.
    EXPECT_LT(qRed(decoded(dir.filePath("t.jpg")).pixel(1, 1)), 130);
    EXPECT_EQ(qAlpha(decoded(dir.filePath("t.BMP")).pixel(1, 1)), 255);
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// The style's parts cut a bitmap by position: another size is asked about
// first, by Load Image and by a drop alike, and No (the default) changes nothing.
TEST_F(ImageFileTest, AnImageOfAnotherSizeReplacesTheBitmapOnlyAfterYes)
{
    open(write("s.style", kStyle));
    // Taken before both ways so each refusal can be checked against the bitmap as opened.
    const auto stored = pixelsOf(styleBitmap("a.png", 0));
    const QString wide = write("wide.png", filledPng(120, 80, QColor(20, 180, 60)));
    const struct {
        const char* way;
        std::function<void()> load;
    } ways[] = {
        {"Load Image", [&] { loadImage(wide); }},
        {"a drop", [&] { form->OnDropFiles({wide}); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // No message answer is queued inside the loop, so each question ends without Yes, and
        // neither the bitmap nor the document's modified flag may change.
        dialogs->clearRecords();
        way.load();
        ASSERT_EQ(dialogs->messageDialogs().size(), 1u);
        const auto& question = dialogs->messageDialogs()[0];
        EXPECT_EQ(question.message, "The image is 120 x 80; the bitmap it replaces is 16 x 16, and the style's "
                                    "parts cut it by position. Replace it?");
        EXPECT_EQ(question.type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(question.buttons, TMsgDlgButtons({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
        EXPECT_EQ(question.defaultButton, TMsgDlgBtn::mbNo);
        EXPECT_EQ(pixelsOf(styleBitmap("a.png", 0)), stored);
        EXPECT_FALSE(form->Document.IsModified());
    }
    // Yes accepts the replacement, making the stored size 120 x 80.
    dialogs->answerMessage(mrYes);
    loadImage(wide);
    EXPECT_EQ(form->WorkingState().NowSize, QSize(120, 80));

    // The same size is not asked about.
    dialogs->clearRecords();
    // A second file of the same 120 x 80 size replaces without asking. Each accepted replacement
    // adds one undo step, so the count is 2.
    loadImage(write("wide2.png", filledPng(120, 80, QColor(40, 40, 200))));
    EXPECT_TRUE(dialogs->messageDialogs().empty());
    EXPECT_EQ(form->Document.UndoCount(), 2);
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(ImageFileTest, SavingUnderAnExtensionWithoutCodecFails)
{
    // The image name icons.png.bak makes the proposal icons.png_1.bak: the underscore and scale go
    // before the last extension only. No image codec handles .bak, so the save reports one error
    // and writes no file.
    open(write("s.style", styleText(imageObject("icons.png.bak", {{"1", kRed16}}))));
    dialogs->clearRecords();
    click(form->SaveImageButton);
    ASSERT_EQ(dialogs->fileDialogs().size(), 1u);
    const QString proposed = dir.filePath(dialogs->fileDialogs()[0].fileName);
    EXPECT_EQ(QFileInfo(proposed).fileName(), "icons.png_1.bak");
    saveImage(proposed);
    EXPECT_EQ(errors(), QStringList({"Saving bitmap failed."}));
    EXPECT_FALSE(QFileInfo::exists(proposed));
}

TEST_F(ImageFileTest, LoadImageReplacesTheBitmapAndShowsItInTheCurrentMode)
{
    open(write("s.style", kStyle));
    const QString file = write("green.png", kGreen32);
    // A red offset in the default Color Adjust mode keeps the preview distinct from the stored
    // pixels, so the later checks can tell that the preview, not the style, is recoloured.
    form->RTrackBar->SetValue(50);
    dialogs->clearRecords();
    // Queued because the 32 x 32 file differs from the 16 x 16 bitmap it replaces.
    dialogs->answerMessage(mrYes);  // another size
    loadImage(file);
    ASSERT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
    ASSERT_EQ(dialogs->fileDialogs().size(), 1u);
    EXPECT_EQ(dialogs->fileDialogs()[0].kind, TFileDialogKind::Open);
    EXPECT_EQ(dialogs->fileDialogs()[0].fileName, "a.png");

    // The style holds the file's pixels at once, unrecoloured; the preview recolours them.
    const TBitmap& stored = styleBitmap("a.png", 0);
    EXPECT_EQ(pixelsOf(stored), pixelsOf(decoded(file)));
    EXPECT_EQ(form->WorkingState().NowBitmap, &stored);
    EXPECT_EQ(form->WorkingState().NowSize, QSize(32, 32));
    EXPECT_EQ(form->ViewImage->Bitmap().Width(), 32);
    EXPECT_NE(pixelsOf(form->ViewImage->Bitmap()), pixelsOf(stored));
    // The layout holding the preview follows the new bitmap width of 32.
    EXPECT_EQ(form->ImageLayout->Width(), 32.0f);
    // The other items of the image keep theirs.
    EXPECT_EQ(styleBitmap("a.png", 1).Width(), 16);
}

TEST_F(ImageFileTest, AnEmptyItemLoadsIntoTheNearestOneItShows)
{
    open(write("s.style", kStyle));
    // b.png=2 is an empty item, so the working bitmap is b.png's scale-1 item at position 1. The
    // load goes into that item, the empty item stays empty, and the list keeps the selection on
    // b.png=2.
    select("b.png=2");
    ASSERT_EQ(form->WorkingState().NowBitmap, &styleBitmap("b.png", 1));
    dialogs->answerMessage(mrYes);  // another size
    loadImage(write("green.png", kGreen32));
    EXPECT_EQ(styleBitmap("b.png", 1).Width(), 32);
    EXPECT_TRUE(styleBitmap("b.png", 0).IsEmpty());
    EXPECT_EQ(form->WorkingState().NowBitmap, &styleBitmap("b.png", 1));
    EXPECT_EQ(form->ListBox1->ItemIndex(), entries().indexOf("b.png=2"));
}

TEST_F(ImageFileTest, AnImageWithoutPixelsTakesTheFileAtTheSelectedScale)
{
    // Every item is empty, so there is no working bitmap and no size to compare. No answer is
    // queued, and the load must succeed without any question or error, writing into the selected
    // scale-1 item at position 1.
    open(write("s.style", styleText(imageObject("e.png", {{"2", {}}, {"1", {}}}))));
    select("e.png=1");
    ASSERT_EQ(form->WorkingState().NowBitmap, nullptr);
    loadImage(write("green.png", kGreen32));
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
    EXPECT_TRUE(styleBitmap("e.png", 0).IsEmpty());
    EXPECT_EQ(form->WorkingState().NowBitmap, &styleBitmap("e.png", 1));
    EXPECT_EQ(form->WorkingState().NowSize, QSize(32, 32));
}

TEST_F(ImageFileTest, ADamagedBitmapIsReplacedWithoutReadingIt)
{
    open(write("s.style", styleText(imageObject("d.png", {{"1", kRed16}, {"2", kDamaged}}))));
    select("d.png=2");
    // The read error from selecting the damaged item is dropped by clearRecords. The load must
    // then add no error, which shows the old bytes are not decoded again.
    ASSERT_EQ(errors().size(), 1);
    dialogs->clearRecords();
    loadImage(write("green.png", kGreen32));
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
    EXPECT_EQ(form->WorkingState().NowSize, QSize(32, 32));
    EXPECT_EQ(form->ViewImage->Bitmap().Width(), 32);
}

TEST_F(ImageFileTest, AFailedLoadShowsItsErrorAndChangesNothing)
{
    open(write("s.style", kStyle));
    form->RTrackBar->SetValue(50);
    const auto stored = pixelsOf(styleBitmap("a.png", 0));
    const auto preview = pixelsOf(form->ViewImage->Bitmap());
    const QString unknown = write("green.xyz", kGreen32);
    const QString garbage = write("garbage.png", "not an image");
    const QString missing = dir.filePath("missing.png");
    // The three cases are an unknown extension, a .png holding text, and a file that does not
    // exist. startsWith allows detail after the message. Each case must leave the stored pixels,
    // the recoloured preview, row 0 and the 16 x 16 size as they were.
    const struct {
        QString file;
        QString error;
    } cases[] = {
        {unknown, QStringLiteral("Loading bitmap failed (%1).").arg(unknown)},
        {garbage, QStringLiteral("Loading bitmap failed (%1).").arg(garbage)},
        {missing, QStringLiteral("Cannot open file \"%1\".").arg(missing)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        dialogs->clearRecords();
        loadImage(c.file);
        ASSERT_EQ(errors().size(), 1);
        EXPECT_TRUE(errors()[0].startsWith(c.error)) << errors()[0].toStdString();
        EXPECT_EQ(pixelsOf(styleBitmap("a.png", 0)), stored);
        EXPECT_EQ(pixelsOf(form->ViewImage->Bitmap()), preview);
        EXPECT_EQ(form->ListBox1->ItemIndex(), 0);
        EXPECT_EQ(form->WorkingState().NowSize, QSize(16, 16));
    }
}

TEST_F(ImageFileTest, CancellingLoadImageChangesNothing)
{
    open(write("s.style", kStyle));
    const auto stored = pixelsOf(styleBitmap("a.png", 0));
    // nullopt scripts a cancelled open dialog.
    dialogs->answerFile(std::nullopt);
    click(form->LoadImageButton);
    EXPECT_EQ(pixelsOf(styleBitmap("a.png", 0)), stored);
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(ImageFileTest, ADroppedImageLoadsIntoTheSelectionAndAStyleStillOpens)
{
    open(write("s.style", kStyle));
    select("a.png=1.5");
    dialogs->clearRecords();
    dialogs->answerMessage(mrYes);  // another size
    // A drop opens no file dialog. Its upper-case .PNG extension is still taken as an image, and
    // the image goes into the selected 1.5 item, which is at position 1.
    form->OnDropFiles({write("green.PNG", kGreen32)});
    EXPECT_TRUE(dialogs->fileDialogs().empty());
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
    EXPECT_EQ(styleBitmap("a.png", 1).Width(), 32);
    EXPECT_EQ(form->WorkingState().NowSize, QSize(32, 32));

    // A file that is neither is ignored; a style replaces the open one.
    const StyleObject* root = form->StyleBook1->Style();
    // A text file keeps the same root style object.
    form->OnDropFiles({write("notes.txt", "hello")});
    EXPECT_EQ(form->StyleBook1->Style(), root);
    // Discard answers the question raised because the loaded image left the document modified,
    // letting the dropped style replace it.
    dialogs->answerMessage(mrDiscard);
    form->OnDropFiles({write("other.style", styleText(imageObject("o.png", {{"1", kRed16}})))});
    EXPECT_EQ(entries(), QStringList({"o.png=1"}));
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(ImageFileTest, ALoadedImageComesBackPixelForPixelAfterSaveStyle)
{
    // Translucent pixels too: they are stored premultiplied.
    QImage source(8, 8, QImage::Format_ARGB32);
    // Alpha is (x * 8 + y) * 4 + 3, which runs from 3 at (0, 0) to 255 at (7, 7) in steps of 4, so
    // every pixel has a different translucency to survive premultiplied storage.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            source.setPixel(x, y, qRgba(x * 37, y * 29, (x * y * 11) % 256, (x * 8 + y) * 4 + 3));
    const QString png = dir.filePath("source.png");
    const QString jpeg = dir.filePath("source.jpg");
    ASSERT_TRUE(source.save(png));
    // The JPEG is written from an opaque copy, since JPEG keeps no alpha.
    ASSERT_TRUE(source.convertToFormat(QImage::Format_RGB32).save(jpeg));

    for (const QString& file : {png, jpeg}) {
        SCOPED_TRACE(file.toStdString());
        open(write("s.style", kStyle));
        dialogs->answerMessage(mrYes);  // another size
        loadImage(file);
        const auto loaded = pixelsOf(styleBitmap("a.png", 0));
        TBitmap fromFile;
        // The expected pixels are those TBitmap itself reads from the file, so JPEG's lossy decode
        // is compared on equal terms.
        fromFile.LoadFromFile(file);
        EXPECT_EQ(loaded, pixelsOf(fromFile));
        // Each loaded image must survive a round trip through both style file formats, checked by
        // reopening each saved file.
        for (const char* saved : {"saved.style", "saved.fsf"}) {
            dialogs->answerFile(dir.filePath(saved));
            dialogs->answerMessage(mrYes);
            click(form->SaveStyleButton);
            open(dir.filePath(saved));
            EXPECT_EQ(pixelsOf(styleBitmap("a.png", 0)), loaded) << saved;
        }
    }
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}
