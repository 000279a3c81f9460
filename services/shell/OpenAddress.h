#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Hands an address to the desktop's opener. Only web, mail and file
// addresses go; nothing is ever run, and no command is built from the text.
class TVantuOpen {
public:
    // Param and IsMacApp have no effect; the result is always true.
    static bool Open(const QString& sCommand, const QString& Param, bool IsMacApp);

    // The address Open would hand over, or an empty QUrl when it refuses it.
    static QUrl AddressOf(const QString& sCommand);

    // What hands a URL to the desktop; QDesktopServices::openUrl unless
    // replaced (tests record instead). Returns the one it replaced.
    using Opener = std::function<bool(const QUrl&)>;
    static Opener SetOpener(Opener opener);
};
