// Style Test: the window drawn from the loaded style while it is checked.

#include "WindowFixture.h"

#include "framework/render/StyleBookStyle.h"

namespace windowtest {
namespace {

class StyleTestTest : public WindowFixture {
protected:
    static void SetUpTestSuite() { InstallStyleBookLook(); }

    QString exported(const char* name) { return exportBuiltInStyle(dir, name); }

    QImage window() const { return form->Widget()->grab().toImage(); }
};

TEST_F(StyleTestTest, CheckingDrawsTheWindowFromTheStyleAndUncheckingRestoresIt)
{
    open(exported("win10style"));
    const QImage platform = window();
    click(form->StyleTestChk);
    ASSERT_TRUE(form->StyleTestChk->IsChecked());
    const QImage styled = window();
    EXPECT_NE(styled, platform);
    click(form->StyleTestChk);
    EXPECT_EQ(window(), platform);
}

TEST_F(StyleTestTest, OpeningAnotherStyleReturnsThePlatformLook)
{
    const QString win10 = exported("win10style");
    open(win10);
    const QImage platform = window();
    click(form->StyleTestChk);
    open(win10);
    EXPECT_FALSE(form->StyleTestChk->IsChecked());
    EXPECT_EQ(window(), platform);
}

// Sums of the red and of the blue channel over a widget as drawn.
std::pair<qint64, qint64> redAndBlue(QWidget* widget)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    qint64 red = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            red += qRed(image.pixel(x, y));
            blue += qBlue(image.pixel(x, y));
        }
    return {red, blue};
}

TEST_F(StyleTestTest, ApplyAllShowsTheRecolouredStyleAtOnce)
{
    open(exported("win10style"));
    click(form->StyleTestChk);
    const auto before = redAndBlue(form->OpenStyleButton->Widget());

    form->RTrackBar->SetValue(50);
    click(form->ApplyAllButton);
    ASSERT_TRUE(dialogs->errors().isEmpty()) << dialogs->errors().join('\n').toStdString();
    ASSERT_TRUE(form->StyleTestChk->IsChecked());
    const auto after = redAndBlue(form->OpenStyleButton->Widget());
    EXPECT_GT(after.first, before.first);
    EXPECT_LT(after.second, before.second);
}

}  // namespace
}  // namespace windowtest
