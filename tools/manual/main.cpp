// Writes the manual pages of both programs (<out>/tintlathe.1 and
// <out>/tintlathe-cli.1) from the help each program prints.

#include "app/WindowHelp.h"
#include "tools/cli/CliHelp.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tintlathe-manual OUTDIR\n");
        return 2;
    }
    for (const fmx::ProgramHelp* help : {&WindowHelp(), &cli::CliHelp()}) {
        QFile page(QStringLiteral("%1/%2.1").arg(QString::fromLocal8Bit(argv[1]), help->name));
        if (!page.open(QIODevice::WriteOnly) || page.write(fmx::ManualPage(*help).toUtf8()) < 0 || !page.flush()) {
            std::fprintf(stderr, "tintlathe-manual: cannot write %s\n", qPrintable(page.fileName()));
            return 1;
        }
    }
    return 0;
}
