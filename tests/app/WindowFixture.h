#pragma once

// A window whose executable folder is a temporary folder, with scripted
// dialogs and a recording cursor, for the tests of saving, applying and
// image files.

#include "app/Main.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/MultiResBitmap.h"
#include "framework/platform/Application.h"
#include "framework/platform/ScriptedDialogs.h"
#include "framework/style/StyleBook.h"
#include "framework/style/StyleManager.h"
#include "tests/graphics/TestImages.h"
#include "tests/TestFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace windowtest {

using namespace fmx;

struct RecordingCursor : IFMXCursorService {
    std::vector<TCursor> calls;
    void SetCursor(TCursor cursor) override { calls.push_back(cursor); }
    TCursor GetCursor() const override { return calls.empty() ? crDefault : calls.back(); }
};

// PNG bytes of an image filled with one straight-alpha colour.
inline QByteArray filledPng(int width, int height, QColor color)
{
    return testimages::filledPng(width, height, color.rgba());
}

// An image object directly below the root, one item per scale.
inline QString imageObject(const QString& styleName, const std::vector<std::pair<QString, QByteArray>>& scaledPngs)
{
    QString text = QStringLiteral("  object TImage\n    StyleName = '%1'\n    MultiResBitmap = <").arg(styleName);
    for (const auto& [scale, png] : scaledPngs) {
        text += QStringLiteral("\n      item\n");
        if (!scale.isEmpty())
            text += QStringLiteral("        Scale = %1\n").arg(scale);
        text += QStringLiteral("        PNG = {%1}\n      end").arg(QString::fromLatin1(png.toHex().toUpper()));
    }
    return text + QStringLiteral(">\n  end\n");
}

inline QByteArray styleText(const QString& objects)
{
    return (QStringLiteral("object TStyleContainer\n") + objects + QStringLiteral("end\n")).toUtf8();
}

// The stored pixels of a bitmap, row by row.
inline std::vector<TAlphaColor> pixelsOf(const TBitmap& bitmap)
{
    std::vector<TAlphaColor> pixels;
    const QImage& image = bitmap.image();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        pixels.insert(pixels.end(), line, line + image.width());
    }
    return pixels;
}

// A built-in style written as text into dir, as Export style writes it.
inline QString exportBuiltInStyle(const QTemporaryDir& dir, const char* name)
{
    const QString path = dir.filePath(QLatin1String(name) + QStringLiteral(".style"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    TStyleStreaming::SaveToStream(*TStyleManager::GetStyleResource(QLatin1String(name)), file, TStyleFormat::Text);
    return path;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class WindowFixture : public ::testing::Test {
protected:
    // executablePath: where the window thinks it runs, empty for dir;
    // fontFamilies: what the system's font list gives it.
    explicit WindowFixture(QString executablePath = {},
                           QStringList fontFamilies = {QStringLiteral("Arial"), QStringLiteral("Courier")})
        : executablePath_(std::move(executablePath)), fontFamilies_(std::move(fontFamilies))
    {
        makeForm(u'.');
    }

    // A new window reading numbers with that decimal separator, showing
    // the progress of work that runs longer than progressDelay.
    void makeForm(QChar decimalSeparator,
                  std::chrono::milliseconds progressDelay = TDelayedProgress::kDefaultDelay)
    {
        TMainFormEnvironment environment;
        environment.ProgressDelay = progressDelay;
        environment.FormatSettings = TFormatSettings{decimalSeparator};
        environment.ExecutablePath = executablePath_.isEmpty() ? dir.filePath(QStringLiteral("tintlathe")) : executablePath_;
        environment.ExportFallbackFolder = dir.filePath(QStringLiteral("data/tintlathe/styles"));
        environment.FontFamilies = [this](const std::function<int(const QString&)>& callback) {
            for (const QString& name : fontFamilies_)
                callback(name);
        };
        environment.Settings = scratchSettings();
        form = std::make_unique<TMainForm>(environment);
    }

    // What the window remembers goes to a file of the test's own folder.
    TSettingsStore scratchSettings() const
    {
        return [path = dir.filePath(QStringLiteral("settings/tintlathe.conf"))] {
            return std::make_unique<QSettings>(path, QSettings::IniFormat);
        };
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        return testfiles::WriteFile(dir, name, bytes);
    }

    // The user's click: errors go to the default error handling.
    static void click(TControl* button) { static_cast<QAbstractButton*>(button->Widget())->click(); }

    // Open Style as a user does; unsaved changes of the style before are discarded.
    void open(const QString& path)
    {
        if (form->Document.IsModified())
            dialogs->answerMessage(mrDiscard);
        dialogs->answerFile(path);
        click(form->OpenStyleButton);
    }

    // Chooses an item of a combo box as a user would.
    static void choose(TComboBox* box, int index)
    {
        GuardedCall([box, index] { box->SetItemIndex(index); });
    }

    QStringList entries() const { return form->ListBox1->Items().ToStringList(); }

    QTemporaryDir dir;
    std::shared_ptr<TScriptedDialogs> dialogs = std::make_shared<TScriptedDialogs>();
    TScopedDialogProvider dialogScope{dialogs};
    std::shared_ptr<RecordingCursor> cursor = std::make_shared<RecordingCursor>();
    TScopedPlatformService cursorScope{IFMXCursorService::IID, cursor};
    std::unique_ptr<TMainForm> form;

private:
    QString executablePath_;
    QStringList fontFamilies_;
};

}  // namespace windowtest
