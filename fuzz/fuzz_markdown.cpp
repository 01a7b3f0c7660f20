// Fuzz target of the Markdown page conversion that the import of Markdown folders runs on every
// file: any text in UTF-8 becomes HTML in UTF-8, every link address taken or kept, without a
// fault, and the HTML becomes item code as the import makes it.
#include "exchange/markdown_page.h"
#include "text/code_field_text.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    // The import refuses other bytes before they reach the conversion.
    if (lexora::firstInvalidUtf8(input) >= 0)
        return 0;
    bool take = false;
    const QByteArray html = lexora::markdownToHtml(input, [&take](const QString &, lexora::PathKind) {
        take = !take;
        return take ? std::optional<QByteArray>("%file%x.png>") : std::nullopt;
    });
    if (lexora::firstInvalidUtf8(html) >= 0)
        std::abort();
    (void)lexora::codeFromField(QString::fromUtf8(html));
    return 0;
}
