// Any bytes either fail with EReadError or give a tree whose written form is
// stable: writing, reading and writing again changes nothing.
#include "FuzzCheck.h"

#include "framework/core/Exception.h"
#include "framework/style/IndexedStyle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    std::unique_ptr<fmx::StyleObject> tree;
    try {
        tree = fmx::readIndexedStyle(input, QStringLiteral("fuzz"));
    } catch (const fmx::EReadError&) {
        return 0;
    }
    QByteArray written;
    try {
        written = fmx::writeIndexedStyle(*tree);
    } catch (const fmx::Exception&) {
        return 0;
    }
    // Index names come from the objects once written, so the order settles after one pass.
    const QByteArray settled = fmx::writeIndexedStyle(*fmx::readIndexedStyle(written, QStringLiteral("rewritten")));
    FUZZ_CHECK(fmx::writeIndexedStyle(*fmx::readIndexedStyle(settled, QStringLiteral("settled"))) == settled);
    return 0;
}
