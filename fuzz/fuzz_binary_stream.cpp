// Any bytes either fail with EReadError or give a tree whose written form
// reads back to the same bytes.
#include "FuzzCheck.h"

#include "framework/style/BinaryObjectStream.h"
#include "framework/core/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    std::unique_ptr<fmx::StyleObject> tree;
    try {
        tree = fmx::readBinaryObjectStream(input, QStringLiteral("fuzz"));
    } catch (const fmx::EReadError&) {
        return 0;
    }
    QByteArray written;
    try {
        written = fmx::writeBinaryObjectStream(*tree);
    } catch (const fmx::Exception&) {
        return 0;  // a name the encoding cannot write back (over 239 bytes once decoded)
    }
    const auto again = fmx::readBinaryObjectStream(written, QStringLiteral("rewritten"), 0, true);
    FUZZ_CHECK(fmx::writeBinaryObjectStream(*again) == written);
    return 0;
}
