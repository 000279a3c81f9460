/*
 * Renders a ProgramHelp in three forms: a short usage text, full help text filled to 80 columns,
 * and a roff manual page. The plain forms are built by wrap and helpItem, which put terms at
 * column 2 and their texts at column 6. The manual page sends every piece of text through roffText
 * and picks a font per word in roffTerm. In both forms a section with nothing to show is left out.
 */
#include "framework/core/ProgramHelp.h"

#include <algorithm>
#include <functional>

namespace fmx {

namespace {

constexpr qsizetype kWidth = 80;
// Terms start at column 2 and their texts at column 6, in every help section.
constexpr qsizetype kTermIndent = 2;
constexpr qsizetype kTextIndent = 6;

// Words of text filled into lines of kWidth; the first line starts at
// firstIndent, the others at restIndent.
QString wrap(const QString& text, qsizetype firstIndent, qsizetype restIndent)
{
    // The first line always gets its indent, so a text without words gives only the indent and a
    // newline.
    QString out(firstIndent, u' ');
    qsizetype column = firstIndent;
    bool lineEmpty = true;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        // A word moves down only when the line already holds one, so a word wider than the line
        // still gets placed and overruns. Example: at column 75 a 5-letter word needs 75 + 1 + 5 =
        // 81 > 80 and starts a new line at restIndent.
        if (!lineEmpty && column + 1 + word.size() > kWidth) {
            out += u'\n' + QString(restIndent, u' ');
            column = restIndent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += u' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineEmpty = false;
    }
    return out + u'\n';
}

// A term short enough to stand before its text's indent shares a line with it.
QString helpItem(const QString& term, const QString& text, qsizetype termRestIndent)
{
    const QString wrappedText = wrap(text, kTextIndent, kTextIndent);
    // Example: term "-v" gives 2 + 2 = 4 < 6, so "  -v" is padded to 6 columns and the text
    // follows on that line, with wrap's own first indent cut off by mid.
    if (kTermIndent + term.size() < kTextIndent)
        return (QString(kTermIndent, u' ') + term).leftJustified(kTextIndent) + wrappedText.mid(kTextIndent);
    // Otherwise the term takes its own wrapped lines and the text starts on the next line at
    // column 6.
    return wrap(term, kTermIndent, termRestIndent) + wrappedText;
}

QString helpSection(const QString& heading, const std::vector<HelpItem>& items, const QString& termPrefix = {})
{
    if (items.empty())
        return {};
    QString out = u'\n' + heading + QStringLiteral(":\n");
    // A long term goes on under its first word's end (the program's name),
    // or two columns in, never where another term would start.
    const qsizetype termRestIndent = kTermIndent + std::max<qsizetype>(termPrefix.size(), 2);
    for (const HelpItem& item : items)
        out += helpItem(termPrefix + item.term, item.text, termRestIndent);
    return out;
}

// Text as roff reads it literally: backslashes and minus signs escaped, and
// no line taken for a request.
QString roffText(QString text)
{
    // Backslashes are escaped first, so the backslashes added for minus signs are not escaped
    // again.
    text.replace(u'\\', QLatin1String("\\e")).replace(u'-', QLatin1String("\\-"));
    // A leading "." or "'" would make roff read the line as a request; the zero-width "\&" stops
    // that.
    if (text.startsWith(u'.') || text.startsWith(u'\''))
        text.prepend(QLatin1String("\\&"));
    return text;
}

QString roffFont(const QString& text, char font)
{
    // "\fR" returns to the regular font after the text.
    return QStringLiteral("\\f") + QLatin1Char(font) + roffText(text) + QStringLiteral("\\fR");
}

// A command line or option: what the user gives (words starting with a
// capital) in italics, what is typed as it stands in bold.
QString roffTerm(const QString& term)
{
    QString out;
    QString word;
    const auto endWord = [&] {
        if (!word.isEmpty())
            out += roffFont(word, word.front().isUpper() ? 'I' : 'B');
        word.clear();
    };
    for (const QChar c : term) {
        // Letters, digits and these marks stay inside a word; anything else, such as a space or
        // bracket, ends it and is written outside any font change.
        if (c.isLetterOrNumber() || QStringLiteral("-_.,:#=/").contains(c)) {
            word += c;
        } else {
            endWord();
            out += roffText(c);
        }
    }
    endWord();
    return out;
}

QString roffParagraphs(const QStringList& paragraphs)
{
    QString out;
    for (const QString& paragraph : paragraphs)
        out += QStringLiteral(".PP\n") + roffText(paragraph) + u'\n';
    return out;
}

// The term function lets each section choose how its tags are set: bold, italic or split per word.
QString roffTaggedList(const std::vector<HelpItem>& items, const std::function<QString(const QString&)>& term)
{
    QString out;
    for (const HelpItem& item : items)
        out += QStringLiteral(".TP\n") + term(item.term) + u'\n' + roffText(item.text) + u'\n';
    return out;
}

QString roffSection(const QString& heading, const QString& body)
{
    // A section with an empty body is dropped, heading and all.
    return body.isEmpty() ? QString() : QStringLiteral(".SH ") + heading + u'\n' + body;
}

}  // namespace

QString ProgramVersion()
{
    // The version macro must expand to a string literal, since QStringLiteral builds the string at
    // compile time.
    return QStringLiteral(TINTLATHE_VERSION);
}

QString VersionText(const ProgramHelp& help)
{
    return help.name + u' ' + ProgramVersion() + u'\n';
}

QString UsageText(const ProgramHelp& help)
{
    QString out = QStringLiteral("Usage:\n");
    for (const HelpItem& form : help.usage)
        out += wrap(help.name + u' ' + form.term, kTermIndent, kTermIndent + help.name.size() + 1);
    return out + QStringLiteral("\"%1 --help\" or \"man %1\" tells more.\n").arg(help.name);
}

QString HelpText(const ProgramHelp& help)
{
    // mid(1) drops the blank line helpSection puts before its heading, so the text opens with
    // "Usage:"; with no usage forms it is empty.
    QString out = helpSection(QStringLiteral("Usage"), help.usage, help.name + u' ').mid(1);
    for (const QString& paragraph : help.description)
        out += u'\n' + wrap(paragraph, 0, 0);
    out += helpSection(QStringLiteral("Options"), help.options);
    out += helpSection(QStringLiteral("Exit status"), help.exitStatus);
    out += helpSection(QStringLiteral("Environment"), help.environment);
    out += helpSection(QStringLiteral("Examples"), help.examples);
    return out;
}

QString ManualPage(const ProgramHelp& help)
{
    const auto bold = [](const QString& text) { return roffFont(text, 'B'); };
    const auto italic = [](const QString& text) { return roffFont(text, 'I'); };
    QString synopsis;
    for (const HelpItem& form : help.usage)
        synopsis += (synopsis.isEmpty() ? QString() : QStringLiteral(".br\n")) + bold(help.name) + u' '
                    + roffTerm(form.term) + u'\n';
    QString examples;
    for (const HelpItem& example : help.examples)
        examples += QStringLiteral(".PP\n%1\n.PP\n.RS 4\n.nf\n%2\n.fi\n.RE\n")
                        .arg(roffText(example.text), roffText(example.term));
    QString seeAlso;
    for (const QString& page : help.seeAlso) {
        const qsizetype section = page.indexOf(u'(');
        // Only the name before "(" is bold: "name(1)" gives a bold "name" followed by a plain
        // "(1)".
        seeAlso += (seeAlso.isEmpty() ? QString() : QStringLiteral(",\n")) + bold(page.left(section)) + page.mid(section);
    }
    // The newline is added only when there are pages, so an empty list still drops the SEE ALSO
    // section.
    if (!seeAlso.isEmpty())
        seeAlso += u'\n';
    // .nh: command lines and options must not be broken at a hyphen.
    return QStringLiteral(".TH %1 1 \"\" \"Tintlathe %2\" \"User Commands\"\n.nh\n")
               .arg(roffText(help.name.toUpper()), roffText(ProgramVersion()))
           + roffSection(QStringLiteral("NAME"), roffText(help.name) + QStringLiteral(" \\- ") + roffText(help.summary) + u'\n')
           + roffSection(QStringLiteral("SYNOPSIS"), synopsis)
           + roffSection(QStringLiteral("DESCRIPTION"),
                         roffParagraphs(help.description)
                             + roffTaggedList(help.usage,
                                              [&](const QString& term) { return bold(help.name) + u' ' + roffTerm(term); }))
           + roffSection(QStringLiteral("OPTIONS"), roffTaggedList(help.options, roffTerm))
           + roffSection(QStringLiteral("EXIT STATUS"), roffTaggedList(help.exitStatus, bold))
           + roffSection(QStringLiteral("ENVIRONMENT"), roffTaggedList(help.environment, bold))
           + roffSection(QStringLiteral("FILES"), roffTaggedList(help.files, italic))
           + roffSection(QStringLiteral("EXAMPLES"), examples)
           + roffSection(QStringLiteral("SEE ALSO"), seeAlso);
}

}  // namespace fmx
