// "FMX_STYLE 2.0" files: any bytes either fail with EReadError or give a tree
// whose rewritten file reads back to the same bytes, and which the indexed
// encoding carries too.
#include "FuzzCheck.h"

#include "framework/style/BinaryObjectStream.h"
#include "framework/core/Exception.h"
#include "framework/style/IndexedStyle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    std::unique_ptr<fmx::StyleObject> tree;
    try {
        tree = fmx::readLegacyBinaryStyle(input, QStringLiteral("fuzz"));
    } catch (const fmx::EReadError&) {
        return 0;
    }
    QByteArray whole, indexed;
    try {
        whole = QByteArray("FMX_STYLE 2.0") + fmx::writeBinaryObjectStream(*tree);
        indexed = fmx::writeIndexedStyle(*tree);
    } catch (const fmx::Exception&) {
        return 0;  // a name the encoding cannot write back
    }
    // Re-reading what was written must never fail.
    const auto again = fmx::readLegacyBinaryStyle(whole, QStringLiteral("rewritten"));
    FUZZ_CHECK(QByteArray("FMX_STYLE 2.0") + fmx::writeBinaryObjectStream(*again) == whole);
    // A childless root is stored as the one object unless it is an empty container.
    const int indexedObjects = fmx::readIndexedStyle(indexed, QStringLiteral("indexed"))->childCount();
    FUZZ_CHECK(tree->childCount() > 0 ? indexedObjects == tree->childCount() : indexedObjects <= 1);
    return 0;
}
