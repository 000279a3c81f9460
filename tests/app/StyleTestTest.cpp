// Style Test: the window drawn from the loaded style while it is checked.

#include "WindowFixture.h"

#include "framework/render/StyleBookStyle.h"
#include "framework/style/StyleManager.h"

namespace windowtest {
namespace {

class StyleTestTest : public WindowFixture {
protected:
    static void SetUpTestSuite() { InstallStyleBookLook(); }

    QString exported(const char* name)
    {
        const QString path = dir.filePath(QLatin1String(name) + QStringLiteral(".style"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        TStyleStreaming::SaveToStream(*TStyleManager::GetStyleResource(QLatin1String(name)), file, TStyleFormat::Text);
        return path;
    }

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
