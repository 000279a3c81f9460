#pragma once

// A window with one small image selected, whose stored pixels the test sets,
// for the colour replacement, picker and colour control tests.

#include "WindowFixture.h"
#include "app/Main.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/MultiResBitmap.h"
#include "framework/platform/ScriptedDialogs.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace colortest {

using namespace fmx;

using windowtest::pixelsOf;

class ColorFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 3;
    static constexpr int kHeight = 2;

    // Opens a style with one 3 x 2 image and gives its selected bitmap these pixels.
    void openWindow(QChar decimalSeparator, const std::vector<TAlphaColor>& pixels)
    {
        TMainFormEnvironment environment;
        environment.FormatSettings = TFormatSettings{decimalSeparator};
        environment.ExecutablePath = dir.filePath(QStringLiteral("tintlathe"));
        environment.FontFamilies = [](const std::function<int(const QString&)>& callback) { callback("Arial"); };
        form = std::make_unique<TMainForm>(environment);

        QImage image(kWidth, kHeight, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const QString text = QStringLiteral(
                                 "object TStyleContainer\n"
                                 "  object TImage\n"
                                 "    StyleName = 'pic.png'\n"
                                 "    MultiResBitmap = <\n"
                                 "      item\n"
                                 "        PNG = {%1}\n"
                                 "      end>\n"
                                 "  end\n"
                                 "end\n")
                                 .arg(QString::fromLatin1(png.toHex().toUpper()));
        const QString path = dir.filePath(QStringLiteral("pic.style"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();

        dialogs->answerFile(path);
        static_cast<QPushButton*>(form->OpenStyleButton->Widget())->click();
        ASSERT_EQ(form->ListBox1->ItemIndex(), 0) << dialogs->errors().join('\n').toStdString();

        StyleObject* object = form->StyleBook1->Style()->findChild(QStringLiteral("pic.png"));
        ASSERT_NE(object, nullptr);
        TCustomBitmapItem* item = MultiResBitmapOf(*object).ItemByScale(1, false, false);
        ASSERT_NE(item, nullptr);
        selected = &item->Bitmap();
        TBitmapData data;
        ASSERT_TRUE(selected->Map(TMapAccess::Write, data));
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                data.SetPixel(x, y, pixels[size_t(y * kWidth + x)]);
        }
        selected->Unmap(data);
    }

    std::vector<TAlphaColor> preview() const { return pixelsOf(form->ViewImage->Bitmap()); }
    // Each recolouring hands the preview new pixels once.
    quint64 recolourings() const { return form->ViewImage->Bitmap().changeCount(); }

    void press(float x, float y)
    {
        ASSERT_TRUE(form->ViewImage->OnMouseDown);
        form->ViewImage->OnMouseDown(form->ViewImage, TMouseButton::mbLeft, 0, x, y);
    }

    QTemporaryDir dir;
    std::shared_ptr<TScriptedDialogs> dialogs = std::make_shared<TScriptedDialogs>();
    TScopedDialogProvider dialogScope{dialogs};
    std::unique_ptr<TMainForm> form;
    // The selected image's bitmap, the window's NowBitmap.
    TBitmap* selected = nullptr;
};

}  // namespace colortest
