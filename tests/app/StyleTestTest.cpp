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

}  // namespace
}  // namespace windowtest
