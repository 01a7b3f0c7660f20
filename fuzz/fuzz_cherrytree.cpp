// Fuzz target of the CherryTree import: any bytes as a CherryTree file (XML, or SQLite when they
// begin as one) become a database or are refused with the core's error, without a fault.
#include "exchange/cherrytree_import.h"
#include "support/error.h"
#include "support/progress.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The reader takes a file; one folder serves every run.
    static const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fuzz.ctd"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
    file.close();
    lexora::NoProgress progress;
    try {
        const lexora::CherryTreeFile read = lexora::ReadCherryTreeFile(path, progress);
        if (!read.db || read.db->topLevel().childCount() != 1)
            std::abort();
    } catch (const lexora::Error &) {
    }
    return 0;
}
