/*
 * Covers the platform layer's dialog and service plumbing. Framework file filters are converted to
 * Qt name filters. TScriptedDialogs, installed by TScopedDialogProvider, answers dialogs from
 * queued answers and records each call. GuardedCall reports exceptions as error messages.
 * TScopedPlatformService swaps a platform service for one scope and restores it. TQtCursorService
 * maps framework cursors onto Qt's override cursor.
 */
#include "framework/core/Exception.h"
#include "framework/platform/Application.h"
#include "framework/platform/PlatformServices.h"
#include "framework/platform/ScriptedDialogs.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace fmx;

namespace {

TEST(FileFilter, FrameworkFiltersBecomeQtNameFilters)
{
    struct Case {
        const char* filter;
        QStringList expected;
    };
    // Filters are description|pattern pairs: ';' between patterns becomes a space, '*.*' becomes
    // '*', patterns already in the description are not appended again, a trailing description
    // without patterns is dropped, and an empty filter yields no entries.
    const Case cases[] = {
        {"Firemonkey Style (*.style)|*.style|Firemonkey Style Binary (*.fsf)|*.fsf|All files|*.*",
         {"Firemonkey Style (*.style)", "Firemonkey Style Binary (*.fsf)", "All files (*)"}},
        {"All images (*.png;*.jpg)|*.png;*.jpg|PNG|*.png", {"All images (*.png *.jpg)", "PNG (*.png)"}},
        // Patterns named apart by blanks are not named twice either.
        {"FireMonkey styles (*.style *.fsf)|*.style;*.fsf|All files|*.*",
         {"FireMonkey styles (*.style *.fsf)", "All files (*)"}},
        {"Dangling|*.a|Half", {"Dangling (*.a)"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtNameFilters(c.filter), c.expected) << c.filter;
}

TEST(ScriptedDialogs, AnswersFromTheScriptAndRecordsEveryCall)
{
    auto dialogs = std::make_shared<TScriptedDialogs>();
    // For the scope's lifetime, the standard dialog classes and message functions go to the
    // scripted provider.
    TScopedDialogProvider scope(dialogs);
    // Answers are consumed in order: the path answers the open dialog, nullopt cancels the first
    // save, and the second save finds none left.
    dialogs->answerFile("/tmp/a.style");
    dialogs->answerFile(std::nullopt);
    dialogs->answerMessage(mrYes);

    TOpenDialog open;
    open.Filter = "Text|*.style";
    open.DefaultExt = "style";
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, "/tmp/a.style");
    TSaveDialog save;
    EXPECT_FALSE(save.Execute());
    EXPECT_FALSE(save.Execute());  // unscripted: cancelled
    // Unscripted calls are still recorded, so all three file dialogs appear, each with its kind
    // and filter.
    ASSERT_EQ(dialogs->fileDialogs().size(), 3u);
    EXPECT_EQ(dialogs->fileDialogs()[0].filter, "Text|*.style");
    EXPECT_EQ(dialogs->fileDialogs()[1].kind, TFileDialogKind::Save);

    std::vector<TModalResult> results;
    for (int i = 0; i < 2; ++i) {
        // The first call takes the queued mrYes, and the result arrives through the callback
        // rather than a return value.
        TDialogService::MessageDialog("Overwrite?", TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                                      TMsgDlgBtn::mbNo, 0, [&](TModalResult r) { results.push_back(r); });
    }
    // The second, unscripted, ends with its default button.
    EXPECT_EQ(results, (std::vector<TModalResult>{mrYes, mrNo}));
    // The message text is recorded exactly as passed.
    ShowMessage("Style not't found.");
    EXPECT_EQ(dialogs->shownMessages(), QStringList({"Style not't found."}));
}

TEST(DefaultErrorHandling, ShowsTheErrorsTextAndNeverThrows)
{
    auto dialogs = std::make_shared<TScriptedDialogs>();
    TScopedDialogProvider scope(dialogs);
    // GuardedCall catches framework exceptions, std::exception and anything else; the last becomes
    // "Unknown error". A call that does not throw adds nothing, so four calls yield three errors.
    GuardedCall([] { throw EReadError("Bad value at line 3"); });
    GuardedCall([] { throw std::runtime_error("plain"); });
    GuardedCall([] { throw 42; });
    GuardedCall([] {});
    EXPECT_EQ(dialogs->errors(), QStringList({"Bad value at line 3", "plain", "Unknown error"}));
    // An error is shown as a message dialog with only an OK button.
    EXPECT_EQ(dialogs->messageDialogs()[0].buttons, TMsgDlgButtons{TMsgDlgBtn::mbOK});
}

// A fake cursor service that records every cursor set; GetCursor reports the last one, or
// crDefault before any call.
struct RecordingCursor : IFMXCursorService {
    std::vector<TCursor> calls;
    void SetCursor(TCursor cursor) override { calls.push_back(cursor); }
    TCursor GetCursor() const override { return calls.empty() ? crDefault : calls.back(); }
};

TEST(PlatformServices, ScopedServiceReplacesAndRestores)
{
    // Current() is the process-wide registry, so the real cursor service must already be
    // registered before it is replaced.
    auto& services = TPlatformServices::Current();
    ASSERT_TRUE(services.SupportsPlatformService(IFMXCursorService::IID));
    const auto real = services.GetPlatformService(IFMXCursorService::IID);
    {
        auto recording = std::make_shared<RecordingCursor>();
        // When the scope ends, the service that was registered before it comes back, compared by
        // pointer below.
        TScopedPlatformService scope(IFMXCursorService::IID, recording);
        EXPECT_EQ(services.GetPlatformService(IFMXCursorService::IID), recording);
    }
    EXPECT_EQ(services.GetPlatformService(IFMXCursorService::IID), real);
    {
        // Registering nullptr hides the service entirely for the scope, rather than leaving a null
        // entry that still counts as supported.
        TScopedPlatformService none(IFMXCursorService::IID, nullptr);
        EXPECT_FALSE(services.SupportsPlatformService(IFMXCursorService::IID));
    }
    EXPECT_TRUE(services.SupportsPlatformService(IFMXCursorService::IID));
}

TEST(PlatformServices, QtCursorServiceDefaultDropsEveryOverride)
{
    TQtCursorService service;
    // The hourglass is set twice so that crDefault is checked against more than one earlier
    // SetCursor call; none of the overrides may remain.
    service.SetCursor(crHourGlass);
    service.SetCursor(crHourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    service.SetCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
