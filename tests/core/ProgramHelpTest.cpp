/*
 * Tests the text forms built from one ProgramHelp record: terminal help, a short usage text, a
 * roff manual page and a version line. sample fills every section except environment. Its
 * descriptions begin with a full stop and with a quote, and its usage explanation is longer than
 * one terminal line. Together these exercise escaping, wrapping and the dropping of empty
 * sections.
 */
#include "framework/core/ProgramHelp.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace fmx;

namespace {

ProgramHelp sample()
{
    ProgramHelp help;
    help.name = QStringLiteral("prog-x");
    help.summary = QStringLiteral("does x");
    help.description = {QStringLiteral(".starts with a full stop, holds a \\ and a - sign"),
                        QStringLiteral("'starts with a quote")};
    help.usage = {{QStringLiteral("run IN OUT.png [--level 1|2]"),
                   QStringLiteral("A long explanation that goes on and on well past the eighty columns a terminal "
                                  "shows, so that it must be wrapped at least once or twice.")}};
    help.options = {{QStringLiteral("--level 1|2"), QStringLiteral("How much.")}};
    help.exitStatus = {{QStringLiteral("0"), QStringLiteral("Done.")}};
    help.examples = {{QStringLiteral("prog-x run a b.png"), QStringLiteral("Runs.")}};
    help.seeAlso = {QStringLiteral("other(1)"), QStringLiteral("third(5)")};
    return help;
}

TEST(ProgramHelp, HelpTextWrapsEachItemUnderItsTerm)
{
    // Every line must fit in 80 columns. A term sits two columns in, and its long text wraps at
    // six.
    const QStringList lines = HelpText(sample()).split(u'\n');
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 80) << line.toStdString();
    EXPECT_EQ(lines.mid(0, 5), QStringList({"Usage:", "  prog-x run IN OUT.png [--level 1|2]",
                                            "      A long explanation that goes on and on well past the eighty columns a",
                                            "      terminal shows, so that it must be wrapped at least once or twice.",
                                            ""}));
    EXPECT_TRUE(lines.contains(QStringLiteral("Exit status:")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  prog-x run a b.png")));
    EXPECT_FALSE(lines.contains(QStringLiteral("Environment:"))) << "no empty sections";
    // A short term shares its line with the text.
    EXPECT_TRUE(lines.contains(QStringLiteral("  0   Done.")));
}

TEST(ProgramHelp, UsageTextListsTheFormsAlone)
{
    // The usage text lists the forms without their explanations. It ends with a line that names
    // the help option and the manual page.
    EXPECT_EQ(UsageText(sample()), QStringLiteral("Usage:\n  prog-x run IN OUT.png [--level 1|2]\n"
                                                  "\"prog-x --help\" or \"man prog-x\" tells more.\n"));
}

TEST(ProgramHelp, ManualPageEscapesTextAndMarksWhatTheUserGives)
{
    const QString page = ManualPage(sample());
    const QStringList lines = page.split(u'\n', Qt::SkipEmptyParts);
    // The title line uppercases the name, escapes its hyphen and puts the page in section 1.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral(".TH PROG\\-X 1 \"\" \"Tintlathe ") + ProgramVersion()));
    // Only requests start with a full stop or a quote; text is escaped.
    const QRegularExpression request(QStringLiteral("^\\.(TH|SH|PP|TP|RS|RE|nf|fi|br|nh)( |$)"));
    for (const QString& line : lines) {
        if (line.startsWith(u'.') || line.startsWith(u'\'')) {
            EXPECT_TRUE(request.match(line).hasMatch()) << line.toStdString();
        }
    }
    // A text line that would start with a full stop or a quote gets a leading \& so that it is not
    // read as a request. A backslash becomes \e and a minus \-.
    EXPECT_TRUE(lines.contains(QStringLiteral("\\&.starts with a full stop, holds a \\e and a \\- sign")));
    EXPECT_TRUE(lines.contains(QStringLiteral("\\&'starts with a quote")));
    // In the synopsis, literal words are bold and upper-case placeholders italic. Brackets and the
    // bar stay plain.
    EXPECT_TRUE(lines.contains(
        QStringLiteral("\\fBprog\\-x\\fR \\fBrun\\fR \\fIIN\\fR \\fIOUT.png\\fR [\\fB\\-\\-level\\fR \\fB1\\fR|\\fB2\\fR]")));
    // A see-also entry is a bold name, its section number and a separating comma.
    EXPECT_TRUE(lines.contains(QStringLiteral("\\fBother\\fR(1),")));
    for (const char* section : {".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH OPTIONS", ".SH EXIT STATUS",
                                ".SH EXAMPLES", ".SH SEE ALSO"})
        EXPECT_TRUE(lines.contains(QLatin1String(section))) << section;
    EXPECT_FALSE(lines.contains(QStringLiteral(".SH ENVIRONMENT"))) << "no empty sections";
}

TEST(ProgramHelp, VersionTextNamesTheProgram)
{
    // The version line is the name, one space, the version and a newline.
    EXPECT_EQ(VersionText(sample()), QStringLiteral("prog-x ") + ProgramVersion() + u'\n');
    EXPECT_FALSE(ProgramVersion().isEmpty());
}

}  // namespace
