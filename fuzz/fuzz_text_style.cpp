// Any bytes either fail with EReadError or give a tree whose written form
// reads back to the same tree and is written again to the same bytes.
#include "FuzzCheck.h"

#include "framework/core/Exception.h"
#include "framework/style/TextStyle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    std::unique_ptr<fmx::StyleObject> tree;
    try {
        tree = fmx::readTextStyle(input, QStringLiteral("fuzz"));
    } catch (const fmx::EReadError&) {
        return 0;
    }
    const QByteArray written = fmx::writeTextStyle(*tree);
    const auto again = fmx::readTextStyle(written, QStringLiteral("rewritten"));
    FUZZ_CHECK(again->sameAs(*tree));
    FUZZ_CHECK(fmx::writeTextStyle(*again) == written);
    return 0;
}
